// Synthetic entries for the hall's benchmarks: a store filled with as many as
// a busy hall holds, without replaying a game for each.
#pragma once

#include <cstdint>
#include <string>

#include "hall/entry.h"
#include "hall/store/entry_store.h"

namespace tg::hall::bench {

// Scores spread with many ties (as real ones have), a name and a digest of
// its own, accepted a minute after the one before.
HallEntry SyntheticEntry(std::int64_t n);

// Fills an empty store with entries 0..count-1 from `threads` writers at
// once (each a connection of its own; every insert is one transaction, the
// interface has no batch) and says how fast on stderr; exits on a failure.
void FillStore(const std::string& address, std::int64_t count, int threads);

// Stores one finished game as the hall stores an accepted one (with the
// chronicle its page draws), once: a store that has it already gives its id.
// Says the size of the kept chronicle on stderr; exits on a failure.
std::int64_t AddFinishedGame(EntryStore& store);

}  // namespace tg::hall::bench
