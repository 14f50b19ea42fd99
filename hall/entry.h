// One entry of the hall of fame: what a proven submission shows in the table
// and on its page. The figures are the record file's, after the replay of the
// journal has confirmed them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tg::hall {

struct HallEntry {
    std::int64_t Id = 0;   // given by the store
    std::string CityName;  // UTF-8
    std::int32_t Score = 0;
    std::uint8_t Stage = 0;                    // 0..3: the stages reached
    std::array<std::int32_t, 3> StageYears{};  // Stage1Year..Stage3Year (0: not reached)
    // The record file's Tally.
    std::int32_t TotalPopulation = 0, TotalScience = 0, TotalCulture = 0, TotalSport = 0, TotalMedicine = 0;
    std::int32_t CrimeMonths = 0;
    std::int32_t NobelCount = 0, OlympicCount = 0, EpidemicCount = 0, TerrorCount = 0, EscapeCount = 0;
    // The record file's Chronicle (besides the stage years).
    std::int32_t PlayMinutes = 0, SaveCount = 0;
    std::int64_t Months = 0;    // month steps the replay played
    std::string GameDigest;     // identifies the game: the same game twice is refused (hex)
    std::int64_t AcceptedAt = 0;  // Unix time (UTC seconds) the hall accepted it
};

// An entry with its place in the table by score (1 = the best; of equal
// scores the lower id, the earlier accepted, stands higher).
struct RankedEntry {
    std::int64_t Place = 0;
    HallEntry Entry;
};

enum class EntryOrder { ByScore, ByDate };  // ByDate: the newest first

}  // namespace tg::hall
