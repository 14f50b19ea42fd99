// A cheat's game: each month the clock's reading chosen among a few by what
// the month gives, the journal written as the game writes it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "sim/policy_inputs.h"

#include "simulator/finished_game.h"

namespace tg::test {

// Taxes and funding under which a city lives to 2025 for most fortunes and
// its score hangs much on them.
inline constexpr std::array<std::string_view, SpinFieldCount> ProsperousPolicy = {
    "6", "8", "7", "8", "5", "6", "3", "6", "4", "12", "1", "4", "3", "12", "3", "1", "2",
};

// The prosperous game, each month's reading the best of `candidates`
// readings: of a month whose draws (and the next month's, which go on from
// its generator) change the city, the one whose city, played on five years
// along a few futures, would score best on average if the game ended there.
std::optional<simtool::FinishedGame> PlayWithChosenReadings(const std::string& cityName, int candidates = 30);

}  // namespace tg::test
