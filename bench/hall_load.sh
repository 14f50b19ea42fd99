#!/bin/bash
# The hall of fame under load, on loopback only, with each database:
#   bench/hall_load.sh [--build DIR] [--count N] [--clients C] [--threads T] [--luck-threads L]
#                      [--games DIR] [--deadline SECONDS] [--no-pair] [--table]
# Starts a throwaway PostgreSQL (tests/hall/postgres_server.sh), then
# tikhograd-hall on 127.0.0.1 with SQLite, with PostgreSQL, and (unless
# --no-pair) two processes on one PostgreSQL with the clients split between
# them, as behind a load balancer; runs hall_load against each (10 000
# submissions from 32 clients by default) and prints a table with the
# server's CPU time and peak memory (/usr/bin/time -v). --table also runs
# hall_table_bench on SQLite and PostgreSQL. Everything it started is stopped
# and its folder removed on every exit. Exit status 1 when a run lost,
# doubled or refused a game.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$source_dir/build/load
count=10000
clients=32
threads=
luck_threads=
games=
deadline=900
pair=1
table=0
while [ $# -gt 0 ]; do
    case $1 in
        --build) build=$2; shift 2 ;;
        --count) count=$2; shift 2 ;;
        --clients) clients=$2; shift 2 ;;
        --threads) threads=$2; shift 2 ;;
        --luck-threads) luck_threads=$2; shift 2 ;;
        --games) games=$2; shift 2 ;;
        --deadline) deadline=$2; shift 2 ;;
        --no-pair) pair=0; shift ;;
        --table) table=1; shift ;;
        *) echo "usage: $0 [--build DIR] [--count N] [--clients C] [--threads T] [--luck-threads L] [--games DIR]" \
                "[--deadline SECONDS] [--no-pair] [--table]" >&2; exit 2 ;;
    esac
done
build=$(cd "$build" && pwd)
games=${games:-$build/hall-load-games}
hall=$build/bin/tikhograd-hall
load=$build/bench/hall_load
table_bench=$build/bench/hall_table_bench
pgbin=${TG_PG_BIN:-/usr/lib/postgresql/15/bin}
for program in "$hall" "$load"; do
    [ -x "$program" ] || { echo "hall_load.sh: no $program (cmake -DTG_BENCH=ON, build it first)" >&2; exit 1; }
done
timer=()
[ -x /usr/bin/time ] && timer=(/usr/bin/time -v)

