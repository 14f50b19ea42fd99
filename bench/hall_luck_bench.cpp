// The cost of a game's luck: its 1,501 months played again under 100 other
// fortunes, as the hall's queue does once for every accepted game. Run with
//   hall_luck_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
// for medians of interleaved rounds and their spread.
#include <benchmark/benchmark.h>

#include <optional>
#include <stdexcept>

#include "hall/check/game_digest.h"
#include "hall/luck/luck_figures.h"
#include "storage/journal_file.h"
#include "simulator/finished_game.h"

namespace {

using namespace tg;

struct Game {
    journal::Journal Journal;
    std::int32_t Score = 0;
    std::string Identity;
};

Game Parsed(const std::optional<simtool::FinishedGame>& game) {
    if (!game) throw std::runtime_error("the bench's game does not finish");
    Game g{journal::ParseJournal(journal::InflateJournal(game->Journal)), game->Score, {}};
    g.Identity = hall::GameDigestOf(g.Journal);
    return g;
}

// Reports the month steps of the 100 fortunes ("months") and the time per
// step ("per_month", in seconds): most fortunes of the thrifty policy are
// dismissed before 2025.
Game Finished(std::uint32_t seed, bool autoSave) {
    return Parsed(simtool::PlayFinishedGame("Иван-град", seed, autoSave));
}

void Luck(benchmark::State& state, const Game& game) {
    std::int64_t months = 0;
    for (auto _ : state) {
        const auto luck = hall::MeasureLuck(game.Journal, game.Score, game.Identity, 100);
        if (!luck) {
            state.SkipWithError("no figures");
            break;
        }
        months = luck->MonthsPlayed;
        benchmark::DoNotOptimize(luck);
    }
    state.counters["months"] = static_cast<double>(months);
    state.counters["per_month"] = benchmark::Counter(static_cast<double>(months) * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LuckOf100Fortunes(benchmark::State& state) {
    static const Game game = Finished(1, false);
    Luck(state, game);
}
BENCHMARK(BM_LuckOf100Fortunes)->Unit(benchmark::kMillisecond);

// The autosave on: 125 Januaries that count a save and reseed.
void BM_LuckOf100FortunesWithAutosaves(benchmark::State& state) {
    static const Game game = Finished(2, true);
    Luck(state, game);
}
BENCHMARK(BM_LuckOf100FortunesWithAutosaves)->Unit(benchmark::kMillisecond);

// A policy under which nearly every fortune lives to 2025: the whole 150,100
// month steps.
void BM_LuckOf100FortunesOfWholeGames(benchmark::State& state) {
    static const Game game = Parsed(simtool::PlayFinishedGameWithPolicy(
        "Иван-град", 1, {"6", "8", "7", "8", "5", "6", "3", "6", "4", "12", "1", "4", "3", "12", "3", "1", "2"}));
    Luck(state, game);
}
BENCHMARK(BM_LuckOf100FortunesOfWholeGames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
