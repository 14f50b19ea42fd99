#!/bin/sh
# A throwaway PostgreSQL for the hall's suites, on 127.0.0.1 only.
#   postgres_server.sh start DIR   a new server; its address goes to DIR/url
#   postgres_server.sh stop DIR    stops it and removes DIR
# PostgreSQL refuses to run as root, so as root the server runs as a system
# user made for it once. Nothing here is durable: fsync is off.
# The server's own folder (data, socket, log) is DIR, or a folder under /tmp
# named in DIR/home when that user cannot reach DIR or its path is too long
# for a socket.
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
home=$dir
[ ! -f "$dir/home" ] || home=$(cat "$dir/home")

fail() {
    echo "postgres_server.sh: $*" >&2
    for log in "$dir/setup.log" "$home/log"; do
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

# Runs a command as the given user (the owner of the data folder).
as_owner() {
    owner=$1
    shift
    if is_root && [ "$owner" != root ]; then
        runuser -u "$owner" -- "$@"
    else
        "$@"
    fi
}

# Stops the server of the data folder $1, if one runs, in mode $2.
stop_server() {
    [ -f "$1/PG_VERSION" ] && [ -f "$1/postmaster.pid" ] || return 0
    as_owner "$(stat -c %U "$1")" "$pgbin/pg_ctl" -D "$1" stop -m "$2" -w -t 60 >/dev/null 2>&1
}

# Whatever a killed run left: its server stopped, its folders removed.
clean_dir() {
    stop_server "$home/data" immediate || true
    [ "$home" = "$dir" ] || rm -rf "$home"
    rm -rf "$dir"
    home=$dir
}

make_os_user() {
    id -u "$os_user" >/dev/null 2>&1 && return 0
    # Two starts at once may both try: the loser finds the user made.
    useradd --system --no-create-home --shell /usr/sbin/nologin "$os_user" 2>/dev/null ||
        id -u "$os_user" >/dev/null 2>&1 ||
        fail "could not create the system user $os_user"
}

# Where the server lives, made and given to its user.
make_home() {
    owner=$1
    mkdir -p "$dir"
    # A Unix socket path is at most 107 bytes.
    if [ ${#dir} -lt 90 ] && { [ "$owner" = "$(id -un)" ] || { chown "$owner" "$dir" &&
        as_owner "$owner" test -w "$dir" -a -x "$dir"; }; }; then
        home=$dir
        return 0
    fi
    home=$(mktemp -d /tmp/tikhograd-pgtest.XXXXXX) || fail "cannot make a folder under /tmp"
    chown "$owner" "$home"
    echo "$home" >"$dir/home"
}

# Starts the server on a free port of 127.0.0.1 and sets $port.
start_server() {
    owner=$1
    # The server itself says whether it could bind, so try a few ports.
    port=${TG_PG_FIRST_PORT:-$((20000 + $$ % 20000))}
    tries=0
    while :; do
        rm -f "$home/log"
        if as_owner "$owner" "$pgbin/pg_ctl" -D "$home/data" -l "$home/log" -w -t 60 \
            -o "-p $port" start >/dev/null 2>&1; then
            return 0
        fi
        tries=$((tries + 1))
        grep -q "could not bind\|could not create any TCP/IP sockets\|Address already in use" \
            "$home/log" || fail "the server did not start"
        [ $tries -lt 30 ] || fail "no free port found on 127.0.0.1"
        port=$((20000 + (port - 20000 + 7919) % 20000))
    done
}

start() {
    [ -x "$pgbin/initdb" ] || fail "no PostgreSQL at $pgbin (Debian package postgresql-15)"
    clean_dir
    owner=$(id -un)
    if is_root; then
        make_os_user
        owner=$os_user
    fi
    make_home "$owner"
    as_owner "$owner" "$pgbin/initdb" -D "$home/data" -U "$admin" --auth=trust \
        --encoding=UTF8 --locale=C.UTF-8 >"$dir/setup.log" 2>&1 || fail "initdb failed"
    # Connections over loopback only, without passwords: nothing else can reach it.
    printf '%s\n' "local all all trust" "host all all 127.0.0.1/32 trust" \
        >"$home/data/pg_hba.conf"
    cat >>"$home/data/postgresql.conf" <<EOF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$home'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 300
EOF
    start_server "$owner"

    psql_admin() {
        "$pgbin/psql" -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" -U "$admin" -d postgres "$@"
    }
    psql_admin -c "CREATE ROLE $role LOGIN CREATEDB" >>"$dir/setup.log" 2>&1 ||
        fail "could not create the role $role"
    psql_admin -c "CREATE DATABASE $database OWNER $role" >>"$dir/setup.log" 2>&1 ||
        fail "could not create the database $database"
    echo "postgresql://$role@127.0.0.1:$port/$database" >"$dir/url.new"
    mv "$dir/url.new" "$dir/url"
    echo "PostgreSQL on 127.0.0.1:$port ($home)"
}

stop() {
    [ -d "$dir" ] || return 0
    if ! stop_server "$home/data" fast; then
        echo "postgres_server.sh: the server did not stop in time; stopping it at once" >&2
        clean_dir
        exit 1
    fi
    clean_dir
}

case $action in
    start) start ;;
    stop) stop ;;
    *) usage ;;
esac
