#!/usr/bin/env bash
# Installs what is missing, builds Тихоград and starts it. The game runs in
# its per-user folder (~/.local/share/tikhograd); arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$jobs" --target tikhograd tikhograd-sim
exec build/release/bin/tikhograd "$@"
