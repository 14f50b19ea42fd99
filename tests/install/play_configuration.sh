#!/usr/bin/env bash
# The play script's build needs neither GoogleTest nor Google Benchmark:
# configuring with its options while those packages are hidden must work.
#   play_configuration.sh SOURCE_DIR
set -euo pipefail
source=$1
flags=$(sed -n 's|^cmake -S \. -B build/play \(.*\) >/dev/null$|\1|p' "$source/scripts/play.sh")
[[ -n $flags ]] || { echo "no cmake line in scripts/play.sh" >&2; exit 1; }
grep -q -- '--play' "$source/scripts/play.sh" || { echo "play.sh installs more than playing needs" >&2; exit 1; }
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
# shellcheck disable=SC2086
cmake -S "$source" -B "$build" $flags \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$build/log" 2>&1 ||
  { cat "$build/log" >&2; exit 1; }
echo "the play build configures without the test packages"
