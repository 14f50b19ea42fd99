// Database addresses: what OpenStore opens, what it says when it cannot, and
// that no password ever shows in a log line or an error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "hall/store/entry_store.h"
#include "tests/hall/store/raw_database.h"
#include "tests/hall/store/test_entries.h"
#include "tests/hall/support/test_databases.h"

namespace tg::hall {
namespace {

TEST(AddressForLogTest, MasksThePasswordOnly) {
    const struct {
        const char* Address;
        const char* Logged;
    } cases[] = {
        {"postgresql://hall:s3cret@db.local:5432/hall", "postgresql://hall:***@db.local:5432/hall"},
        {"postgres://hall:p%40ss@db/hall", "postgres://hall:***@db/hall"},
        {"postgresql://hall:se@cr/et@db/hall", "postgresql://hall:***@db/hall"},
        {"postgresql://hall:@db/hall", "postgresql://hall:***@db/hall"},
        {"postgresql://hall@db/hall?password=s3cret&sslmode=require",
         "postgresql://hall@db/hall?password=***&sslmode=require"},
        {"postgresql://db/hall?sslmode=require&PassWord=s3cret", "postgresql://db/hall?sslmode=require&PassWord=***"},
        {"host=db password=s3cret dbname=hall", "host=db password=*** dbname=hall"},
        {"postgresql://hall@[::1]:5432/hall", "postgresql://hall@[::1]:5432/hall"},
        {"postgresql://db/hall", "postgresql://db/hall"},
        {"/var/lib/tikhograd/hall.sqlite", "/var/lib/tikhograd/hall.sqlite"},
        {"sqlite:hall.sqlite", "sqlite:hall.sqlite"},
    };
    for (const auto& c : cases) EXPECT_EQ(AddressForLog(c.Address), c.Logged) << c.Address;
}

std::string OpenError(const std::string& address) {
    try {
        OpenStore(address);
    } catch (const StoreError& e) {
        return e.what();
    }
    return "";
}

class OpenStoreTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::path(test::FreshSqliteAddress()).parent_path();
        std::ofstream(folder_ / "not-a-database") << std::string(4096, 'x');
    }
    std::filesystem::path folder_;
};

TEST_F(OpenStoreTest, ABadSqliteAddressSaysWhatFailed) {
    const struct {
        std::string Address, Said;
    } cases[] = {
        {"", "no database address"},
        {"sqlite:", "no SQLite file"},
        {(folder_ / "no-such-folder" / "hall.sqlite").string(), "unable to open"},
        {folder_.string(), "unable to open"},
        {(folder_ / "not-a-database").string(), "not a database"},
    };
    for (const auto& c : cases) {
        const std::string error = OpenError(c.Address);
        EXPECT_NE(error.find(c.Said), std::string::npos) << c.Address << ": " << error;
        EXPECT_NE(error.find(c.Address), std::string::npos) << c.Address << ": " << error;
    }
}

TEST_F(OpenStoreTest, SqlitePrefixNamesTheSameFile) {
    const std::string path = (folder_ / "hall.sqlite").string();
    OpenStore(path)->Insert(test::MakeEntry(1, 10), "r", "j");
    for (const std::string& address : {"sqlite:" + path, "sqlite://" + path}) {
        EXPECT_EQ(OpenStore(address)->Count(), 1) << address;
    }
}

// The test server: its address with a password added (it trusts loopback,
// so any password is taken) and with another database or port.
std::string FixtureUrl() {
    const std::string address = test::FreshPostgresAddress();
    return address.substr(0, address.rfind('/'));
}

std::string WithPassword(std::string serverUrl, const std::string& password) {
    const auto at = serverUrl.find('@');
    return serverUrl.insert(at, ":" + password);
}

TEST(OpenPostgresStoreTest, ABadAddressSaysWhatFailedWithoutThePassword) {
    const std::string server = WithPassword(FixtureUrl(), "Pa55-w0rd");
    const std::string noPort = WithPassword("postgresql://tikhograd@127.0.0.1:1", "Pa55-w0rd");
    const struct {
        std::string Address, Said;
    } cases[] = {
        {server + "/no_such_database", "no_such_database"},
        {noPort + "/hall", "127.0.0.1"},
        {server + "/hall?password=Pa55-w0rd&sslmode=require", "SSL"},
    };
    for (const auto& c : cases) {
        const std::string error = OpenError(c.Address);
        EXPECT_NE(error.find("PostgreSQL"), std::string::npos) << error;
        EXPECT_NE(error.find(c.Said), std::string::npos) << c.Address << ": " << error;
        EXPECT_EQ(error.find("Pa55-w0rd"), std::string::npos) << error;
        EXPECT_NE(error.find("***"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line for the log: " << error;
    }
}

// A restarted database ends the store's connection; the next call makes a
// new one instead of failing.
TEST(OpenPostgresStoreTest, ALostConnectionIsMadeAgain) {
    const std::string address = test::FreshPostgresAddress();
    auto store = OpenStore(address);
    const std::int64_t id = store->Insert(test::MakeEntry(1, 10), "r", "j").Id;
    const auto killed = test::RawQuery(address,
                                       "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                                       " WHERE datname = current_database() AND application_name = 'tikhograd-hall'");
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_EQ(store->Count(), 1);
    test::RawQuery(address,
                   "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                   " WHERE datname = current_database() AND application_name = 'tikhograd-hall'");
    EXPECT_EQ(store->Insert(test::MakeEntry(2, 20), "r", "j").Outcome, InsertResult::Kind::Inserted);
    test::RawQuery(address,
                   "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                   " WHERE datname = current_database() AND application_name = 'tikhograd-hall'");
    EXPECT_TRUE(store->Healthy());
    ASSERT_TRUE(store->Find(id).has_value());
    EXPECT_EQ(store->Count(), 2);
}

}  // namespace
}  // namespace tg::hall
