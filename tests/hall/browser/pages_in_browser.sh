#!/bin/sh
# The hall's pages in a real browser: finished games (one city named
# <script>, one with quotes and an ampersand) are played, sent to a fresh
# tikhograd-hall on loopback, and headless Chromium loads the table in both
# orders and each game's page; check_pages.py says what must show.
#   pages_in_browser.sh TIKHOGRAD_HALL TIKHOGRAD_SIM CHROMIUM
set -eu
hall=$(realpath "$1")
sim=$(realpath "$2")
chromium=$3
here=$(cd "$(dirname "$0")" && pwd)

. "$here/hall_games.sh"
make_games "$sim" "$work"
start_hall "$hall" "$work"
submit_games "$work"

python3 "$here/check_pages.py" "$url" "$work/games.tsv" "$work" "$chromium" $sandbox
