// Timings of saving and loading: the file image in memory, and the whole
// save or load through the disk (the save includes its fsync).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "sim/quiet_host.h"
#include "storage/high_scores.h"
#include "storage/saved_game.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace tg;

// The list is filled once, on the first call, and shared from then on. LateCity calls this before
// the timed loops that use it, so filling the names stays out of their figures.
const EnterpriseNameList& Names() {
    static const EnterpriseNameList names = [] {
        EnterpriseNameList n;
        FillEnterpriseNames(n, NameFill::BeforeLoad);
        return n;
    }();
    return names;
}

// A late game with four enterprises: the longest save there is.
TSity LateCity() {
    TSity c;
    c.Year = 2003; c.Month = 7; c.Finance = 250000; c.Population = 980000; c.Food = 1200000;
    c.Urban = 700000; c.Housing = 720000; c.EpidemicLength = 30; c.EscapeLength = 12; c.Stage = 3;
    c.ScienceFast = 51234.75; c.ScienceLong = 80321.5; c.Crime = 12.25; c.SportLevel = 300.5;
    // Cells count from 1 here: cell 1 gets 100.5 and cell 25 gets 2512.5.
    for (std::size_t cell = 1; cell <= 25; ++cell) c.ScienceLongPipe[cell] = 100.5 * cell;
    c.NextEnterprise = 14; c.EnterpriseCount = 4;
    // Takes names 10 to 13, so NextEnterprise is 14; EnterpriseCount has to match the four entries
    // added here.
    for (std::size_t j = 0; j < 4; ++j) c.Enterprises.push_back({Names()[10 + j], 5000, 1990, 20});
    c.CityName = "Иван-град";
    for (auto& series : c.History) series.Fill(12345);
    return c;
}

// City and generator are made before the loop, which leaves the encoding alone to be timed.
void EncodeSave(benchmark::State& state) {
    const TSity city = LateCity();
    Generator rng(SystemTimeOfDayMs, 1);
    for (auto _ : state) benchmark::DoNotOptimize(EncodeSavedGame(city, rng));
}
BENCHMARK(EncodeSave);

// One image, encoded beforehand, is decoded on every pass into the same city object.
void DecodeSave(benchmark::State& state) {
    Generator rng(SystemTimeOfDayMs, 1);
    const std::string file = EncodeSavedGame(LateCity(), rng);
    TSity city;
    for (auto _ : state) benchmark::DoNotOptimize(DecodeSavedGame(file, Names(), city));
}
BENCHMARK(DecodeSave);

void SaveGameToDisk(benchmark::State& state) {
    const tg::test::TempFolder folder("tg-bench-");
    const std::filesystem::path& dir = folder.Path();
    TSity city = LateCity();
    Generator rng;
    // Every pass saves under one name in one folder, so passes after the first find that game
    // already saved.
    for (auto _ : state) benchmark::DoNotOptimize(SaveGame(city, rng, dir, "Игра"));
}
BENCHMARK(SaveGameToDisk)->Unit(benchmark::kMicrosecond);

void LoadGameFromDisk(benchmark::State& state) {
    const tg::test::TempFolder folder("tg-bench-");
    const std::filesystem::path& dir = folder.Path();
    TSity city = LateCity();
    Generator rng;
    // Must come before the loop, which reads this file back: the save takes the bare name, the
    // load the name with its .tgr ending.
    SaveGame(city, rng, dir, "Игра");
    QuietHost host;
    for (auto _ : state) benchmark::DoNotOptimize(LoadGame(city, Names(), host, dir, "Игра.tgr"));
}
BENCHMARK(LoadGameFromDisk)->Unit(benchmark::kMicrosecond);

void HighScoresRoundTrip(benchmark::State& state) {
    HighScoreTable table{};
    // Scores go in rising, 0 to 6000, so each beats those entered before it.
    for (std::int32_t r = 0; r < 7; ++r) InsertScore(table, 1000 * r, "Иван-град");
    Generator rng(SystemTimeOfDayMs, 1);
    HighScoreTable read;
    // Encoding and decoding are timed together as one figure.
    for (auto _ : state) benchmark::DoNotOptimize(DecodeHighScores(EncodeHighScores(table, rng), read));
}
BENCHMARK(HighScoresRoundTrip);

}  // namespace