work=$(mktemp -d /tmp/tg-hall-load-XXXXXX)
# The PostgreSQL server runs as a user of its own when we are root: it must reach its folder.
chmod 755 "$work"
servers=()
cleanup() {
    local pid
    for pid in "${servers[@]}"; do stop_server "$pid" || true; done
    sh "$source_dir/tests/hall/postgres_server.sh" stop "$work/pg" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The server itself, below /usr/bin/time when it is there (time does not pass
# signals on).
server_pid() {
    local pid=$1 child
    if [ ${#timer[@]} -gt 0 ]; then
        child=$(ps -o pid= --ppid "$pid" | tr -d ' ' | head -n 1)
        [ -n "$child" ] && pid=$child
    fi
    echo "$pid"
}

stop_server() {
    local pid=$1
    kill -0 "$pid" 2>/dev/null || return 0
    kill -TERM "$(server_pid "$pid")" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# start_server NAME DATABASE: a tikhograd-hall on a free port of 127.0.0.1;
# sets url and pid.
start_server() {
    local name=$1 database=$2 extra=()
    [ -n "$threads" ] && extra=(--threads "$threads")
    # --luck-threads 0: the server's CPU is the request path's alone.
    [ -n "$luck_threads" ] && extra+=(--luck-threads "$luck_threads")
    "${timer[@]}" ${timer:+-o "$work/$name.time"} "$hall" --database "$database" --listen 127.0.0.1 --port 0 \
        --submissions-per-minute 0 "${extra[@]}" >"$work/$name.out" 2>"$work/$name.err" &
    pid=$!
    servers+=("$pid")
    for _ in $(seq 300); do
        url=$(sed -n 's|^listening on \(http://127\.0\.0\.1:[0-9]*\)/$|\1|p' "$work/$name.out")
        [ -n "$url" ] && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "hall_load.sh: tikhograd-hall ($name) did not start:" >&2
    cat "$work/$name.err" >&2
    exit 1
}

# The figure NAME of GNU time's report FILE.
time_figure() {
    sed -n "s/^[[:space:]]*$2: //p" "$1" | head -n 1
}

# Connections the kernel dropped because a listening socket's queue was full
# (for the whole machine: other programs' count too). Each costs its client a
# second before it tries again.
listen_overflows() {
    awk '/^TcpExt:/ { if (!seen) { split($0, names); seen = 1 } else { split($0, values)
         for (i in names) if (names[i] == "ListenOverflows") print values[i]; exit } }' /proc/net/netstat
}

rows=()
failed=0
# run NAME DATABASE PROCESSES: servers on one database, the load, the row of the table.
run() {
    local name=$1 database=$2 processes=$3 urls=() shown=() pids=() i status=0
    for i in $(seq "$processes"); do
        start_server "$name-$i" "$database"
        urls+=(--url "$url")
        shown+=("$url")
        pids+=("$pid")
    done
    echo "== $name: $count submissions from $clients clients to ${shown[*]}"
    local overflows
    overflows=$(listen_overflows)
    "$load" "${urls[@]}" --count "$count" --clients "$clients" --deadline "$deadline" --games "$games" \
        --database "$database" --label "$name" | tee "$work/$name.log" || status=$?
    overflows=$(($(listen_overflows) - overflows))
    local cpu=0 rss=0
    for i in "${pids[@]}"; do stop_server "$i"; done
    if [ ${#timer[@]} -gt 0 ]; then
        for i in $(seq "$processes"); do
            cpu=$(awk -v a="$cpu" -v b="$(time_figure "$work/$name-$i.time" "User time (seconds)")" \
                -v c="$(time_figure "$work/$name-$i.time" "System time (seconds)")" 'BEGIN { print a + b + c }')
            rss=$((rss + $(time_figure "$work/$name-$i.time" "Maximum resident set size (kbytes)")))
        done
    fi
    local result
    result=$(grep '^RESULT .* first ' "$work/$name.log" || true)
    field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$result"; }
    local verdict=PASS
    [ "$status" -eq 0 ] || { verdict=FAIL; failed=1; }
    rows+=("$(printf '%-16s %9s %8s %8s %8s %8s %10s %10s %9s  %s' "$name" "$(field per_second)" "$(field p50)" \
        "$(field p90)" "$(field p99)" "$(field max)" "$cpu" "$((rss / 1024))" "$overflows" "$verdict")")
}

nproc_now=$(nproc)
echo "machine: $nproc_now cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
sh "$source_dir/tests/hall/postgres_server.sh" start "$work/pg"
pg_url=$(cat "$work/pg/url")
# A database of its own for each run: the address with another name after the host.
pg_database() {
    local name=$1 port
    port=$(sed -n 's|.*:\([0-9]*\)/.*|\1|p' <<<"$pg_url")
    "$pgbin/psql" -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" -U tikhograd -d tikhograd \
        -c "CREATE DATABASE $name" >/dev/null
    echo "${pg_url%/*}/$name"
}

run sqlite "$work/hall.sqlite" 1
run postgresql "$(pg_database load_one)" 1
[ "$pair" -eq 1 ] && run postgresql-x2 "$(pg_database load_two)" 2

echo
echo "$count submissions, $clients clients, $nproc_now cores (server CPU: user+system seconds; RSS: peak MB,"
echo "summed; overflows: connections dropped for a full listen queue, on the whole machine)"
printf '%-16s %9s %8s %8s %8s %8s %10s %10s %9s  %s\n' database "posts/s" "p50 ms" "p90 ms" "p99 ms" "max ms" \
    "server CPU" "server RSS" overflows result
for row in "${rows[@]}"; do echo "$row"; done

if [ "$table" -eq 1 ]; then
    [ -x "$table_bench" ] || { echo "hall_load.sh: no $table_bench" >&2; exit 1; }
    echo
    echo "== the table with 100 000 entries"
    # The in-process server logs every request: only the bench's own lines are shown.
    TG_BENCH_HALL_SQLITE=$work/table.sqlite TG_BENCH_POSTGRES_URL=$(pg_database table_bench) "$table_bench" \
        --benchmark_min_time=0.5 2> >(grep -v '^127\.0\.0\.1 ' >&2)
fi
exit "$failed"
