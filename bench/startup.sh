#!/usr/bin/env bash
# Start-up of the game to its main menu against a bare Qt window, side by
# side in one run under one X server: prints the median of each in ms.
#   bench/startup.sh build/release [runs]
set -euo pipefail
build=${1:-build/release}
runs=${2:-15}
probe="$build/bench/startup_probe"
results=$(xvfb-run -a -s '-screen 0 1280x800x24' bash -c '
  for i in $(seq '"$runs"'); do "'"$probe"'" --bare; "'"$probe"'"; done' 2>/dev/null)
for kind in bare game; do
  grep "^$kind " <<<"$results" | cut -d' ' -f2 | sort -n |
    awk -v k="$kind" '{ v[NR] = $1 } END { printf "%s %.1f ms (median of %d)\n", k, v[int((NR + 1) / 2)], NR }'
done
