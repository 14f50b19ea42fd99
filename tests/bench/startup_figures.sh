#!/usr/bin/env bash
# The arithmetic of bench/startup.sh's figures on fixed tables of rounds:
# medians of odd and even counts, the spread, a failed run counted and its
# round left out of the ratios, the two ways' ratios set side by side.
#   startup_figures.sh SOURCE_DIR
set -euo pipefail
figures="$1/bench/startup_figures.awk"
fail() { echo "$*" >&2; exit 1; }
expect() {  # expect NAME TABLE LINE...: every LINE is in the figures of TABLE
  local name=$1 table=$2 out
  shift 2
  out=$(awk -f "$figures" <<<"$table") || fail "$name: awk failed"
  for line in "$@"; do
    grep -qxF -- "$line" <<<"$out" || fail "$name: no line '$line' in:"$'\n'"$out"
  done
}

expect "three rounds, two failed runs" "load before 1.00 2.00 3.00
bare damage ms 40.0 map 30.0 rss_kb 30720 cpu_ms 50 draws 3
game damage ms 60.0 map 40.0 rss_kb 40960 cpu_ms 70 draws 5
bare pixels ms 42.0 map 31.0 rss_kb 30720 cpu_ms 52 changes 2 reads 300 period_ms 5.0
game pixels ms 63.0 map 41.0 rss_kb 40960 cpu_ms 71 changes 3 reads 310 period_ms 5.4
bare damage ms 50.0 map 30.0 rss_kb 30720 cpu_ms 50 draws 3
game damage failed
bare pixels failed
game pixels ms 99.0 map 41.0 rss_kb 46080 cpu_ms 71 changes 3 reads 310 period_ms 5.2
bare damage failed
game damage ms 55.0 map 40.0 rss_kb 40960 cpu_ms 70 draws 5
bare pixels ms 40.0 map 31.0 rss_kb 30720 cpu_ms 52 changes 2 reads 300 period_ms 5.0
game pixels ms 50.4 map 41.0 rss_kb 40960 cpu_ms 71 changes 3 reads 310 period_ms 5.2
load after 1.50 2.50 3.50" \
  "load average (1, 5, 15 min) before: 1.00 2.00 3.00, after: 1.50 2.50 3.50" \
  "  bare 45.0 [40.0–50.0] ms  mapped 30.0 [30.0–30.0] ms  RSS 30.0 [30.0–30.0] MiB  CPU 50 [50–50] ms  (3 runs, 1 failed)" \
  "  game 57.5 [55.0–60.0] ms  mapped 40.0 [40.0–40.0] ms  RSS 40.0 [40.0–40.0] MiB  CPU 70 [70–70] ms  (3 runs, 1 failed)" \
  "  game / bare: 1.50 [1.50–1.50] times, RSS 1.33 [1.33–1.33] times (1 of the rounds)" \
  "  game 63.0 [50.4–99.0] ms  mapped 41.0 [41.0–41.0] ms  RSS 40.0 [40.0–45.0] MiB  CPU 71 [71–71] ms  read every 5.2 [5.2–5.4] ms  (3 runs)" \
  "  game / bare: 1.38 [1.26–1.50] times, RSS 1.33 [1.33–1.33] times (2 of the rounds)" \
  "the two methods' ratios: 1.50 (DAMAGE) against 1.38 (pixels), -8.0 % apart: they agree"

expect "ways that disagree" "bare damage ms 40.0 map 30.0 rss_kb 30720 cpu_ms 50 draws 3
game damage ms 50.0 map 40.0 rss_kb 30720 cpu_ms 70 draws 5
bare pixels ms 40.0 map 31.0 rss_kb 30720 cpu_ms 52 changes 2 reads 300 period_ms 5.0
game pixels ms 44.0 map 41.0 rss_kb 30720 cpu_ms 71 changes 3 reads 310 period_ms 5.2" \
  "load average (1, 5, 15 min) before: —, after: —" \
  "the two methods' ratios: 1.25 (DAMAGE) against 1.10 (pixels), -12.0 % apart: they do NOT agree within 10 %"
echo "startup figures: all as expected"
