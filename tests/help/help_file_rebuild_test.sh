#!/bin/sh
# The shipped help file must be exactly what its source builds: rebuild it
# into a scratch folder and compare byte for byte.
# Usage: help_file_rebuild_test.sh SOURCE_TREE
set -eu
tree=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sh "$tree/assets/help/build.sh" "$tmp" >/dev/null
if ! cmp "$tmp/DinamikHelp.txt" "$tree/assets/help/DinamikHelp.txt"; then
    echo "assets/help/DinamikHelp.txt differs from its source: run sh assets/help/build.sh" >&2
    exit 1
fi
echo "assets/help/DinamikHelp.txt rebuilds byte for byte"
