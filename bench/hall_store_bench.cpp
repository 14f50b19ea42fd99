// The hall's store alone with 100 000 entries: a page by score (at the top
// and deep in the table), a page by date, by luck and by the score without
// luck with their places by score, one entry's place, the count a page
// shows, and one more insert; and the two pages a visitor asks for most made
// whole from the store: the table's first page and a finished game's page
// from its kept chronicle (beside the same page made by replaying the
// journal, as the hall did before). SQLite in a new
// temporary file; PostgreSQL too when TG_BENCH_STORE_POSTGRES_URL names an
// empty database on this machine (tests/hall/postgres_server.sh starts one).
// Filling is not timed, but its rate is printed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/hall_bench_entries.h"
#include "hall/pages/game_chronicle.h"
#include "hall/pages/pages.h"
#include "hall/store/entry_store.h"
#include "storage/journal_history.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace tg::hall;

constexpr std::int64_t kEntries = 100000;

struct Database {
    std::string Kind, Address;
    std::unique_ptr<EntryStore> Store;
    std::int64_t Inserted = kEntries;
    std::int64_t Game = 0;  // a finished game's entry, with its chronicle
};

void PageOf(benchmark::State& state, Database* db, EntryOrder order, std::int64_t offset) {
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto page = db->Store->Page(order, offset, 50);
        rows = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    if (rows != 50) state.SkipWithError("the page has not 50 entries");
}

// The entry at `place` in the table by score: its place is counted.
void FindAt(benchmark::State& state, Database* db, std::int64_t place) {
    const std::int64_t id = db->Store->Page(EntryOrder::ByScore, place - 1, 1).at(0).Entry.Id;
    for (auto _ : state) {
        const auto found = db->Store->Find(id);
        if (!found || found->Place != place) state.SkipWithError("the entry's place is wrong");
    }
}

void CountOf(benchmark::State& state, Database* db) {
    for (auto _ : state) benchmark::DoNotOptimize(db->Store->Count());
}

void InsertInto(benchmark::State& state, Database* db) {
    const std::string journal(80 << 10, 'j');  // a journal's usual size
    for (auto _ : state) db->Store->Insert(bench::SyntheticEntry(db->Inserted++), "record", journal);
}

void TablePage(benchmark::State& state, Database* db) {
    for (auto _ : state) {
        TableView view;
        view.Total = db->Store->Count();
        view.Rows = db->Store->Page(EntryOrder::ByScore, 0, view.PageSize);
        benchmark::DoNotOptimize(TablePageHtml(view).size());
    }
}

// kept: from the chronicle stored with the entry; otherwise by replaying
// the journal.
void GamePage(benchmark::State& state, Database* db, bool kept) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto entry = db->Store->Find(db->Game);
        GameChronicle chronicle;
        if (kept) {
            chronicle = DecodeChronicle(db->Store->Chronicle(db->Game).value()).value();
        } else {
            tg::ChronicleHistory history;
            tg::journal::ReplayIntoHistory(db->Store->Files(db->Game)->Journal, history);
            chronicle = history;
        }
        bytes = GamePageHtml(*entry, chronicle, "/game/1/record", "/game/1/journal").size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["page_bytes"] = static_cast<double>(bytes);
}

void Register(Database* db) {
    const std::string prefix = db->Kind + "/";
    const struct {
        const char* Name;
        EntryOrder Order;
        std::int64_t Offset;
    } pages[] = {{"page_by_score/0", EntryOrder::ByScore, 0},
                 {"page_by_score/50000", EntryOrder::ByScore, 50000},
                 {"page_by_date/0", EntryOrder::ByDate, 0},
                 {"page_by_date/50000", EntryOrder::ByDate, 50000},
                 {"page_by_luck/0", EntryOrder::ByLuck, 0},
                 {"page_by_luck/50000", EntryOrder::ByLuck, 50000},
                 {"page_by_median/0", EntryOrder::ByMedian, 0},
                 {"page_by_median/50000", EntryOrder::ByMedian, 50000}};
    for (const auto& page : pages) {
        benchmark::RegisterBenchmark((prefix + page.Name).c_str(), PageOf, db, page.Order, page.Offset)
            ->Unit(benchmark::kMillisecond);
    }
    for (const std::int64_t place : {std::int64_t{1}, kEntries / 2, kEntries}) {
        benchmark::RegisterBenchmark((prefix + "find/" + std::to_string(place)).c_str(), FindAt, db, place)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark((prefix + "count").c_str(), CountOf, db)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((prefix + "insert").c_str(), InsertInto, db)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((prefix + "table_page").c_str(), TablePage, db)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((prefix + "game_page/kept").c_str(), GamePage, db, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((prefix + "game_page/replayed").c_str(), GamePage, db, false)
        ->Unit(benchmark::kMillisecond);
}

std::unique_ptr<Database> Prepare(std::string kind, std::string address, int writers) {
    auto db = std::make_unique<Database>();
    db->Kind = std::move(kind);
    db->Address = std::move(address);
    try {
        db->Store = OpenStore(db->Address);
        if (db->Store->Count() != 0) {
            std::fprintf(stderr, "hall_store_bench: %s is not empty\n", AddressForLog(db->Address).c_str());
            std::exit(2);
        }
        bench::FillStore(db->Address, kEntries, writers);
        db->Game = bench::AddFinishedGame(*db->Store);
    } catch (const StoreError& failure) {
        std::fprintf(stderr, "hall_store_bench: %s\n", failure.what());
        std::exit(1);
    }
    return db;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    const tg::test::TempFolder folder("hall-store-bench-");
    std::vector<std::unique_ptr<Database>> databases;
    databases.push_back(Prepare("sqlite", (folder / "hall.sqlite").string(), 1));
    if (const char* postgres = std::getenv("TG_BENCH_STORE_POSTGRES_URL"); postgres != nullptr && *postgres != '\0') {
        databases.push_back(Prepare("postgresql", postgres, 8));
    }
    for (const auto& db : databases) Register(db.get());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    databases.clear();
    return 0;
}
