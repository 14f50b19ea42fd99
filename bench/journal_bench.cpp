// What the journal costs a game: a month step with and without it, the size
// of a whole game's journal, and a whole replay.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "sim/month_step.h"
#include "sim/new_game.h"
#include "sim/quiet_host.h"
#include "storage/game_journal.h"
#include "storage/game_options.h"
#include "storage/journal_digest.h"
#include "storage/state_digest.h"
#include "storage/journal_lines.h"
#include "storage/journal_replay.h"
#include "storage/atomic_file.h"
#include "storage/journal_file.h"
#include "storage/save_with_journal.h"
#include "storage/saved_game.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace tg;

// A thrifty policy that lives through all 125 years.
constexpr std::array<int, 17> Thrifty = {4, 6, 5, 6, 3, 4, 1, 5, 3, 12, 0, 3, 0, 12, 2, 0, 2};

// A folder of its own for the journal and the autosave, removed at exit.
const std::filesystem::path& Folder() {
    static const tg::test::TempFolder folder("journal-bench-");
    return folder.Path();
}

// Autosaves in January and tells the journal of it and of the end, as the
// game window does (the end's files are left out: they are not the journal's).
class JournalHost final : public QuietHost {
public:
    JournalHost(TSity& city, GameJournal& journal) : city_(city), journal_(journal) {}
    void AutoSave() override {
        const SaveWithJournal saved = AutoSaveGameWithJournal(city_, journal_, Folder());
        if (!saved.Save || !saved.Copy) std::abort();
    }
    void FinishGame(std::int32_t score) override {
        Score = score;
        journal_.FinishBegins();
        journal_.FinishEnds();
    }
    std::optional<std::int32_t> Score;

private:
    TSity& city_;
    GameJournal& journal_;
};

struct Game {
    TSity City;
    EnterpriseNameList Names;
    GameOptions Options;
    Generator Rng{SteppingClock(0, 1000), 1};
    GameJournal Journal{Rng, "journal_bench"};
    JournalHost Host{City, Journal};
    PolicyFields Fields{City};
    GameContext Context;
    // With `journal`, months go through the journal's source; otherwise
    // straight to the generator, as a game without a journal would.
    explicit Game(bool journal, std::uint8_t autoSave = 0)
        : Context{City, Fields, Names, Options.AutoSaveOn, Host, journal ? Journal.Source() : Rng} {
        Options.AutoSaveOn = autoSave;
        City.CityName = "Иван-град";
        InitNewGame(City, Names, Fields);
        for (int f = 1; f <= SpinFieldCount; ++f) Fields.Field(f).SetValue(Thrifty[f - 1]);
        if (journal && !Journal.StartNewGame(Folder() / "Journal.tgj", City)) std::abort();
    }
    void JournaledMonth() {
        Journal.BeginMonth(Fields, Options.AutoSaveOn, City);
        MonthStep(Context);
        if (!Journal.EndMonth(City)) std::abort();
    }
};

// Months of one game in turn; a new game before the old one could end.
template <bool WithJournal>
void BM_Month(benchmark::State& state) {
    auto game = std::make_unique<Game>(WithJournal);
    int months = 0;
    for (auto _ : state) {
        if (++months > 1500) {
            state.PauseTiming();
            // The old game lets go of its journal (and the lock beside it) first.
            game.reset();
            game = std::make_unique<Game>(WithJournal);
            months = 1;
            state.ResumeTiming();
        }
        if constexpr (WithJournal) game->JournaledMonth();
        else MonthStep(game->Context);
        benchmark::DoNotOptimize(game->City.Population);
    }
}
BENCHMARK(BM_Month<false>)->Name("BM_MonthStepAlone");
BENCHMARK(BM_Month<true>)->Name("BM_MonthStepWithJournal");

// A whole game played through, with the autosave on, to its end line.
std::unique_ptr<Game> WholeGame() {
    auto game = std::make_unique<Game>(true, 1);
    for (int month = 0; month < 1501 && !game->Host.Score; ++month) game->JournaledMonth();
    if (!game->Host.Score || !game->Journal.Ended(journal::GameEnd::Finished, game->Host.Score)) std::abort();
    return game;
}

