// Several stores on one database, as the server's workers and processes use
// it: the schema made once, one game stored once, nothing half stored.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>

#include "hall/store/entry_store.h"
#include "tests/hall/store/raw_database.h"
#include "tests/hall/store/test_entries.h"
#include "tests/hall/support/test_databases.h"

namespace tg::hall {
namespace {

using test::MakeEntry;
using test::RawQuery;

// Runs each test once for each kind of store, at an address SetUp takes for that test alone. The
// tests open several EntryStore objects on that one address, in turn or from threads released
// together by a barrier, and let them migrate, insert or collide. What they left is then read back
// twice over: through a store, and through RawQuery, which asks the tables directly. Threads are
// joined before anything they wrote is checked.
class StoreSharingTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override { address_ = test::FreshAddress(GetParam()); }
    // Rows come back as text, ordered by version, so a row's index can be checked against its
    // number. The time is read too, so that comparing two readings can also show a migration
    // recorded anew.
    std::vector<std::vector<std::string>> Migrations() const {
        return RawQuery(address_, "SELECT version, applied_at FROM schema_migrations ORDER BY version");
    }
    std::string address_;
};

TEST_P(StoreSharingTest, MigrationsAreAppliedOnceAndRecorded) {
    OpenStore(address_);
    const auto applied = Migrations();
    ASSERT_FALSE(applied.empty());
    // Versions must run from 1 without gap or repeat: row 0 holds "1", row 1 holds "2".
    for (std::size_t i = 0; i < applied.size(); ++i) EXPECT_EQ(applied[i][0], std::to_string(i + 1));
    // The temporary store lives to the end of the statement, so the insert is over before the next
    // opening, which must leave the entry in place.
    OpenStore(address_)->Insert(MakeEntry(1, 10), "r", "j");
    OpenStore(address_);
    EXPECT_EQ(Migrations(), applied);
    EXPECT_EQ(RawQuery(address_, "SELECT count(*) FROM entries"), (std::vector<std::vector<std::string>>{{"1"}}));
}

TEST_P(StoreSharingTest, ManyOpeningAFreshDatabaseAtOnceMakeItsSchemaOnce) {
    constexpr int kStores = 8;
    // Holds the threads until all eight have arrived. Without it the first could finish the schema
    // before the last had started, and nothing would collide.
    std::barrier start(kStores);
    std::atomic<int> opened{0};
    // Sized beforehand, with one slot for each thread, so the threads write without a lock.
    std::vector<std::string> errors(kStores);
    std::vector<std::thread> threads;
    for (int i = 0; i < kStores; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            // An exception that leaves a thread's function ends the whole program, so the error is
            // kept as text and checked after the join.
            try {
                auto store = OpenStore(address_);
                // MakeEntry derives the digest from i, so the eight entries are different games
                // and none may be refused as a duplicate.
                store->Insert(MakeEntry(i, 10 * i), "r", "j");
                ++opened;
            } catch (const StoreError& e) {
                errors[i] = e.what();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (const auto& error : errors) EXPECT_EQ(error, "");
    EXPECT_EQ(opened, kStores);
    const auto applied = Migrations();
    // A migration recorded twice would put "1" at index 1, where "2" is expected.
    for (std::size_t i = 0; i < applied.size(); ++i) EXPECT_EQ(applied[i][0], std::to_string(i + 1));
    EXPECT_EQ(OpenStore(address_)->Count(), kStores);
}

// Each thread its own store, as each worker of the server: the same game sent
// at once to all is stored once, and each is told the one entry's id.
TEST_P(StoreSharingTest, TheSameGameSentToManyAtOnceIsStoredOnce) {
    constexpr int kStores = 6, kRounds = 5;
    // Opened one after another before the threads start, so that the rounds race only on the
    // insert.
    std::vector<std::unique_ptr<EntryStore>> stores;
    for (int i = 0; i < kStores; ++i) stores.push_back(OpenStore(address_));
    for (int round = 0; round < kRounds; ++round) {
        std::barrier start(kStores);
        std::vector<InsertResult> results(kStores);
        std::vector<std::thread> threads;
        for (int i = 0; i < kStores; ++i) {
            threads.emplace_back([&, i] {
                // The entries differ in score and figures, 1000 to 1005; only the digest set next
                // makes them the same game.
                HallEntry entry = MakeEntry(100 + i, 1000 + i);
                entry.GameDigest = "same-game-" + std::to_string(round);
                start.arrive_and_wait();
                // The record names its sender, so the stored files show whose insert won.
                results[i] = stores[i]->Insert(entry, "r" + std::to_string(i), "j");
            });
        }
        for (auto& thread : threads) thread.join();
        int inserted = 0;
        for (const InsertResult& result : results) {
            inserted += result.Outcome == InsertResult::Kind::Inserted ? 1 : 0;
            // Equality with the first result is enough to prove that all six ids agree.
            EXPECT_EQ(result.Id, results[0].Id) << "round " << round;
        }
        EXPECT_EQ(inserted, 1) << "round " << round;
        const auto files = stores[0]->Files(results[0].Id);
        ASSERT_TRUE(files.has_value());
        // Without a winner this is the end, index 6, and "r6" was sent by nobody, so the check
        // below fails.
        const auto winner = std::find_if(results.begin(), results.end(), [](const InsertResult& r) {
            return r.Outcome == InsertResult::Kind::Inserted;
        });
        EXPECT_EQ(files->RecordFile, "r" + std::to_string(winner - results.begin()));
    }
    EXPECT_EQ(stores[0]->Count(), kRounds);
    // Counted apart from the entries, because files left behind by a refused insert would not show
    // in Count().
    const auto rows = RawQuery(address_, "SELECT count(*) FROM entry_files");
    EXPECT_EQ(rows.at(0).at(0), std::to_string(kRounds));
}

TEST_P(StoreSharingTest, DifferentGamesFromManyAtOnceAreAllStored) {
    constexpr int kStores = 4, kEach = 25;
    std::vector<std::thread> threads;
    for (int i = 0; i < kStores; ++i) {
        threads.emplace_back([&, i] {
            auto store = OpenStore(address_);
            // Numbers run from 0 to 99 without overlap: thread 2 at n = 3 sends 53. Scores are
            // only 0 to 24, so each is shared by four entries, one from each thread.
            for (int n = 0; n < kEach; ++n) store->Insert(MakeEntry(i * kEach + n, n), "r", "j");
        });
    }
    for (auto& thread : threads) thread.join();
    auto store = OpenStore(address_);
    EXPECT_EQ(store->Count(), kStores * kEach);
    const auto page = store->Page(EntryOrder::ByScore, 0, kStores * kEach);
    ASSERT_EQ(page.size(), std::size_t(kStores * kEach));
    for (std::size_t i = 1; i < page.size(); ++i) {
        const auto& a = page[i - 1].Entry;
        const auto& b = page[i].Entry;
        EXPECT_TRUE(a.Score > b.Score || (a.Score == b.Score && a.Id < b.Id)) << i;
    }
    // The places were counted right by writers at once.
    for (std::size_t i = 0; i < page.size(); i += 7) {
        const auto found = store->Find(page[i].Entry.Id);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->Place, std::int64_t(i + 1));
        // A window of one row at offset i must hold the same entry: offset 14 gives the entry
        // whose place is 15.
        const auto window = store->Page(EntryOrder::ByScore, std::int64_t(i), 1);
        ASSERT_EQ(window.size(), 1u);
        EXPECT_EQ(window[0].Entry.Id, page[i].Entry.Id);
    }
}

// The files are refused by the database (a trigger planted for the test):
// the entry's row, written first in the same transaction, must not remain,
// and the game can be sent again.
TEST_P(StoreSharingTest, AFailedInsertLeavesNothing) {
    auto store = OpenStore(address_);
    store->Insert(MakeEntry(1, 10), "r", "j");
    // Both triggers fire only for the journal "poison", so they can stay while "j" is inserted
    // later. The text is turned into bytes to compare with the journal; SQLite never finds a text
    // equal to a blob.
    if (test::IsPostgres(address_)) {
        test::RawExecute(address_,
                         "CREATE FUNCTION poison() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                         " IF NEW.journal = convert_to('poison', 'UTF8') THEN RAISE EXCEPTION 'poisoned journal';"
                         " END IF; RETURN NEW; END $$;"
                         "CREATE TRIGGER poison BEFORE INSERT ON entry_files FOR EACH ROW EXECUTE FUNCTION poison()");
    } else {
        test::RawExecute(address_,
                         "CREATE TRIGGER poison BEFORE INSERT ON entry_files WHEN NEW.journal = CAST('poison' AS BLOB)"
                         " BEGIN SELECT RAISE(ABORT, 'poisoned journal'); END");
    }
    try {
        store->Insert(MakeEntry(2, 20), "r", "poison");
        FAIL() << "the poisoned insert was taken";
    } catch (const StoreError& e) {
        // The trigger's own message proves that the insert failed at the files and not earlier.
        EXPECT_NE(std::string(e.what()).find("poisoned journal"), std::string::npos) << e.what();
    }
    EXPECT_EQ(store->Count(), 1);
    EXPECT_EQ(RawQuery(address_, "SELECT count(*) FROM entries WHERE game_digest = 'digest-2'").at(0).at(0), "0");
    // The store still works, and the game was not taken as sent.
    const InsertResult again = store->Insert(MakeEntry(2, 20), "r", "j");
    // Had the digest outlived the failed insert, this would be a Duplicate.
    EXPECT_EQ(again.Outcome, InsertResult::Kind::Inserted);
    EXPECT_EQ(store->Count(), 2);
    EXPECT_EQ(store->Page(EntryOrder::ByScore, 0, 10).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreSharingTest, testing::ValuesIn(test::StoreKinds()), test::StoreKindName);

}  // namespace
}  // namespace tg::hall
