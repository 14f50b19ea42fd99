#!/bin/sh
# Builds DinamikHelp.txt (Windows-1251, CR LF), the file the game reads,
# from the readable source DinamikHelp.utf8.txt (UTF-8, LF), and checks it.
# Usage: sh build.sh [FOLDER]   (from any directory; FOLDER defaults to this one,
# so the tests can build into a scratch folder and compare with the shipped file)
set -eu
outdir=${1:-$(dirname "$0")}
mkdir -p "$outdir"
outdir=$(cd "$outdir" && pwd)
cd "$(dirname "$0")"
src=DinamikHelp.utf8.txt
out=$outdir/DinamikHelp.txt
tmp=$out.tmp
trap 'rm -f "$tmp"' EXIT
fail() { echo "build.sh: $*" >&2; exit 1; }

# The source must be plain LF text ending with a newline, without a BOM.
if LC_ALL=C grep -q "$(printf '\r')" "$src"; then fail "$src contains CR characters"; fi
[ "$(head -c 3 "$src" | od -An -tx1 | tr -d ' ')" != efbbbf ] || fail "$src starts with a BOM"
[ "$(tail -c 1 "$src" | od -An -tx1 | tr -d ' ')" = 0a ] || fail "$src does not end with a newline"

# Structure: topics 1..18 once each, every block closed, markup lines exact, no long lines.
LC_ALL=C awk '
  function bad(msg) { printf "build.sh: line %d: %s\n", NR, msg > "/dev/stderr"; err = 1 }
  length($0) > 400          { bad("line longer than 400 bytes") }
  /[ \t]$/                  { bad("trailing blank") }
  /^<[1-9][0-9]*>$/ {
    if (inside) bad("topic opened inside topic " inside)
    n = substr($0, 2, length($0) - 2); inside = n; seen[n]++; texts = 0; next
  }
  $0 == "<end>" { if (!inside) bad("<end> outside a topic"); else if (!texts) bad("empty topic " inside); inside = 0; next }
  inside && /^\[/ {
    if ($0 != "[red]" && $0 != "[bold]" && $0 != "[Underline]" && $0 != "[bullet]" && $0 != "[none]")
      bad("unknown markup line " $0)
    next
  }
  inside { texts++ }
  END {
    if (inside) bad("topic " inside " has no <end>")
    for (i = 1; i <= 18; i++) if (seen[i] != 1) { printf "build.sh: topic %d present %d times\n", i, seen[i] + 0 > "/dev/stderr"; err = 1 }
    for (k in seen) if (k + 0 < 1 || k + 0 > 18) { printf "build.sh: unexpected topic %s\n", k > "/dev/stderr"; err = 1 }
    exit err
  }' "$src" || fail "structure check failed"

# Convert; iconv stops with an error on any character Windows-1251 cannot hold.
sed 's/$/\r/' "$src" | iconv -f UTF-8 -t WINDOWS-1251 > "$tmp" || fail "conversion to Windows-1251 failed"

# The result must come back to exactly the source.
iconv -f WINDOWS-1251 -t UTF-8 "$tmp" | tr -d '\r' | cmp -s - "$src" || fail "round trip differs from $src"
lines=$(wc -l < "$tmp")
crlf=$(LC_ALL=C grep -c "$(printf '\r')\$" "$tmp")
[ "$lines" -eq "$crlf" ] || fail "not every line ends with CR LF"

mv "$tmp" "$out"
echo "build.sh: wrote $out ($lines lines, topics 1-18)"
