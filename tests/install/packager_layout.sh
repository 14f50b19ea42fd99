#!/usr/bin/env bash
# Builds the game as a packager would lay it out (the program in games/, its
# files in share/games/tikhograd), installs it and starts it: it must find
# the files it ships there.
#   packager_layout.sh SOURCE_DIR
set -euo pipefail
source=$1
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTG_TESTS=OFF -DTG_BENCH=OFF -DTG_HALL=OFF \
  -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games >/dev/null
cmake --build "$build" -j "$jobs" --target tikhograd tikhograd-sim >/dev/null
"$(dirname "$0")/start_installed_game.sh" "$build" games share/games
