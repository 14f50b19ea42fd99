#!/usr/bin/env bash
# Start-up of the game to its main menu against a bare Qt window that paints
# one picture and a line of text, as a player sees it: from the exec to the
# last drawing on screen, taken from the X server's own reports (DAMAGE) by
# bench/startup_watch, round by round in turn under one X server, each run
# with a fresh HOME (so the game makes its folder as on a first start).
# Also the resident memory once the screen is quiet and the CPU time until then.
#   bench/startup.sh [--sound none|off|pulse] [--warm] [--rounds N] [build folder]
#     none   no sound server and no card (as in a container): the default
#     off    the same machine with the sound card switched off in Option.txt
#     pulse  a private PulseAudio with a null sink, so the jingle plays
#   --warm   the game finds its folder made already, as on every start but
#            the first (the difference is what making the folder costs)
set -euo pipefail
sound=none
warm=0
rounds=12
while [[ $# -gt 0 ]]; do
  case "$1" in
    --sound) sound=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --warm) warm=1; shift ;;
    -*) echo "usage: $0 [--sound none|off|pulse] [--warm] [--rounds N] [build folder]" >&2; exit 2 ;;
    *) break ;;
  esac
done
build=$(cd "${1:-build/release}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
watch="$build/bench/startup_watch"
for program in "$watch" "$build/bench/startup_bare" "$build/bin/tikhograd"; do
  [[ -x $program ]] || { echo "$0: $program is missing; build with -DTG_BENCH=ON" >&2; exit 1; }
done
case "$sound" in none | off | pulse) ;; *) echo "$0: --sound none, off or pulse" >&2; exit 2 ;; esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One round: the bare window, then the game, each in a HOME of its own.
cat >"$work/rounds.sh" <<'EOF'
set -euo pipefail
if [[ $sound == pulse ]]; then
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    -L "module-null-sink sink_name=bench" -L module-native-protocol-unix 2>/dev/null &
  server=$!
  trap 'kill $server 2>/dev/null || true' EXIT
  for _ in $(seq 50); do [[ -S $XDG_RUNTIME_DIR/pulse/native ]] && break; sleep 0.1; done
fi
if [[ $warm == 1 ]]; then
  # One start, not timed, makes the folder every timed start then finds.
  mkdir -p "$work/made/.local/share/tikhograd"
  if [[ $sound == off ]]; then
    sed '/^SoundCart:/{n;s/yes/no/}' "$build/share/tikhograd/Option.txt" >"$work/made/.local/share/tikhograd/Option.txt"
  fi
  HOME=$work/made "$watch" -- "$build/bin/tikhograd" >/dev/null 2>&1 || true
fi
for round in $(seq "$rounds"); do
  for kind in bare game; do
    home=$(mktemp -d "$work/home.XXXXXX")
    if [[ $kind == bare ]]; then
      line=$(HOME=$home "$watch" -- "$build/bench/startup_bare" "$source_dir/assets/pictures/menu.jpg") || line=failed
    else
      if [[ $warm == 1 ]]; then
        cp -a "$work/made/." "$home/"
      elif [[ $sound == off ]]; then
        mkdir -p "$home/.local/share/tikhograd"
        sed '/^SoundCart:/{n;s/yes/no/}' "$build/share/tikhograd/Option.txt" >"$home/.local/share/tikhograd/Option.txt"
      fi
      line=$(HOME=$home "$watch" -- "$build/bin/tikhograd" 2>/dev/null) || line=failed
    fi
    echo "$kind $line"
    rm -rf "$home"
  done
done
EOF
results=$(work=$work sound=$sound warm=$warm rounds=$rounds watch=$watch build=$build source_dir=$source_dir \
  xvfb-run -a -s '-screen 0 1280x800x24' bash "$work/rounds.sh" 2>/dev/null)
[[ -n $results ]] || { echo "$0: no run finished (is xvfb-run installed?)" >&2; exit 1; }

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
field() { grep "^$1 " <<<"$results" | awk -v f="$2" '{ for (i = 2; i < NF; i += 2) if ($i == f) print $(i + 1) }'; }
echo "sound: $sound, $([[ $warm == 1 ]] && echo "folder made already" || echo "fresh folder"), $(grep -c '^game ' <<<"$results") rounds"
for kind in bare game; do
  printf '%-4s drawn %6.1f ms  mapped %6.1f ms  RSS %6.1f MiB  CPU %4.0f ms  (medians)\n' "$kind" \
    "$(field "$kind" ms | median)" "$(field "$kind" map | median)" \
    "$(field "$kind" rss_kb | median | awk '{ print $1 / 1024 }')" "$(field "$kind" cpu_ms | median)"
done
# Each round's game against the bare window just before it.
paste <(field game ms) <(field bare ms) | awk '{ print $1 / $2 }' | median |
  awk '{ printf "game / bare, drawn: %.2f times (median of the rounds)\n", $1 }'
paste <(field game rss_kb) <(field bare rss_kb) | awk '{ print $1 / $2 }' | median |
  awk '{ printf "game / bare, RSS:   %.2f times (median of the rounds)\n", $1 }'
