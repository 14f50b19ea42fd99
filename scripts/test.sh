#!/usr/bin/env bash
# Installs what is missing, builds Тихоград and runs every test: a normal
# build with GCC, a build with AddressSanitizer and UndefinedBehaviorSanitizer
# with clang (so both compilers see every test), clang-tidy over the code
# below the windows, and a short run of every fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
# run_suite DIR CC CXX CMAKE_OPTIONS...
run_suite() {
  local dir=$1 cc=$2 cxx=$3; shift 3
  echo "== $dir ($cxx)"
  # CMake keeps the compiler a folder was first made with: a folder made
  # with another one is made afresh.
  local cached
  cached=$(sed -n 's/^CMAKE_CXX_COMPILER:FILEPATH=//p' "$dir/CMakeCache.txt" 2>/dev/null || true)
  if [[ -n $cached && $(readlink -f "$cached") != $(readlink -f "$(command -v "$cxx")") ]]; then
    rm -rf "$dir"
  fi
  CC=$cc CXX=$cxx cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build/release gcc g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTG_WERROR=ON
# clang-tidy over the code below the windows, as the release build compiles it.
scripts/tidy.sh build/release "$jobs"
run_suite build/sanitize clang clang++ -DCMAKE_BUILD_TYPE=Debug -DTG_SANITIZE=ON -DTG_BENCH=OFF -DTG_WERROR=ON
run_suite build/fuzz clang clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTG_FUZZ=ON -DTG_UI=OFF -DTG_WERROR=ON
echo "All tests passed."
