// The hall's table with 100 000 entries: a page of the store by score, deep
// in the table, by date, and the whole page "/" served by the in-process
// server over loopback. SQLite always (a file kept between runs, named by
// TG_BENCH_HALL_SQLITE, "hall-table-bench.sqlite" by default); PostgreSQL
// when TG_BENCH_POSTGRES_URL names a database on this machine. A database
// that is empty is filled first (that is not timed); one holding exactly the
// 100 000 entries is used as it is.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/hall_load_posting.h"
#include "hall/server/hall_server.h"
#include "hall/store/entry_store.h"

namespace {

using namespace tg::hall;

constexpr std::int64_t EntryCount = 100000;

// A synthetic entry: scores spread with many ties (as real ones have), a
// name and a digest of its own, accepted a minute after the one before.
HallEntry SyntheticEntry(std::int64_t n) {
    HallEntry entry;
    const std::uint64_t mixed = static_cast<std::uint64_t>(n) * 2654435761u % 1000003u;
    entry.CityName = "Город-" + std::to_string(n);
    entry.Score = static_cast<std::int32_t>(mixed % 20000);
    entry.Stage = static_cast<std::uint8_t>(mixed % 4);
    entry.StageYears = {1930, entry.Stage >= 2 ? 1970 : 0, entry.Stage >= 3 ? 2010 : 0};
    entry.TotalPopulation = static_cast<std::int32_t>(mixed % 90000);
    entry.TotalScience = static_cast<std::int32_t>(mixed % 5000);
    entry.PlayMinutes = 30 + static_cast<std::int32_t>(mixed % 600);
    entry.Months = 1500;
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(n) * 0x9E3779B97F4A7C15ull);
    entry.GameDigest = std::string(digest) + std::to_string(n);
    entry.AcceptedAt = 1'700'000'000 + n * 60;
    return entry;
}

// Fills an empty store with `threads` writers at once (each a connection of
// its own); every insert is one transaction, the interface has no batch.
void Fill(const std::string& address, int threads) {
    std::atomic<std::int64_t> next{0};
    std::atomic<bool> failed{false};
    const auto start = std::chrono::steady_clock::now();
    auto writer = [&] {
        try {
            auto store = OpenStore(address);
            for (std::int64_t n = next++; n < EntryCount && !failed; n = next++)
                store->Insert(SyntheticEntry(n), "record of " + std::to_string(n), "journal");
        } catch (const StoreError& failure) {
            std::fprintf(stderr, "hall_table_bench: %s\n", failure.what());
            failed = true;
        }
    };
    std::vector<std::thread> writers;
    for (int i = 0; i < threads; ++i) writers.emplace_back(writer);
    for (std::thread& w : writers) w.join();
    if (failed) std::exit(1);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "hall_table_bench: %lld entries inserted into %s in %.1f s (%.0f/s)\n",
                 static_cast<long long>(EntryCount), AddressForLog(address).c_str(), seconds,
                 static_cast<double>(EntryCount) / seconds);
}

struct Database {
    std::string Kind;
    std::string Address;
    std::unique_ptr<EntryStore> Store;
    std::unique_ptr<HallServer> Server;
};

// The store with its 100 000 entries and a server on it; exits on failure,
// since no figure would mean anything then.
std::unique_ptr<Database> Prepare(std::string kind, std::string address, int fillThreads) {
    auto db = std::make_unique<Database>();
    db->Kind = std::move(kind);
    db->Address = std::move(address);
    try {
        db->Store = OpenStore(db->Address);
        const std::int64_t count = db->Store->Count();
        if (count == 0) Fill(db->Address, fillThreads);
        else if (count != EntryCount) {
            std::fprintf(stderr, "hall_table_bench: %s holds %lld entries, not 0 or %lld: use another\n",
                         AddressForLog(db->Address).c_str(), static_cast<long long>(count),
                         static_cast<long long>(EntryCount));
            std::exit(1);
        }
    } catch (const StoreError& failure) {
        std::fprintf(stderr, "hall_table_bench: %s\n", failure.what());
        std::exit(1);
    }
    HallSettings settings;
    settings.Database = db->Address;
    settings.Port = 0;
    settings.Threads = 4;
    settings.SubmissionsPerMinute = 0;
    db->Server = std::make_unique<HallServer>(settings);
    std::string error;
    if (!db->Server->Start(error)) {
        std::fprintf(stderr, "hall_table_bench: the server does not start: %s\n", error.c_str());
        std::exit(1);
    }
    return db;
}

void PageOfStore(benchmark::State& state, Database* db, EntryOrder order, std::int64_t offset) {
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto page = db->Store->Page(order, offset, 50);
        rows = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    if (rows != 50) state.SkipWithError("the page has not 50 entries");
}

// keepAlive: one connection for every request, as a browser does; otherwise
// a new connection each time (loopback's connect is some 0.05 ms).
void PageOfServer(benchmark::State& state, Database* db, const std::string& path, bool keepAlive) {
    std::unique_ptr<httplib::Client> kept;
    std::size_t bytes = 0;
    for (auto _ : state) {
        if (!kept || !keepAlive) {
            kept = std::make_unique<httplib::Client>("127.0.0.1", db->Server->Port());
            kept->set_keep_alive(keepAlive);
        }
        const httplib::Result page = kept->Get(path.c_str());
        if (!page || page->status != 200) {
            state.SkipWithError(("GET " + path + " did not answer 200").c_str());
            break;
        }
        bytes = page->body.size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void Register(Database* db) {
    const std::string prefix = db->Kind + "/";
    const struct {
        const char* Name;
        EntryOrder Order;
        std::int64_t Offset;
    } pages[] = {{"by_score/0", EntryOrder::ByScore, 0},
                 {"by_score/50000", EntryOrder::ByScore, 50000},
                 {"by_score/99950", EntryOrder::ByScore, 99950},
                 {"by_date/0", EntryOrder::ByDate, 0},
                 {"by_date/50000", EntryOrder::ByDate, 50000}};
    for (const auto& page : pages)
        benchmark::RegisterBenchmark((prefix + "store_page/" + page.Name).c_str(), PageOfStore, db, page.Order,
                                     page.Offset)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    for (const bool keepAlive : {false, true})
        for (const char* path : {"/", "/?page=1001", "/?order=date"})
            benchmark::RegisterBenchmark((prefix + (keepAlive ? "GET kept " : "GET ") + path).c_str(), PageOfServer,
                                         db, std::string(path), keepAlive)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    std::vector<std::unique_ptr<Database>> databases;
    const char* sqlite = std::getenv("TG_BENCH_HALL_SQLITE");
    databases.push_back(Prepare("sqlite", sqlite && *sqlite ? sqlite : "hall-table-bench.sqlite", 1));
    if (const char* postgres = std::getenv("TG_BENCH_POSTGRES_URL"); postgres && *postgres) {
        if (std::string_view(postgres).rfind("postgres", 0) != 0 || !tg::bench::IsLoopbackDatabase(postgres)) {
            std::fprintf(stderr, "hall_table_bench: TG_BENCH_POSTGRES_URL must be a postgresql:// address on this machine\n");
            return 2;
        }
        databases.push_back(Prepare("postgresql", postgres, 8));
    }
    for (const auto& db : databases) Register(db.get());
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& db : databases) db->Server->Stop();
    benchmark::Shutdown();
    return 0;
}
