// A cheat's game: each month the clock's reading chosen among a few by what
// the month gives, the journal written as the game writes it.
#pragma once

#include <optional>
#include <string>

#include "tools/finished_game.h"

namespace tg::test {

// The thrifty game, each month's reading the best of `candidates` readings:
// of a month whose draws change the city, the one whose city, played on ten
// years along a few futures, would score best on average if the game ended
// there.
std::optional<simtool::FinishedGame> PlayWithChosenReadings(const std::string& cityName, int candidates = 30);

}  // namespace tg::test
