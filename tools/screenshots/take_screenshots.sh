#!/bin/sh
# Every picture of the screens anew, from a build with the windows and the
# hall (the default build):
#   tools/screenshots/take_screenshots.sh BUILD_DIR [OUT_DIR [OFFER_DIR]]
# OUT_DIR (docs/screenshots): the game's screens under Xvfb, the chronicle
# offscreen at 1x and 2x, the hall's pages in headless Chromium.
# OFFER_DIR (BUILD_DIR/offer-screenshots): the hall offer's boxes at the end
# of a game, under Xvfb, for a look; not part of the documentation.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:?usage: take_screenshots.sh BUILD_DIR [OUT_DIR [OFFER_DIR]]}")
out=${2:-$here/../../docs/screenshots}
offer=${3:-$build/offer-screenshots}
tools=$build/tools/screenshots
mkdir -p "$out" "$offer"
screen='-screen 0 1280x800x24'
xvfb-run -a -s "$screen" "$tools/screenshot_tour" "$out"
QT_QPA_PLATFORM=offscreen "$tools/chronicle_screenshots" "$out/chronicle.png"
QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 "$tools/chronicle_screenshots" "$out/chronicle-2x.png"
sh "$here/hall_screenshots.sh" "$build" "$out"
xvfb-run -a -s "$screen" "$tools/hall_offer_screenshots" "$offer"
