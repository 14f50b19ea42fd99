#!/usr/bin/env bash
# The game's command line in a terminal: --help and --version need no
# display, an unknown option is refused, Qt's own options pass, a missing
# display is told.
#   command_line.sh TIKHOGRAD
set -euo pipefail
game=$1
fail() { echo "$*" >&2; exit 1; }
# A runtime folder, as a desktop session gives: without one Qt makes its own
# under the temporary folder and leaves it there.
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$game" --help) || fail "--help failed with $?"
for word in --here --manual --version "Usage: " "-platform"; do
  grep -q -- "$word" <<<"$out" || fail "--help does not mention $word: $out"
done
[[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$game" -h)" == "$out" ]] || fail "-h differs from --help"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$game" --version) || fail "--version failed with $?"
[[ $out =~ ^Тихоград\ [0-9]+\.[0-9]+ ]] || fail "--version printed '$out'"
[[ "$(env -u DISPLAY "$game" -platform offscreen --version)" == "$out" ]] || fail "-platform before --version"

status=0
err=$("$game" -platform offscreen --bogus 2>&1 >/dev/null) || status=$?
[[ $status -eq 2 ]] || fail "an unknown option gave $status"
grep -q bogus <<<"$err" || fail "the unknown option is not named: $err"
status=0
"$game" -platform offscreen Загорск.tgr 2>/dev/null || status=$?
[[ $status -eq 2 ]] || fail "a stray argument gave $status"
# No display at all: a sentence and exit status 1, not Qt's abort.
status=0
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$game" 2>&1 >/dev/null) || status=$?
[[ $status -eq 1 ]] || fail "no display gave $status: $err"
grep -q "no display" <<<"$err" || fail "no display is not told: $err"
echo "command line as expected"
