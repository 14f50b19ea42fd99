#!/bin/sh
# Writes the journal fuzzer's seeds into journal_seeds/ beside this script:
# real journals made by tikhograd-sim (a save-and-load chain, compressed
# and as text; a short game with an autosave that ends in a dismissal, as
# text). Usage: journal_make_seeds.sh TIKHOGRAD_SIM
set -e
sim=$(realpath "$1")
out=$(realpath "$(dirname "$0")")/journal_seeds
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "4 6 5 6 3 4 1 5 3 12 0 3 0 12 2 0 2" > thrifty.txt
echo "0 0 0 0 0 0 20 20 20 20 20 20 20 20 20 20 20" > spendthrift.txt
"$sim" --seed 5 --months 3 --policy thrifty.txt --journal first.tgj --save S > /dev/null
"$sim" --load S.tgr --months 2 --policy thrifty.txt --journal chain.tgj > /dev/null
"$sim" --seed 3 --autosave --policy spendthrift.txt --journal dismissed.tgj > /dev/null
mkdir -p "$out"
cp chain.tgj "$out/chain.tgj"
# A journal still in play has an unfinished gzip member: zcat says so.
zcat chain.tgj > "$out/chain.jsonl" 2> /dev/null || true
zcat dismissed.tgj > "$out/dismissed.jsonl"
