#!/bin/sh
# A throwaway PostgreSQL for the hall's suites, on 127.0.0.1 only.
#   postgres_server.sh start DIR   a new server; its address goes to DIR/url
#   postgres_server.sh stop DIR    stops it and removes DIR
# PostgreSQL refuses to run as root, so as root the server runs as a system
# user made for it once. Nothing here is durable: fsync is off.
set -eu

usage() {
    echo "usage: $0 start DIR | stop DIR" >&2
    exit 2
}
[ $# -eq 2 ] || usage
action=$1
dir=$2
case $dir in
    /*) ;;
    *) dir=$(pwd)/$dir ;;
esac

pgbin=${TG_PG_BIN:-/usr/lib/postgresql/15/bin}
os_user=tikhograd-pgtest
admin=tg_admin
role=tikhograd
database=tikhograd

fail() {
    echo "postgres_server.sh: $*" >&2
    for log in "$dir/setup.log" "$dir/log"; do
        if [ -s "$log" ]; then
            echo "---- $log" >&2
            tail -n 60 "$log" >&2
        fi
    done
    exit 1
}

is_root() {
    [ "$(id -u)" -eq 0 ]
}

# Runs a command as the owner of the data folder.
as_owner() {
    owner=$1
    shift
    if is_root && [ "$owner" != root ]; then
        runuser -u "$owner" -- "$@"
    else
        "$@"
    fi
}

# Stops whatever server still runs on DIR/data (a killed run's) and removes DIR.
clean_dir() {
    if [ -f "$dir/data/PG_VERSION" ]; then
        owner=$(stat -c %U "$dir/data")
        if [ -f "$dir/data/postmaster.pid" ]; then
            as_owner "$owner" "$pgbin/pg_ctl" -D "$dir/data" stop -m "$1" -w -t 30 \
                >/dev/null 2>&1 || true
        fi
    fi
    rm -rf "$dir"
}

make_os_user() {
    id -u "$os_user" >/dev/null 2>&1 && return 0
    # Two starts at once may both try: the loser finds the user made.
    useradd --system --no-create-home --shell /usr/sbin/nologin "$os_user" 2>/dev/null ||
        id -u "$os_user" >/dev/null 2>&1 ||
        fail "could not create the system user $os_user"
}

start() {
    [ -x "$pgbin/initdb" ] || fail "no PostgreSQL at $pgbin (Debian package postgresql-15)"
    clean_dir immediate
    mkdir -p "$dir"
    owner=$(id -un)
    if is_root; then
        make_os_user
        owner=$os_user
        chown "$owner" "$dir"
        as_owner "$owner" test -w "$dir" ||
            fail "the user $owner cannot write $dir (a folder above it is closed to others)"
    fi
    as_owner "$owner" "$pgbin/initdb" -D "$dir/data" -U "$admin" --auth=trust \
        --encoding=UTF8 --locale=C.UTF-8 >"$dir/setup.log" 2>&1 || fail "initdb failed"

    # Connections over loopback only, without passwords: nothing else can reach it.
    printf '%s\n' "local all all trust" "host all all 127.0.0.1/32 trust" \
        >"$dir/data/pg_hba.conf"
    # A Unix socket path is at most 107 bytes; a deeper build folder goes without.
    sockets=$dir
    [ ${#dir} -lt 90 ] || sockets=
    cat >>"$dir/data/postgresql.conf" <<EOF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$sockets'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 300
EOF

    # A free port: the server itself says whether it could bind, so try a few.
    port=${TG_PG_FIRST_PORT:-$((20000 + $$ % 20000))}
    tries=0
    while :; do
        rm -f "$dir/log"
        if as_owner "$owner" "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/log" -w -t 60 \
            -o "-p $port" start >/dev/null 2>&1; then
            break
        fi
        tries=$((tries + 1))
        grep -q "could not bind\|could not create any TCP/IP sockets\|Address already in use" \
            "$dir/log" || fail "the server did not start"
        [ $tries -lt 30 ] || fail "no free port found on 127.0.0.1"
        port=$((20000 + (port - 20000 + 7919) % 20000))
    done

    psql_admin() {
        "$pgbin/psql" -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" -U "$admin" -d postgres "$@"
    }
    psql_admin -c "CREATE ROLE $role LOGIN CREATEDB" >>"$dir/setup.log" 2>&1 ||
        fail "could not create the role $role"
    psql_admin -c "CREATE DATABASE $database OWNER $role" >>"$dir/setup.log" 2>&1 ||
        fail "could not create the database $database"
    echo "postgresql://$role@127.0.0.1:$port/$database" >"$dir/url.new"
    mv "$dir/url.new" "$dir/url"
    echo "PostgreSQL on 127.0.0.1:$port ($dir)"
}

stop() {
    [ -d "$dir" ] || return 0
    if [ -f "$dir/data/postmaster.pid" ]; then
        owner=$(stat -c %U "$dir/data")
        if ! as_owner "$owner" "$pgbin/pg_ctl" -D "$dir/data" stop -m fast -w -t 60 \
            >/dev/null 2>&1; then
            echo "postgres_server.sh: the server did not stop in time; stopping it at once" >&2
            clean_dir immediate
            exit 1
        fi
    fi
    rm -rf "$dir"
}

case $action in
    start) start ;;
    stop) stop ;;
    *) usage ;;
esac
