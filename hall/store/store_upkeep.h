// The work a newer schema asks of the entries stored before it: each one's
// page chronicle (its journal replayed once, so that no view replays it)
// and its identity of the new form (GameDigestOf). Done when the server
// starts, before it takes submissions, so that of two old entries that turn
// out to be one play the earlier is the one that keeps the identity.
//
// Of such a pair neither is deleted: the later keeps the identity it was
// accepted under (unique, and of the old form, so no new submission can
// ever match it) and is marked the copy of the earlier, whose address its
// page shows. The table keeps both until an operator decides.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "hall/store/entry_store.h"

namespace tg::hall {

struct UpkeepSummary {
    std::int64_t Entries = 0;  // brought up to date
    std::int64_t Copies = 0;   // found to be the same play as another entry
};

// Brings every stale entry up to date, replaying on `threads` threads;
// `log` gets a line when it begins, its progress every few seconds, each
// copy found and the end. Throws StoreError.
UpkeepSummary UpkeepStoredEntries(EntryStore& store, int threads, const std::function<void(const std::string&)>& log);

}  // namespace tg::hall
