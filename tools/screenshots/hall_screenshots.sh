#!/bin/sh
# Pictures of the hall's pages for the documentation: ten finished games in a
# fresh tikhograd-hall on loopback, the table and the best game's page at a
# desktop width and the table at a phone's.
#   tools/screenshots/hall_screenshots.sh BUILD_DIR [OUT_DIR]   (OUT_DIR: docs/screenshots)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$1")
out=$(realpath "${2:-$here/../../docs/screenshots}")
chromium=$(command -v chromium || command -v chromium-browser)
. "$here/../../tests/hall/browser/hall_games.sh"
make_games "$build/bin/tikhograd-sim" "$work" '5|2 5 3 9 4 3 0 8 1 14 2 6 3 14 5 1 3|Тихоград
1|6 5 8 9 6 4 0 4 4 13 3 6 2 15 5 1 5|Иван-град
3|2 6 8 5 1 2 0 8 3 12 3 6 2 14 4 0 3|Каменный Брод
1|7 5 4 5 6 7 0 5 4 13 3 4 3 11 1 1 4|<script>
5|4 5 8 4 2 2 0 5 5 10 0 5 3 14 2 3 4|Светлогорск
3|7 8 8 4 5 4 3 7 6 11 3 6 2 15 1 0 4|Верхние Ключи
5|7 9 4 4 5 5 0 7 2 14 3 4 3 15 0 2 4|Град "Ы" & Ко
5|3 7 3 6 2 7 1 5 2 11 0 5 3 14 0 0 0|Новая Ладога
1|5 6 6 8 5 7 1 4 2 13 2 5 3 11 5 0 4|Соловьёвск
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
# The pictures show the luck figures: wait until the hall has measured every game's.
for _ in $(seq 600); do
    curl -s "${url}api/top?limit=100" | grep -q '"luck":null' || break
    sleep 0.1
done
curl -s "${url}api/top?limit=100" | grep -q '"luck":null' && { echo "the hall did not measure the games' luck in a minute"; exit 1; }
best=$(curl -s "${url}api/top?limit=1" | sed 's/.*"id":\([0-9]*\).*/\1/')
shot "$url" "$out/hall-table.png" 1280 900
shot "${url}game/$best" "$out/hall-game.png" 1280 900
shot "$url" "$out/hall-table-phone.png" 390 844
# TG_SHOTS_ALL=1: also the whole game page and the game page on a phone, to look at.
if [ -n "${TG_SHOTS_ALL:-}" ]; then
    shot "${url}game/$best" "$out/hall-game-long.png" 1280 2000
    shot "${url}game/$best" "$out/hall-game-phone.png" 390 844
fi
