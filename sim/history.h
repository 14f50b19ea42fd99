// The game screen's graphs: twelve months of each of ten values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/cells.h"

namespace tg {

using HistorySeries = Cells<std::int32_t, 12>;

// The ten graphs of the game screen, in series order.
enum HistoryIndex : std::size_t {
    HistPopulation, HistUrban, HistCrime, HistPolice, HistScience,
    HistSport, HistMedicine, HistCulture, HistCorruption, HistFood,
    HistoryCount
};

}  // namespace tg
