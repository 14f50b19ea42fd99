// The finished games the hall's load test sends: made once by the month step
// on every core and kept in a folder, so that a second run only reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tg::bench {

struct LoadGame {
    std::uint32_t Seed = 0;
    std::string CityName;  // UTF-8, different for every game
    std::int32_t Score = 0;
    std::filesystem::path RecordPath, JournalPath;
    std::string Identity;  // the hall's identity of the play: different for every game
};

// The city a seed's game is named after: each game its own name, so that a
// game is found in the hall by its name alone.
std::string LoadCityName(std::uint32_t seed);

// `count` finished games, each a play of its own, in `folder` (made there when missing; a
// folder holding fewer is extended). Empty with `error` set when the folder
// cannot be used.
std::vector<LoadGame> PrepareLoadGames(const std::filesystem::path& folder, std::size_t count, std::string& error);

// A whole file's bytes; false when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

}  // namespace tg::bench
