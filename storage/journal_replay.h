// Plays a journal again through the game's own month step, with the
// journal's draws as the random source, and checks every line against it:
// each draw's range and result (against the game's generator, from the state
// the journal gives for the month and the seeds of its reseeds), that the
// generator goes on from month to month and every reseed is a clock reading,
// each save and load, the autosave a month was cut at, and the state at the
// end. A month's own digest (and an autosave's within the journal) is looked
// at only when one of those disagrees, to name the first month that differs
// (journal_format.h says why that is enough).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/city_state.h"
#include "storage/journal_file.h"
#include "storage/journal_format.h"
#include "storage/outcome.h"

namespace tg::journal {

struct ReplayedMonth {
    const MonthLine& Line;
    const TSity& City;                         // after the step
    const std::vector<std::string>& Messages;  // the boxes the step showed
    const std::vector<std::uint8_t>& Help;     // the help topics it showed
};

// Told of every line as it is replayed and found to agree: a month once a
// state after it (a save, a load, a cut month's autosave, the end) agrees.
class ReplayObserver {
public:
    virtual ~ReplayObserver() = default;
    virtual void Started(const StartLine&) {}
    virtual void Month(const ReplayedMonth&) {}
    virtual void Loaded(const LoadLine&, const TSity&) {}
    virtual void Ended(const EndLine&) {}
    // Asked before each line: false stops the replay there (a caller with a
    // budget of time, say); the outcome is then Stopped.
    virtual bool GoOn() { return true; }
    // True: each month is told as soon as it is replayed, before a later
    // state has proved it; a replay that then disagrees may have told months
    // after the first that differed. For a caller that throws away all it was
    // told when the replay disagrees (it saves holding a copy of every month).
    virtual bool TakesUnprovenMonths() const { return false; }
};

struct ReplayOutcome {
    // Done when every line replayed and agreed. Otherwise the first fault:
    // Differs (a line that differs from the game, or was not reached),
    // PastTheEnd (a line plays on a game that was over: after its end, or
    // from a save made at its end), BrokenChain (a month's generator does not
    // start where the month before left it), ImplausibleSeed (a reseed that
    // no clock gives: not a time of day in milliseconds), Stopped (by the
    // observer; Line the next), or the journal's own fault (BadLine, CutLine,
    // ...). Line: the journal's line (1-based); Month: the month step (0 when
    // the fault is not in a month); Text: both with what differs, for the
    // simulator's error output: "month 57 (9.1904): the state after the step
    // differs from the journal's", "line 3: ...".
    tg::Outcome Outcome;
    std::int64_t Months = 0;  // month steps that agreed
    // The date the month step at fault moved to (beside Outcome.Month, the
    // step's number): 0 when the fault is not in a month or the step was not
    // played.
    std::int32_t FaultYear = 0;
    std::uint8_t FaultMonth = 0;
    // The journal starts from a new game as the game founds one (January
    // 1900, nothing but the name of the player's own).
    bool FromNewGame = false;
    std::optional<EndLine> End;  // the end line, when the journal has one that agreed
    TSity Final;                 // the state after the last line that agreed
};

ReplayOutcome ReplayJournal(const Journal& journal, ReplayObserver& observer);

}  // namespace tg::journal
