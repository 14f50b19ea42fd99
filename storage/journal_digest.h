// Which fingerprint a journal line holds. The first format took the state's
// JSON digest everywhere; from the second on, what a month line holds (its
// own state and its autosave's) is the compact digest, written every month at
// a tenth of the cost. Start, save and load lines keep the JSON digest in
// every format.
#pragma once

#include <string>

#include "sim/city_state.h"

namespace tg::journal {

// The first format, still read and checked as it was written.
inline constexpr int FirstFormat = 1;

std::string MonthDigest(int format, const TSity& city);

}  // namespace tg::journal
