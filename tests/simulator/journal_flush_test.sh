#!/bin/sh
# The journal reaches the disk itself (not only the system's cache) at every
# autosave, at a save and at the end of a game, so that a power cut right
# after them loses neither the save nor its journal. strace shows the calls.
# Usage: journal_flush_test.sh TIKHOGRAD_SIM (run in a scratch folder); exit 77
# (skipped) where this machine does not let strace trace.
sim=$1
strace -f -o /dev/null true 2> /dev/null || { echo "strace cannot trace here"; exit 77; }
rm -rf journal_flush && mkdir journal_flush && cd journal_flush || exit 1
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# Three Januaries with the autosave, then a save: four flushes of the journal.
strace -f -y -e trace=fsync,fdatasync -o trace.txt "$sim" --months 38 --autosave --journal live.tgj --save Mid --output end > /dev/null ||
    fail "the run"
n=$(grep -c 'sync([0-9]*<[^>]*/live.tgj>)' trace.txt)
[ "$n" -ge 4 ] || fail "the journal was flushed $n times, not at each of 3 autosaves and the save"

# A whole game (seed 2 finishes with this policy): its end is flushed too.
strace -f -y -e trace=fsync,fdatasync -o end.txt "$sim" --seed 2 --policy "$2" --journal whole.tgj --output end > /dev/null ||
    fail "the whole game"
grep -q 'sync([0-9]*<[^>]*/whole.tgj>)' end.txt || fail "the end of the game did not flush the journal"

[ $fails -eq 0 ] && echo "the journal is flushed where it must be"
exit $fails
