/*
 * Enters a finished game's score either into the table file named by the caller or into a
 * throw-away one.
 */
#include "simulator/score_table.h"

#include "storage/high_scores.h"
#include "simulator/temporary_folder.h"

namespace tg::simtool {

bool EnterScoreIntoTable(const std::optional<std::string>& table, std::int32_t score, std::string_view cityName,
                         RandomSource& rng, GameHost& host, std::ostream& err) {
    HighScoreTable rows;
    if (table) return !EnterScoreAtGameEnd(rows, score, cityName, rng, host, {*table, *table}).Failed();
    // The folder lives until this function returns, so the table is read and written before it
    // disappears.
    TemporaryFolder folder("tikhograd-sim-");
    if (!folder.Made()) {
        err << "tikhograd-sim: the high-score table: " << folder.Problem() << '\n';
        return false;
    }
    const std::filesystem::path fresh = folder.Path() / high_scores::FileName;
    return !EnterScoreAtGameEnd(rows, score, cityName, rng, host, {fresh, fresh.string()}).Failed();
}

}  // namespace tg::simtool
