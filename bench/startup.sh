#!/usr/bin/env bash
# Start-up of the game to its main menu against a bare Qt window that paints
# one picture and a line of text, as a player sees it: from the exec to the
# last drawing on screen, round by round in turn under one X server, each
# run with a fresh HOME (so the game makes its folder as on a first start),
# everything pinned to the same cores. Two ways of seeing the last drawing,
# each run by bench/startup_watch: the X server's own reports (DAMAGE), and
# the root window's pixels read every few ms until they stop changing; each
# round has the bare window and the game by each way, and the two ways'
# ratios are set side by side.
# Also the resident memory once the screen is quiet and the CPU time until
# then, and the machine's load average before and after.
#   bench/startup.sh [--sound none|off|pulse] [--warm] [--rounds N] [--cores LIST]
#                    [--watch-cpu N] [--method damage|pixels|both] [build folder]
#     none   no sound server and no card (as in a container): the default
#     off    the same machine with the sound card switched off in Option.txt
#     pulse  a private PulseAudio with a null sink, so the jingle plays
#   --warm   the game finds its folder made already, as on every start but
#            the first (the difference is what making the folder costs)
#   --cores  the CPUs for the X server and the programs (taskset's list;
#            by default the first four, or all of fewer)
#   --watch-cpu  the CPU the watcher moves to once it has started the
#            program (by default the one after the first four, where there
#            is one; else it stays on the programs' cores)
set -euo pipefail
sound=none
warm=0
rounds=12
method=both
cpus=$(nproc)
cores=0-$((cpus < 4 ? cpus - 1 : 3))
watch_cpu=$((cpus > 4 ? 4 : -1))
while [[ $# -gt 0 ]]; do
  case "$1" in
    --sound) sound=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --warm) warm=1; shift ;;
    --cores) cores=$2; shift 2 ;;
    --watch-cpu) watch_cpu=$2; shift 2 ;;
    --method) method=$2; shift 2 ;;
    -*) echo "usage: $0 [--sound none|off|pulse] [--warm] [--rounds N] [--cores LIST] [--watch-cpu N] [--method damage|pixels|both] [build folder]" >&2; exit 2 ;;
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
case "$method" in damage | pixels) ;; both) method="damage pixels" ;; *) echo "$0: --method damage, pixels or both" >&2; exit 2 ;; esac
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "$0: --rounds takes a count" >&2; exit 2; }
taskset -c "$cores" true 2>/dev/null || { echo "$0: cannot pin to cores $cores (see taskset -c)" >&2; exit 2; }
if [[ $watch_cpu != -1 ]]; then
  taskset -c "$watch_cpu" true 2>/dev/null || { echo "$0: cannot move the watcher to CPU $watch_cpu" >&2; exit 2; }
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One round: the bare window, then the game, each in a HOME of its own, by
# each way of watching in turn.
cat >"$work/rounds.sh" <<'EOF'
set -euo pipefail
if [[ $sound == pulse ]]; then
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    -L "module-null-sink sink_name=bench" -L module-native-protocol-unix 2>/dev/null &
  server=$!
  trap 'kill $server 2>/dev/null || true' EXIT
  # Waits for the server's socket, however busy the machine.
  for _ in $(seq 600); do [[ -S $XDG_RUNTIME_DIR/pulse/native ]] && break; sleep 0.1; done
  [[ -S $XDG_RUNTIME_DIR/pulse/native ]] || { echo "no PulseAudio socket after a minute" >&2; exit 1; }
fi
echo "load before $(cut -d' ' -f1-3 /proc/loadavg)"
if [[ $warm == 1 ]]; then
  # One start, not timed, makes the folder every timed start then finds.
  mkdir -p "$work/made/.local/share/tikhograd"
  if [[ $sound == off ]]; then
    sed '/^SoundCart:/{n;s/yes/no/}' "$build/share/tikhograd/Option.txt" >"$work/made/.local/share/tikhograd/Option.txt"
  fi
  HOME=$work/made "$watch" -- "$build/bin/tikhograd" >/dev/null 2>&1 || true
fi
for round in $(seq "$rounds"); do
  for how in $method; do
    look=(--limit 60000)
    if [[ $watch_cpu != -1 ]]; then look+=(--watch-cpu "$watch_cpu"); fi
    if [[ $how == pixels ]]; then look+=(--pixels 4); fi
    for kind in bare game; do
      home=$(mktemp -d "$work/home.XXXXXX")
      if [[ $kind == bare ]]; then
        line=$(HOME=$home "$watch" "${look[@]}" -- "$build/bench/startup_bare" "$source_dir/assets/pictures/menu.jpg") || line=failed
      else
        if [[ $warm == 1 ]]; then
          cp -a "$work/made/." "$home/"
        elif [[ $sound == off ]]; then
          mkdir -p "$home/.local/share/tikhograd"
          sed '/^SoundCart:/{n;s/yes/no/}' "$build/share/tikhograd/Option.txt" >"$home/.local/share/tikhograd/Option.txt"
        fi
        line=$(HOME=$home "$watch" "${look[@]}" -- "$build/bin/tikhograd" 2>/dev/null) || line=failed
      fi
      echo "$kind $how $line"
      rm -rf "$home"
    done
  done
done
echo "load after $(cut -d' ' -f1-3 /proc/loadavg)"
EOF
# A generous limit for the whole, so a stuck X server ends the bench, not the machine's day.
results=$(work=$work sound=$sound warm=$warm rounds=$rounds watch=$watch build=$build source_dir=$source_dir \
  method=$method watch_cpu=$watch_cpu timeout $((rounds * 300 + 120)) taskset -c "$cores" \
  xvfb-run -a -s '-screen 0 1280x800x24' bash "$work/rounds.sh" 2>"$work/errors") || true
if ! grep -q '^game ' <<<"$results"; then
  echo "$0: no run finished (is xvfb-run installed?)" >&2
  cat "$work/errors" >&2
  exit 1
fi

echo "sound: $sound, $([[ $warm == 1 ]] && echo "folder made already" || echo "fresh folder"), $rounds rounds, cores $cores of $cpus, the watcher on $([[ $watch_cpu == -1 ]] && echo "the same" || echo "CPU $watch_cpu")"
awk -f "$source_dir/bench/startup_figures.awk" <<<"$results"
