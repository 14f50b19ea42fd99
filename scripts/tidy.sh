#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every file of ours below
# the windows (the month step, the files, the hall and its client, the
# simulator) that BUILD compiles, and fails on any warning.
#   scripts/tidy.sh BUILD [JOBS]
# BUILD is a configured build folder (it holds compile_commands.json).
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: $0 BUILD [JOBS]" >&2
  exit 2
fi
# BUILD as the caller names it, wherever the caller stands.
build=$(realpath -m -- "$1")
cd "$(dirname "$0")/.."
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
database=$build/compile_commands.json
if [[ ! -r $database ]]; then
  echo "tidy: $database is missing: configure $build with CMake first" >&2
  exit 1
fi
if ! command -v clang-tidy >/dev/null; then
  echo "tidy: clang-tidy is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

# Findings in files that are being rewritten elsewhere at this moment: their
# check is off in that file only, until it is fixed there and its line goes.
known=(
)

# Every file of ours that the build compiles, but the windows, their fonts
# and colours, the help that draws in them, the developer tools that shoot
# them, the suites, the benchmarks and the fuzzers: a folder that is added or
# renamed is checked without a word here.
mapfile -t files < <(python3 - "$database" "$PWD" <<'EOF'
import json, os, sys
database, root = sys.argv[1], os.path.realpath(sys.argv[2])
skip = ("ui", "look", "help", "tools", "tests", "bench", "fuzz")
seen = set()
for entry in json.load(open(database)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    relative = os.path.relpath(path, root)
    top = relative.split(os.sep)[0]
    if relative.startswith("..") or top in skip or not os.path.exists(os.path.join(root, top, "CMakeLists.txt")):
        continue
    if relative not in seen:
        seen.add(relative)
        print(relative)
EOF
)
if [[ ${#files[@]} -eq 0 ]]; then
  echo "tidy: $database names no file of ours below the windows" >&2
  exit 1
fi

# check_file FILE: clang-tidy on one file, its findings printed whole when it
# fails, nothing when it passes.
check_file() {
  local file=$1 extra=() entry output
  while IFS= read -r entry; do
    [[ -n $entry && ${entry%% *} == "$file" ]] && extra=(--checks="${entry#* }")
  done <<<"$TIDY_KNOWN"
  if ! output=$(clang-tidy -p "$TIDY_BUILD" --quiet "${extra[@]}" "$file" 2>&1); then
    printf '%s\n' "$output" | grep -v ' warnings\? generated\.$' >&2
    return 1
  fi
}
export -f check_file
export TIDY_BUILD=$build
TIDY_KNOWN=$(printf '%s\n' "${known[@]}")
export TIDY_KNOWN
echo "== clang-tidy: ${#files[@]} files, $jobs at a time"
# shellcheck disable=SC2016  # $1 is the inner shell's
if ! printf '%s\n' "${files[@]}" | xargs -P "$jobs" -I{} bash -c 'check_file "$1"' _ {}; then
  echo "tidy: clang-tidy found faults (above); fix them, or switch a noisy check off in .clang-tidy with the reason" >&2
  exit 1
fi
