#!/usr/bin/env bash
# Installs what is missing, builds Тихоград and runs every test: a normal
# build, a build with AddressSanitizer and UndefinedBehaviorSanitizer, and a
# short run of every fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
run_suite() {
  local dir=$1; shift
  echo "== $dir"
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTG_WERROR=ON
run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DTG_SANITIZE=ON -DTG_BENCH=OFF -DTG_WERROR=ON
CC=clang CXX=clang++ run_suite build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTG_FUZZ=ON -DTG_UI=OFF -DTG_WERROR=ON
echo "All tests passed."
