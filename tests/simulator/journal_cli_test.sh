#!/bin/sh
# tikhograd-sim's journal from the command line: a run's journal replays to
# the very same output, through a save and a load too; a tampered journal
# exits 4 naming the month, an unreadable one 3, a wrong combination or a
# journal another program writes 2.
# Usage: journal_cli_test.sh TIKHOGRAD_SIM POLICY_FILE (run in a scratch folder)
sim=$1
policy=$2
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

rm -rf journal_cli && mkdir journal_cli && cd journal_cli || exit 1

# A whole game with the autosave and the record file (seed 2 finishes it).
"$sim" --seed 2 --autosave --record --policy "$policy" --journal game.tgj > live.jsonl || fail "the live run"
tail -n 1 live.jsonl | grep -q '"finished"' || fail "the game did not finish: $(tail -n 1 live.jsonl)"
ls *.txt > /dev/null 2>&1 || fail "no record file written"
: > replay.jsonl
before=$(ls)
"$sim" --replay game.tgj > replay.jsonl || fail "the replay of a whole game"
cmp live.jsonl replay.jsonl || fail "the replay prints other lines than the live run"
[ "$(ls)" = "$before" ] || fail "the replay wrote files: $(ls)"
"$sim" --replay AutoSave.tgj > /dev/null || fail "the autosave's journal does not replay"

# Saved after 30 months, loaded again and played 20 more: the second run's
# journal is the first one's followed by its own months.
"$sim" --seed 5 --months 30 --autosave --policy "$policy" --journal first.tgj --save Mid > first.jsonl || fail "run 1"
"$sim" --load Mid.tgr --months 20 --autosave --policy "$policy" --journal second.tgj > second.jsonl || fail "run 2"
"$sim" --replay Mid.tgj | cmp - first.jsonl || fail "the save's journal replays otherwise"
"$sim" --replay second.tgj > chain.jsonl || fail "the chain does not replay"
# Runs that stop before the game's end leave whole gzip streams all the same.
gzip -t first.tgj && gzip -t second.tgj || fail "a run stopped by --months leaves its journal unfinished"
head -n 31 first.jsonl > a
head -n 31 chain.jsonl | cmp - a || fail "the chain's first months differ"
head -n 1 second.jsonl > b
sed -n '32s/^{"load":"Mid.tgr",/{"step":0,/p' chain.jsonl | cmp - b || fail "the chain's load line is not the loaded state"
unstep() { sed 's/^{"step":[0-9]*,/{/'; }
tail -n +33 chain.jsonl | unstep > c
tail -n +2 second.jsonl | unstep | cmp - c || fail "the chain's later months differ from the second run's"

# Tampered journals: the last month's digest, month 7's first input.
zcat game.tgj > game.jsonl || fail "zcat"
for edit in '1502s/"digest":"[0-9a-f]*"}$/"digest":"00000000000000000000000000000000"}/ 1501' \
            '8s/"inputs":\[4,/"inputs":[5,/ 7'; do
    month=${edit##* }
    sed "${edit% *}" game.jsonl > tampered.jsonl
    cmp -s tampered.jsonl game.jsonl && fail "the edit of month $month changed nothing"
    gzip < tampered.jsonl > tampered.tgj
    "$sim" --replay tampered.tgj > out.jsonl 2> err.txt
    status=$?
    [ $status -eq 4 ] || fail "month $month tampered: exit $status"
    grep -q "month $month[^0-9]" err.txt || fail "month $month tampered: $(cat err.txt)"
    [ "$(wc -l < out.jsonl)" -eq "$month" ] || fail "month $month tampered: not the months before it alone printed"
done
head -c 20000 game.tgj > cut.tgj
"$sim" --replay cut.tgj > /dev/null 2> err.txt
[ $? -eq 4 ] && grep -q "month [0-9]" err.txt || fail "a cut journal: $(cat err.txt)"

# Unreadable files exit 3, wrong combinations 2.
"$sim" --replay missing.tgj > /dev/null 2>&1; [ $? -eq 3 ] || fail "a missing journal is not exit 3"
mkdir folder.tgj
"$sim" --replay folder.tgj > /dev/null 2>&1; [ $? -eq 3 ] || fail "a folder is not exit 3"
for other in "--seed 1" "--journal x.tgj" "--load Mid.tgr" "--months 3"; do
    out=$("$sim" --replay game.tgj $other 2> /dev/null)
    [ $? -eq 2 ] && [ -z "$out" ] || fail "--replay with $other is not refused with exit 2"
done

# A journal that cannot be written is told on stderr, and the run exits 1.
"$sim" --months 2 --journal folder.tgj > /dev/null 2> err.txt
[ $? -eq 1 ] && grep -q 'cannot write "folder.tgj"' err.txt || fail "an unwritable journal: $(cat err.txt)"

# A journal another program is writing (here: holding its lock, as a running
# game or simulator does) is refused with exit 2 and left as it is.
cp game.tgj held.tgj
flock held.tgj.lock sh -c '"$0" --months 3 --journal held.tgj > held.jsonl 2> err.txt; echo $? > held.rc' "$sim"
[ "$(cat held.rc)" -eq 2 ] && grep -q 'held.tgj" is being written by another program' err.txt ||
    fail "a journal held by another program: exit $(cat held.rc), $(cat err.txt)"
cmp held.tgj game.tgj || fail "the held journal was changed"
[ -s held.jsonl ] && fail "a month was played on a held journal: $(cat held.jsonl)"

[ $fails -eq 0 ] && echo "all journal checks passed"
exit $fails
