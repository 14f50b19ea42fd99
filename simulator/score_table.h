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

// Enters the score as the end of a game in the windows does, under the same
// lock: into the table file `table`, which the boxes name as it was given,
// or, when none is named, into a fresh empty table in a temporary folder
// that is thrown away: then the same seed gives the same draws whatever
// tables lie about. Boxes go to `host`. Returns false when the table could
// not be locked, read, kept or written, or the temporary folder not made
// (told on `err` or through a box); the score is then not in the table.
bool EnterScoreIntoTable(const std::optional<std::string>& table, std::int32_t score, std::string_view cityName,
                         RandomSource& rng, GameHost& host, std::ostream& err);

}  // namespace tg::simtool
