// The write probe behind /healthz: it says no when the database would refuse
// an entry (a full disk, a read-only database, a server that is down), and
// yes again once it takes them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "hall/store/entry_store.h"
#include "tests/hall/store/raw_database.h"
#include "tests/hall/store/test_entries.h"
#include "tests/hall/support/test_databases.h"
#include "tests/storage/storage_fixtures.h"
#include "tests/support/temp_folder.h"

namespace tg::hall {
namespace {

using test::MakeEntry;

class StoreWritableTest : public testing::TestWithParam<std::string> {};

TEST_P(StoreWritableTest, AStoreThatTakesEntriesIsWritableAndTheProbeAddsNoEntry) {
    const std::string address = test::FreshAddress(GetParam());
    auto store = OpenStore(address);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(store->Writable()) << i;
    EXPECT_EQ(store->Count(), 0);
    EXPECT_EQ(store->Insert(MakeEntry(1, 10), "r", "j").Outcome, InsertResult::Kind::Inserted);
    EXPECT_TRUE(store->Writable());
    EXPECT_EQ(store->Count(), 1);
}

// A database the hall may only read still opens and serves its entries (the
// schema is complete: nothing to migrate), but is not writable. SQLite: opened
// read-only, as SQLite does by itself with a file the process may not write
// (root may write any, so the test asks for it); PostgreSQL: a database whose
// transactions are read-only, as on a standby.
TEST_P(StoreWritableTest, AReadOnlyDatabaseOpensButIsNotWritable) {
    const std::string address = test::FreshAddress(GetParam());
    auto writer = OpenStore(address);
    ASSERT_EQ(writer->Insert(MakeEntry(1, 10), "r", "j").Outcome, InsertResult::Kind::Inserted);
    std::string readOnly = address;
    if (test::IsPostgres(address)) {
        test::RawExecute(address,
                         "DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET default_transaction_read_only = on',"
                         " current_database()); END $$");
    } else {
        readOnly = "file:" + address + "?mode=ro";
    }
    auto reader = OpenStore(readOnly);
    EXPECT_FALSE(reader->Writable());
    EXPECT_TRUE(reader->Healthy());
    EXPECT_EQ(reader->Count(), 1);
    EXPECT_THROW(reader->Insert(MakeEntry(2, 20), "r", "j"), StoreError);
}

INSTANTIATE_TEST_SUITE_P(BothStores, StoreWritableTest, testing::ValuesIn(test::StoreKinds()), test::StoreKindName);

// A full disk: every write past a few bytes of a file fails. The probe says
// so, as an insert would find out; once there is room, both work again.
TEST(SqliteWritableTest, AFullDiskIsNotWritableUntilThereIsRoom) {
    auto store = OpenStore(test::FreshSqliteAddress());
    ASSERT_TRUE(store->Writable());
    {
        const tg::test::FileSizeLimit full(1);
        EXPECT_FALSE(store->Writable());
        EXPECT_THROW(store->Insert(MakeEntry(1, 10), "r", "j"), StoreError);
        EXPECT_FALSE(store->Writable());
    }
    EXPECT_TRUE(store->Writable());
    EXPECT_EQ(store->Insert(MakeEntry(1, 10), "r", "j").Outcome, InsertResult::Kind::Inserted);
    EXPECT_EQ(store->Count(), 1);
}

// A PostgreSQL of the test's own, stopped under an open store: not writable
// (nor healthy), and the probe neither throws nor waits for ever.
TEST(PostgresWritableTest, AStoppedServerIsNotWritable) {
    const tg::test::TempFolder temp("tg-hall-pg-");
    const std::string folder = temp.Path().string();
    const std::string script = TG_HALL_POSTGRES_SCRIPT;
    const auto run = [&](const char* action) {
        return std::system(("sh '" + script + "' " + action + " '" + folder + "/pg' >'" + folder + "/" + action +
                            ".log' 2>&1")
                               .c_str());
    };
    ASSERT_EQ(run("start"), 0) << tg::test::ReadAll(folder + "/start.log");
    std::string url;
    std::getline(std::ifstream(folder + "/pg/url"), url);
    auto store = OpenStore(url);
    EXPECT_TRUE(store->Writable());
    EXPECT_EQ(run("stop"), 0) << tg::test::ReadAll(folder + "/stop.log");
    EXPECT_FALSE(store->Writable());
    EXPECT_FALSE(store->Healthy());
}

}  // namespace
}  // namespace tg::hall
