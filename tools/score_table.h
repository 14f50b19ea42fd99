// The high-score table a finished simulator game enters its score into.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "sim/game_host.h"
#include "sim/random.h"

namespace tg::simtool {

// Enters the score as the end of a game in the windows does, into the table
// file `table` or, when none is named, into a fresh empty table that is
// thrown away: then the same seed gives the same draws whatever tables lie
// about. The work is done on a copy in a temporary folder, written back to
// `table` only when the game rewrote it; boxes go to `host`. Returns false
// when a file could not be written (told on `err` or through a box).
bool EnterScoreIntoTable(const std::optional<std::string>& table, std::int32_t score, std::string_view cityName,
                         RandomSource& rng, GameHost& host, std::ostream& err);

}  // namespace tg::simtool
