// One entry of the hall of fame: what a proven submission shows in the table
// and on its page. The figures are the record file's, after the replay of the
// journal has confirmed them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tg::hall {

// How much of a score was luck: the game's own inputs played again under
// other fortunes (fresh seeds). Measured off the request path, after the
// game is accepted; until then the pages say «считается».
struct EntryLuck {
    int Fortunes = 0;  // how many were played; 0: not measured yet; -1: it could not be measured
    int Percentile = 0;            // «удача»: 0..100, where the real score stands among the other fortunes' scores
    std::int32_t MedianScore = 0;  // «оценка без удачи»: their median score
    bool Measured() const { return Fortunes > 0; }
};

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
    // The earlier entry this one turned out to copy when the hall came to
    // tell games by their play (0: none). Both stay; see the store's upkeep.
    std::int64_t CopyOf = 0;
    EntryLuck Luck;  // measured after the entry is accepted
};

// An entry with its place in the table by score (1 = the best; of equal
// scores the lower id, the earlier accepted, stands higher).
struct RankedEntry {
    std::int64_t Place = 0;
    HallEntry Entry;
};

// ByDate: the newest first. ByLuck: the luckiest first («удача», then the
// score); ByMedian: the best score without luck first. Entries whose luck is
// not measured yet stand after all the others in both.
enum class EntryOrder { ByScore, ByDate, ByLuck, ByMedian };

}  // namespace tg::hall
