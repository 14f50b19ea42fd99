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

// What kind of fault stopped a replay.
enum class ReplayFault {
    None,
    Other,       // a line that differs from the game, does not read, or was not reached
    PastTheEnd,  // a line plays on a game that was over: after its end, or from a save made at its end
    BrokenChain,      // a month's generator does not start where the month before left it
    ImplausibleSeed,  // a reseed that no clock gives: not a time of day in milliseconds
};

struct ReplayOutcome {
    bool Agrees = false;        // every line replayed and agreed
    ReplayFault Kind = ReplayFault::None;
    bool Stopped = false;       // the observer stopped it before its end (Line: the next)
    std::int64_t Months = 0;    // month steps that agreed
    // Where the first difference lies (when !Agrees): the journal's line
    // (1-based), the month step's number and the date it moved to (0 when
    // the fault is not in a month), and what differs.
    std::size_t Line = 0;
    std::int64_t Step = 0;
    std::int32_t Year = 0;
    std::uint8_t Month = 0;
    std::string Problem;
    // The journal starts from a new game as the game founds one (January
    // 1900, nothing but the name of the player's own).
    bool FromNewGame = false;
    std::optional<EndLine> End;  // the end line, when the journal has one that agreed
    TSity Final;                 // the state after the last line that agreed
};

ReplayOutcome ReplayJournal(const Journal& journal, ReplayObserver& observer);

// "month 57 (9.1904): the state after the step differs from the journal's",
// "line 3: ...", for the simulator's error output.
std::string ReplayProblemText(const ReplayOutcome& outcome);

}  // namespace tg::journal
