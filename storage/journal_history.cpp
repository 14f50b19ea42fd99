/*
 * Rebuilds a chronicle by replaying a journal: an observer passed to the replay turns each
 * callback into a call on the caller's history, and the replay's outcome is returned unchanged.
 */
#include "storage/journal_history.h"

namespace tg::journal {

namespace {

class HistoryObserver final : public ReplayObserver {
public:
    explicit HistoryObserver(ChronicleHistory& history) : history_(history) {}
    void Started(const StartLine& start) override { history_.Start(start.State); }
    void Month(const ReplayedMonth& month) override { history_.AddMonth(month.City, month.Messages); }
    // A load uses the same call as the starting state, with the loaded city.
    void Loaded(const LoadLine&, const TSity& city) override { history_.Start(city); }

private:
    ChronicleHistory& history_;
};

}  // namespace

ReplayOutcome ReplayIntoHistory(const Journal& journal, ChronicleHistory& history) {
    HistoryObserver observer(history);
    return ReplayJournal(journal, observer);
}

ReplayOutcome ReplayIntoHistory(std::string_view journalBytes, ChronicleHistory& history) {
    return ReplayIntoHistory(ParseJournal(InflateJournal(journalBytes)), history);
}

}  // namespace tg::journal
