#!/bin/sh
# Pictures of the hall's pages for the documentation: ten finished games in a
# fresh tikhograd-hall on loopback, the table and the best game's page at a
# desktop width and the table at a phone's.
#   tests/hall/browser/hall_screenshots.sh BUILD_DIR [OUT_DIR]   (OUT_DIR: docs/screenshots)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$1")
out=$(realpath "${2:-$here/../../../docs/screenshots}")
chromium=$(command -v chromium || command -v chromium-browser)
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
sandbox=
[ "$(id -u)" = 0 ] && sandbox=--no-sandbox

. "$here/hall_games.sh"
make_games "$build/bin/tikhograd-sim" "$work" '3|4 6 5 6 3 4 1 5 3 12 0 3 3 12 2 0 2|Тихоград
5|4 6 5 6 3 4 1 5 3 12 0 3 2 12 2 0 2|Иван-град
1|4 6 5 6 3 4 1 5 3 12 0 3 0 12 2 0 2|<script>
10|4 6 5 6 3 4 1 5 3 12 0 3 1 12 2 1 2|Новая Ладога
5|4 6 5 6 3 4 1 5 3 12 1 3 1 12 2 0 2|Светлогорск
8|4 6 5 6 3 4 1 5 3 12 0 3 1 12 2 0 3|Верхние Ключи
3|4 6 5 6 3 4 1 5 3 12 0 3 0 12 2 0 2|Град "Ы" & Ко
11|4 6 5 6 3 4 1 5 3 12 0 3 1 12 3 0 2|Соловьёвск
11|4 6 5 6 3 4 1 5 3 12 0 3 2 12 2 0 2|Каменный Брод
10|4 6 5 6 3 4 2 5 3 12 0 3 0 12 2 0 2|Заречье'
start_hall "$build/bin/tikhograd-hall" "$work"
submit_games "$work"

shot() {  # shot ADDRESS FILE WIDTH HEIGHT
    profile=$(mktemp -d -p "$work")
    "$chromium" --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
        --disable-component-update --disable-sync --user-data-dir="$profile" $sandbox --hide-scrollbars \
        --window-size="$3,$4" --screenshot="$2" "$1" >/dev/null 2>&1
    [ -s "$2" ] || { echo "no picture of $1"; exit 1; }
    echo "$2"
}
best=$(curl -s "${url}api/top?limit=1" | sed 's/.*"id":\([0-9]*\).*/\1/')
shot "$url" "$out/hall-table.png" 1280 900
shot "${url}game/$best" "$out/hall-game.png" 1280 900
shot "$url" "$out/hall-table-phone.png" 390 844
# TG_SHOTS_ALL=1: also the whole game page and the game page on a phone, to look at.
if [ -n "${TG_SHOTS_ALL:-}" ]; then
    shot "${url}game/$best" "$out/hall-game-long.png" 1280 2000
    shot "${url}game/$best" "$out/hall-game-phone.png" 390 844
fi