// The same game without a journal, the autosave on all the same: the
// difference is what the journal costs a whole game, its copies beside the
// autosave included.
void BM_WholeGameWithoutJournal(benchmark::State& state) {
    for (auto _ : state) {
        Game game(false, 1);
        for (int month = 0; month < 1501 && !game.Host.Score; ++month) MonthStep(game.Context);
        if (!game.Host.Score) std::abort();
    }
}
BENCHMARK(BM_WholeGameWithoutJournal)->Unit(benchmark::kMillisecond);

void BM_WholeGameWithJournal(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) bytes = WholeGame()->Journal.Bytes().size();
    state.counters["journal_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WholeGameWithJournal)->Unit(benchmark::kMillisecond);

// The journal's part of a January at the end of a game: the copy of the
// journal so far (about 150 KB) written beside AutoSave.tgr.
void BM_CopyBesideTheLastAutoSave(benchmark::State& state) {
    auto game = std::make_unique<Game>(true, 1);
    for (int month = 0; month < 1500; ++month) game->JournaledMonth();
    const std::filesystem::path save = Folder() / "AutoSave.tgr";
    game->Journal.MarkAutoSave(game->City, true);
    for (auto _ : state)
        if (!WriteFileAtomically(journal::JournalBeside(save), *game->Journal.CopyForAutoSave(), Flush::ToDisk))
            std::abort();
    state.counters["journal_bytes"] = static_cast<double>(game->Journal.Bytes().size());
}
BENCHMARK(BM_CopyBesideTheLastAutoSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The whole game's journal from its bytes: inflated, parsed, replayed.
void BM_ReplayWholeGame(benchmark::State& state) {
    const std::string bytes = WholeGame()->Journal.Bytes();
    journal::ReplayObserver quiet;
    for (auto _ : state) {
        const journal::ReplayOutcome outcome =
            journal::ReplayJournal(journal::ParseJournal(journal::InflateJournal(bytes)), quiet);
        if (!outcome.Outcome || outcome.Months != 1501) std::abort();
    }
    state.counters["journal_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReplayWholeGame)->Unit(benchmark::kMillisecond);

// The same in its three parts: inflating, reading the lines, replaying them.
void BM_InflateWholeGame(benchmark::State& state) {
    const std::string bytes = WholeGame()->Journal.Bytes();
    for (auto _ : state) benchmark::DoNotOptimize(journal::InflateJournal(bytes).Lines.size());
}
BENCHMARK(BM_InflateWholeGame)->Unit(benchmark::kMicrosecond);

void BM_ReadLinesOfWholeGame(benchmark::State& state) {
    const journal::JournalText text = journal::InflateJournal(WholeGame()->Journal.Bytes());
    for (auto _ : state) benchmark::DoNotOptimize(journal::ParseJournal(text).Lines.size());
}
BENCHMARK(BM_ReadLinesOfWholeGame)->Unit(benchmark::kMicrosecond);

void BM_ReplayReadWholeGame(benchmark::State& state) {
    const journal::Journal journal = journal::ParseJournal(journal::InflateJournal(WholeGame()->Journal.Bytes()));
    journal::ReplayObserver quiet;
    for (auto _ : state)
        if (!journal::ReplayJournal(journal, quiet).Outcome) std::abort();
}
BENCHMARK(BM_ReplayReadWholeGame)->Unit(benchmark::kMicrosecond);

// What the journal adds to a month, in its parts: the state's digest and the
// line's text (the rest is deflating the line and writing it).
void BM_MonthDigest(benchmark::State& state) {
    auto game = std::make_unique<Game>(false);
    for (int month = 0; month < 600; ++month) MonthStep(game->Context);
    for (auto _ : state) benchmark::DoNotOptimize(journal::MonthDigest(journal::FormatVersion, game->City));
}
BENCHMARK(BM_MonthDigest);

void BM_CompactStateAlone(benchmark::State& state) {
    auto game = std::make_unique<Game>(false);
    for (int month = 0; month < 600; ++month) MonthStep(game->Context);
    std::string bytes;
    for (auto _ : state) {
        bytes.clear();
        AppendCompactState(bytes, game->City);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_CompactStateAlone);

void BM_MonthLineText(benchmark::State& state) {
    auto game = std::make_unique<Game>(true);
    for (int month = 0; month < 600; ++month) game->JournaledMonth();
    std::string line;
    for (auto _ : state) {
        line.clear();
        journal::AppendLine(line, game->Journal.Month());
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_MonthLineText);

}  // namespace
