#!/usr/bin/env bash
# Installs what is missing for building and playing (not what the tests
# need), builds Тихоград and starts it. The game runs in its per-user folder
# (~/.local/share/tikhograd); arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --play
jobs=$(nproc 2>/dev/null || echo 2)
# A build of its own: the test script's build/release keeps its tests.
cmake -S . -B build/play -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTG_TESTS=OFF -DTG_BENCH=OFF -DTG_HALL=OFF >/dev/null
cmake --build build/play -j "$jobs" --target tikhograd tikhograd-sim
exec build/play/bin/tikhograd "$@"
