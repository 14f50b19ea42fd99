// The hall's table with 100 000 entries: the whole page "/" (first, deep in
// the table, by date, by luck) and a finished game's page, served by the
// in-process server over loopback, on a new connection and on a kept one (the
// store's own pages: hall_store_bench). SQLite always (a file kept between
// runs, named by TG_BENCH_HALL_SQLITE, "hall-table-bench.sqlite" by default);
// PostgreSQL when TG_BENCH_POSTGRES_URL names a database on this machine. A
// database that is empty is filled first (that is not timed); one holding
// exactly the 100 000 entries (and the game) is used as it is.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/hall_bench_entries.h"
#include "bench/hall_load_posting.h"
#include "hall/server/hall_server.h"
#include "hall/store/entry_store.h"

namespace {

using namespace tg::hall;

constexpr std::int64_t EntryCount = 100000;

struct Database {
    std::string Kind;
    std::string Address;
    std::unique_ptr<EntryStore> Store;
    std::unique_ptr<HallServer> Server;
    std::int64_t Game = 0;  // a finished game's entry, for its page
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
        if (count == 0) bench::FillStore(db->Address, EntryCount, fillThreads);
        else if (count != EntryCount && count != EntryCount + 1) {
            std::fprintf(stderr, "hall_table_bench: %s holds %lld entries, not 0 or %lld: use another\n",
                         AddressForLog(db->Address).c_str(), static_cast<long long>(count),
                         static_cast<long long>(EntryCount));
            std::exit(1);
        }
        db->Game = bench::AddFinishedGame(*db->Store);
    } catch (const StoreError& failure) {
        std::fprintf(stderr, "hall_table_bench: %s\n", failure.what());
        std::exit(1);
    }
    HallSettings settings;
    settings.Database = db->Address;
    settings.Port = 0;
    settings.Threads = 4;
    settings.LuckThreads = -1;  // the synthetic entries' journals are no games
    settings.SubmissionsPerMinute = 0;
    db->Server = std::make_unique<HallServer>(settings);
    if (const tg::Outcome started = db->Server->Start(); !started) {
        std::fprintf(stderr, "hall_table_bench: the server does not start: %s\n", started.Text.c_str());
        std::exit(1);
    }
    return db;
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
    for (const bool keepAlive : {false, true})
        for (const std::string& path : {std::string("/"), std::string("/?page=1001"), std::string("/?order=date"),
                                        std::string("/?order=luck"), "/game/" + std::to_string(db->Game)})
            benchmark::RegisterBenchmark((prefix + (keepAlive ? "GET kept " : "GET ") + path).c_str(), PageOfServer,
                                         db, path, keepAlive)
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
