# Shared by the browser test and tools/screenshots/hall_screenshots.sh
# (sourced, POSIX sh): plays the finished games, starts a hall on loopback
# and sends it the games.
# Sourcing makes the work folder $work; the hall started in it ($pid) is
# stopped and the folder removed on every exit.
work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Chromium's sandbox refuses to start as root; only then is it turned off.
sandbox=
[ "$(id -u)" = 0 ] && sandbox=--no-sandbox

# Finished games, one a line: seed|policy|city. The policy keeps the city
# alive to 2025 with these seeds.
hall_games='1|4 6 5 6 3 4 1 5 3 12 0 3 0 12 2 0 2|<script>
3|4 6 5 6 3 4 1 5 3 12 0 3 0 12 2 0 2|Град "Ы" & Ко
8|4 6 5 6 3 4 1 5 3 12 0 3 0 12 2 0 2|Иван-град'

# make_games SIM WORK [LIST]: WORK/game<N>.txt and .tgj, WORK/game<N>.score, .city
make_games() {
    n=0
    printf '%s\n' "${3:-$hall_games}" >"$2/games.list"
    while IFS='|' read -r seed policy city; do
        n=$((n + 1))
        dir="$2/play$n"
        mkdir "$dir"
        printf '%s\n' "$policy" >"$dir/policy.txt"
        (cd "$dir" && "$1" --policy policy.txt --record --journal J.tgj --output end --seed "$seed" \
            --name "$city" >end.json </dev/null)
        grep -q '"end":"finished"' "$dir/end.json" || { echo "game $n did not finish: $(cat "$dir/end.json")"; exit 1; }
        sed 's/.*"score":\([-0-9]*\).*/\1/' "$dir/end.json" >"$2/game$n.score"
        # The record file and the journal beside it, whatever the city's name made of their names.
        rm "$dir/policy.txt"
        for f in "$dir"/*.txt; do cp "$f" "$2/game$n.txt"; cp "${f%.txt}.tgj" "$2/game$n.tgj"; done
        printf '%s' "$city" >"$2/game$n.city"
    done <"$2/games.list"
    games=$n
}

# start_hall HALL WORK [OPTIONS...]: sets pid and url ("http://127.0.0.1:PORT/")
start_hall() {
    hall_program=$1
    hall_work=$2
    shift 2
    "$hall_program" --database "$hall_work/hall.sqlite" --listen 127.0.0.1 --port 0 "$@" \
        >"$hall_work/hall.out" 2>"$hall_work/hall.log" &
    pid=$!
    # Up to a minute: a sanitizers' build on a busy machine starts slowly.
    for _ in $(seq 1 600); do
        grep -q '^listening on ' "$hall_work/hall.out" 2>/dev/null && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    url=$(sed -n 's/^listening on //p' "$hall_work/hall.out")
    case "$url" in
        http://127.0.0.1:*/) ;;
        *) echo "tikhograd-hall did not start: '$url'"; cat "$hall_work/hall.log"; exit 1 ;;
    esac
}

# submit_games WORK: sends each game, writes WORK/games.tsv for check_pages.py
submit_games() {
    : >"$1/games.tsv"
    k=1
    while [ "$k" -le "$games" ]; do
        status=$(curl -s -o "$1/answer$k.json" -w '%{http_code}' -F "record=@$1/game$k.txt" \
            -F "journal=@$1/game$k.tgj" "${url}api/submissions")
        [ "$status" = 201 ] || { echo "game $k was answered $status: $(cat "$1/answer$k.json")"; cat "$1/hall.log"; exit 1; }
        id=$(sed 's/.*"id":\([0-9]*\).*/\1/' "$1/answer$k.json")
        printf '%s\t%s\t%s\t%s\t%s\n' "$id" "$(cat "$1/game$k.score")" "$1/game$k.txt" "$1/game$k.tgj" \
            "$(cat "$1/game$k.city")" >>"$1/games.tsv"
        k=$((k + 1))
    done
}
