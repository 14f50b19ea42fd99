// Whole finished games made by the month step, for the hall's tests and
// load test: the record file and the journal a player would send.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tg::simtool {

struct FinishedGame {
    std::string CityName;
    std::int32_t Score = 0;
    std::string RecordFile;  // bytes as the game writes them
    std::string Journal;     // bytes as the game writes them
};

// Plays a new game named `cityName` from January 1900 to its end with a
// policy under which the city lives to 2025, with the generator seeded by
// `seed`; nothing when that game does not finish (died out, dismissed).
// Safe to call from several threads at once; leaves no files behind.
std::optional<FinishedGame> PlayFinishedGame(const std::string& cityName, std::uint32_t seed);

}  // namespace tg::simtool
