// The chronicle of a journal: the history its replay passes through, month
// by month, the loads of saved games included.
#pragma once

#include <string_view>

#include "storage/chronicle_history.h"
#include "storage/journal_file.h"
#include "storage/journal_replay.h"

namespace tg::journal {

// Replays `journal` into `history`; the history holds every month that
// agreed, also when a later one does not (the outcome says where).
ReplayOutcome ReplayIntoHistory(const Journal& journal, ChronicleHistory& history);

// The same from a journal's bytes (the game's own, held in memory).
ReplayOutcome ReplayIntoHistory(std::string_view journalBytes, ChronicleHistory& history);

}  // namespace tg::journal
