// Speed of the month step and of a whole headless game.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <streambuf>

#include "sim/month_step.h"
#include "sim/new_game.h"
#include "sim/quiet_host.h"
#include "storage/game_options.h"
#include "tests/support/temp_folder.h"
#include "simulator/sim_run.h"

namespace {

using namespace tg;

// A thrifty policy that lives through all 125 years.
constexpr std::array<int, 17> Thrifty = {4, 6, 5, 6, 3, 4, 1, 5, 3, 12, 0, 3, 0, 12, 2, 0, 2};

struct Game {
    TSity City;
    EnterpriseNameList Names;
    GameOptions Options;
    QuietHost Host;
    Generator Rng{SteppingClock(0, 1000), 1};
    PolicyFields Fields{City};
    GameContext Context{City, Fields, Names, Options.AutoSaveOn, Host, Rng};
    Game() {
        City.CityName = "Иван-град";
        InitNewGame(City, Names, Fields);
        for (int f = 1; f <= SpinFieldCount; ++f) Fields.Field(f).SetValue(Thrifty[f - 1]);
    }
};

void BM_MonthStep(benchmark::State& state) {
    auto game = std::make_unique<Game>();
    int months = 0;
    for (auto _ : state) {
        if (++months > 1500) {
            state.PauseTiming();
            game = std::make_unique<Game>();
            months = 1;
            state.ResumeTiming();
        }
        MonthStep(game->Context);
        benchmark::DoNotOptimize(game->City.Population);
    }
}
BENCHMARK(BM_MonthStep);

void BM_WholeGameWithoutOutput(benchmark::State& state) {
    for (auto _ : state) {
        Game game;
        for (int month = 0; month < 1501; ++month) MonthStep(game.Context);
        benchmark::DoNotOptimize(game.City.Tally);
    }
}
BENCHMARK(BM_WholeGameWithoutOutput)->Unit(benchmark::kMillisecond);

struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// A whole game as `tikhograd-sim --seed 1 --policy thrifty.txt --output WHAT`
// runs it, into a stream that drops the bytes (the score goes into a fresh
// temporary table, as by default). It runs in an empty folder: the run's
// look for stale temporary files reads the working folder whole.
void WholeSimulatorRun(benchmark::State& state, simtool::SimOptions::Output lines) {
    simtool::SimOptions options;
    options.Seed = 1;
    options.Lines = lines;
    simtool::PolicyLine line;
    for (std::size_t i = 0; i < line.size(); ++i) line[i] = std::to_string(Thrifty[i]);
    options.Policy = {line};
    NullBuffer buffer;
    std::ostream out(&buffer);
    const auto home = std::filesystem::current_path();
    const tg::test::TempFolder folder("tikhograd-bench-");
    std::filesystem::current_path(folder.Path());
    for (auto _ : state) simtool::RunSimulation(options, out, out);
    std::filesystem::current_path(home);
}
void BM_WholeSimulatorRunWithJson(benchmark::State& state) {
    WholeSimulatorRun(state, simtool::SimOptions::Output::Full);
}
void BM_WholeSimulatorRunSummary(benchmark::State& state) {
    WholeSimulatorRun(state, simtool::SimOptions::Output::Summary);
}
void BM_WholeSimulatorRunEndOnly(benchmark::State& state) {
    WholeSimulatorRun(state, simtool::SimOptions::Output::End);
}
BENCHMARK(BM_WholeSimulatorRunWithJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSimulatorRunSummary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeSimulatorRunEndOnly)->Unit(benchmark::kMillisecond);

}  // namespace
