/*
 * Makes hall entries by arithmetic on a number, so that a large store can be filled without
 * playing games. Several writer threads draw the numbers from one shared counter and insert an
 * entry for each. A single real game is played and stored separately, with its journal and
 * chronicle, on top of an entry made the same way. Failures end the process, as a half-filled
 * store would spoil a benchmark.
 */
#include "bench/hall_bench_entries.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "hall/pages/game_chronicle.h"
#include "hall/store/entry_store.h"
#include "storage/journal_history.h"
#include "simulator/finished_game.h"

namespace tg::hall::bench {

HallEntry SyntheticEntry(std::int64_t n) {
    HallEntry entry;
    // Unsigned arithmetic wraps, so n = -1 is valid too. For n = 1 this gives 427799, hence score
    // 7799, stage 3 and 629 minutes of play.
    const std::uint64_t mixed = static_cast<std::uint64_t>(n) * 2654435761u % 1000003u;
    entry.CityName = "Город-" + std::to_string(n);
    entry.Score = static_cast<std::int32_t>(mixed % 20000);
    entry.Stage = static_cast<std::uint8_t>(mixed % 4);
    // A stage not yet reached has year 0, so the years agree with Stage.
    entry.StageYears = {1930, entry.Stage >= 2 ? 1970 : 0, entry.Stage >= 3 ? 2010 : 0};
    entry.TotalPopulation = static_cast<std::int32_t>(mixed % 90000);
    entry.TotalScience = static_cast<std::int32_t>(mixed % 5000);
    entry.PlayMinutes = 30 + static_cast<std::int32_t>(mixed % 600);
    entry.Months = 1500;
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(n) * 0x9E3779B97F4A7C15ull);
    // The hexadecimal part is always 16 characters wide, so the number after it keeps any two
    // digests apart.
    entry.GameDigest = std::string(digest) + std::to_string(n);
    entry.AcceptedAt = 1'700'000'000 + n * 60;
    return entry;
}

void FillStore(const std::string& address, std::int64_t count, int threads) {
    std::atomic<std::int64_t> next{0};
    std::atomic<bool> failed{false};
    const auto start = std::chrono::steady_clock::now();
    auto writer = [&] {
        try {
            auto store = OpenStore(address);
            // next++ hands each number to exactly one writer; a failure in one writer stops the
            // others before their next insert.
            for (std::int64_t n = next++; n < count && !failed; n = next++)
                store->Insert(SyntheticEntry(n), "record of " + std::to_string(n), "journal");
        } catch (const StoreError& failure) {
            std::fprintf(stderr, "hall bench: %s\n", failure.what());
            failed = true;
        }
    };
    std::vector<std::thread> writers;
    for (int i = 0; i < threads; ++i) writers.emplace_back(writer);
    for (std::thread& w : writers) w.join();
    // Checked after the joins, so no writer is still inserting when the process exits.
    if (failed) std::exit(1);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "hall bench: %lld entries inserted into %s in %.1f s (%.0f/s, %d writers)\n",
                 static_cast<long long>(count), AddressForLog(address).c_str(), seconds,
                 static_cast<double>(count) / seconds, threads);
}

std::int64_t AddFinishedGame(EntryStore& store) {
    const auto game = simtool::PlayFinishedGame("Эталон", 1);
    if (!game) {
        std::fprintf(stderr, "hall bench: the sample game did not finish\n");
        std::exit(1);
    }
    ChronicleHistory history;
    journal::ReplayIntoHistory(game->Journal, history);
    const std::string chronicle = EncodeChronicle(history);
    // -1 lies outside the numbers FillStore uses, and the fixed digest below replaces the computed
    // one, so each call offers the same game.
    HallEntry entry = SyntheticEntry(-1);
    entry.CityName = game->CityName;
    entry.Score = game->Score;
    entry.GameDigest = "bench-finished-game";
    std::fprintf(stderr, "hall bench: a game's kept chronicle: %zu bytes (its journal: %zu)\n", chronicle.size(),
                 game->Journal.size());
    return store.Insert(entry, game->RecordFile, game->Journal, chronicle).Id;
}

}  // namespace tg::hall::bench
