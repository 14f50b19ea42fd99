#!/usr/bin/env bash
# What a machine without sound costs the game's first two seconds, against
# the same machine with the sound card switched off in Option.txt: peak
# resident memory and CPU time from /usr/bin/time, round by round in turn
# under one X server, each run with a fresh HOME.
#   bench/startup_sound.sh [--rounds N] [build folder]
# Three kinds of run:
#   off     SoundCart: no in Option.txt
#   none    sound on, but no sound server and no card (as in a container)
#   failed  the same, with PULSE_SERVER naming a server that is not there, so
#           FluidSynth is loaded and every driver fails (as before the game
#           looked for an output itself)
set -euo pipefail
rounds=12
if [[ ${1:-} == --rounds ]]; then rounds=$2; shift 2; fi
build=$(cd "${1:-build/release}" && pwd)
game="$build/bin/tikhograd"
[[ -x $game ]] || { echo "$0: $game is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/rounds.sh" <<'EOF'
set -euo pipefail
for round in $(seq "$rounds"); do
  for kind in off none failed; do
    home=$(mktemp -d "$work/home.XXXXXX")
    folder="$home/.local/share/tikhograd"
    mkdir -p "$folder"
    if [[ $kind == off ]]; then
      sed '/^SoundCart:/{n;s/yes/no/}' "$build/share/tikhograd/Option.txt" >"$folder/Option.txt"
    fi
    server=()
    if [[ $kind == failed ]]; then server=(env PULSE_SERVER="unix:$work/nowhere"); fi
    figures=$(HOME=$home /usr/bin/time -f '%M %U %S' "${server[@]}" timeout -s TERM 2 "$game" 2>&1 >/dev/null | tail -1) || true
    echo "$kind $figures"
    rm -rf "$home"
  done
done
EOF
results=$(game=$game work=$work rounds=$rounds build=$build xvfb-run -a -s '-screen 0 1280x800x24' bash "$work/rounds.sh" 2>/dev/null) || true
[[ -n $results ]] || { echo "$0: no run finished (is xvfb-run installed?)" >&2; exit 1; }

mean() { awk '{ s += $1 } END { print s / NR }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for kind in off none failed; do
  rss=$(grep "^$kind " <<<"$results" | awk '{ print $2 }' | median)
  # The CPU times come in whole ticks of 10 ms: their mean says more than their median.
  cpu=$(grep "^$kind " <<<"$results" | awk '{ print ($3 + $4) * 1000 }' | mean)
  printf '%-6s peak RSS %6.1f MiB (median)  CPU %5.1f ms (mean)  of %d runs to 2 s\n' "$kind" "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')" \
    "$cpu" "$(grep -c "^$kind " <<<"$results")"
done
