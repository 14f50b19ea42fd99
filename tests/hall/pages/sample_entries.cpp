#include "tests/hall/pages/sample_entries.h"

#include <stdexcept>

#include "storage/journal_history.h"
#include "simulator/finished_game.h"

namespace tg::hall::test {

RankedEntry SampleEntry(std::int64_t id, std::int64_t place, const std::string& city, std::int32_t score) {
    RankedEntry ranked;
    ranked.Place = place;
    HallEntry& e = ranked.Entry;
    e.Id = id;
    e.CityName = city;
    e.Score = score;
    e.Stage = 2;
    e.StageYears = {1908, 1931, 0};
    e.TotalPopulation = 3'456'789;
    e.TotalScience = 234'567;
    e.TotalCulture = 34'567;
    e.TotalSport = 4'567;
    e.TotalMedicine = 567;
    e.CrimeMonths = 17;
    e.NobelCount = 3;
    e.OlympicCount = 4;
    e.EpidemicCount = 5;
    e.TerrorCount = 6;
    e.EscapeCount = 7;
    e.PlayMinutes = 95;
    e.SaveCount = 2;
    e.Months = 1500;
    e.GameDigest = "0123abcd";
    e.AcceptedAt = 1'766'144'232;  // 19.12.2025 11:37:12 UTC
    return ranked;
}

const ChronicleHistory& ScriptCityHistory() {
    static const ChronicleHistory history = [] {
        const auto game = simtool::PlayFinishedGame(ScriptCity, 1);
        if (!game) throw std::runtime_error("the sample game did not finish");
        ChronicleHistory h;
        const journal::ReplayOutcome outcome = journal::ReplayIntoHistory(game->Journal, h);
        (void)outcome;
        if (h.Months().empty()) throw std::runtime_error("the sample game's journal replays to nothing");
        return h;
    }();
    return history;
}

}  // namespace tg::hall::test
