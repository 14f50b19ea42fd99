#!/bin/sh
# tikhograd-hall as a service runs it: started on a free loopback port, it
# says where it listens, takes a game the simulator plays and sends, stops on
# SIGTERM with status 0, and its log holds no password. The systemd unit in
# the repository is checked too.
#   hall_program_test.sh TIKHOGRAD_HALL UNIT_FILE TIKHOGRAD_SIM
set -eu
hall=$1
unit=$2
sim=$3
work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

"$hall" --version | grep -q '^tikhograd-hall '
"$hall" --help | grep -q -- '--database'
if "$hall" --port nope 2>"$work/err"; then echo "a bad port was taken"; exit 1; fi
grep -q -- '--port' "$work/err"

TIKHOGRAD_HALL_DATABASE="$work/hall.sqlite" "$hall" --port 0 >"$work/out" 2>"$work/log" &
pid=$!
# Up to a minute: a sanitizers' build on a busy machine starts slowly.
for _ in $(seq 1 600); do
    grep -q '^listening on ' "$work/out" 2>/dev/null && break
    sleep 0.1
done
url=$(sed -n 's/^listening on //p' "$work/out")
case "$url" in http://127.0.0.1:*/) ;; *) echo "unexpected address: '$url'"; cat "$work/log"; exit 1 ;; esac
[ "$(curl -s "${url}healthz")" = "ok" ]
[ "$(curl -s "${url}healthz/live")" = "ok" ]

# A second hall on the same port does not share it: it says why and exits 1.
port=${url##*:}
port=${port%/}
status=0
# (Bounded: a hall that shared the port would serve on for ever.)
timeout 60 "$hall" --port "$port" --database "$work/other.sqlite" >"$work/out2" 2>"$work/log2" || status=$?
[ "$status" -eq 1 ] || { echo "a second hall on port $port gave status $status"; cat "$work/log2"; exit 1; }
grep -q "cannot listen on 127.0.0.1 port $port: Address already in use" "$work/log2" ||
    { echo "no reason for the port in use:"; cat "$work/log2"; exit 1; }
curl -s "${url}" | grep -q 'Зал славы'

# A game played to its end and sent as a player sends it later: accepted
# once, then known; the files stay where they were.
(cd "$work" && printf '4 6 5 6 3 4 1 5 3 12 0 3 0 12 2 0 2\n' >p.txt &&
    "$sim" --seed 1 --policy p.txt --name 'Город "Ы"' --record --journal j.tgj --output end >/dev/null)
record=$(ls "$work"/*.txt | grep -v '/p.txt$')
journal="${record%.txt}.tgj"
"$sim" --submit "$url" "$record" "$journal" >"$work/answer"
grep -q '^accepted: place 1, http://127.0.0.1:[0-9]*/game/1$' "$work/answer"
status=0
"$sim" --submit "$url" "$record" "$journal" >"$work/answer" || status=$?
[ "$status" -eq 7 ] || { echo "the second sending gave $status"; exit 1; }
[ -s "$record" ] && [ -s "$journal" ]
curl -s "${url}game/1" | grep -q 'Город &quot;Ы&quot;'
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || { echo "exit status $status after SIGTERM"; cat "$work/log"; exit 1; }
grep -q 'GET /healthz 200' "$work/log"

# A database it cannot open: exit 1 with the reason, and no password shown.
if "$hall" --port 0 --database 'postgresql://hall:hunter2@127.0.0.1:1/none' >"$work/out" 2>"$work/log"; then
    echo "started without its database"; exit 1
fi
if grep -q hunter2 "$work/log"; then echo "the password reached the log"; cat "$work/log"; exit 1; fi
[ -s "$work/log" ]

# The unit file, pointed at this build's program.
if command -v systemd-analyze >/dev/null 2>&1; then
    sed "s#/usr/local/bin/tikhograd-hall#$hall#" "$unit" >"$work/tikhograd-hall.service"
    systemd-analyze verify "$work/tikhograd-hall.service"
fi
echo "tikhograd-hall starts, serves and stops"
