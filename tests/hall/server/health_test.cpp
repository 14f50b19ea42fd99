// What /healthz says of a hall whose database cannot take a game (a full
// disk, a read-only database, a stopped PostgreSQL), what /healthz/live
// says meanwhile, and that a submission is then refused before its replay.
#include <gtest/gtest.h>

#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "hall/server/hall_server.h"
#include "hall/store/entry_store.h"
#include "protocol/hall_protocol.h"
#include "tests/hall/support/test_databases.h"
#include "tests/storage/storage_fixtures.h"
#include "tests/support/temp_folder.h"

namespace tg::hall {
namespace {

// A PostgreSQL of the test's own, so that it can be stopped.
class OwnPostgres {
public:
    OwnPostgres() {
        if (Run("start") != 0) throw std::runtime_error(tg::test::ReadAll(folder_ + "/start.log"));
        std::getline(std::ifstream(folder_ + "/pg/url"), url_);
    }
    ~OwnPostgres() { Stop(); }
    const std::string& Url() const { return url_; }
    void Stop() {
        if (!stopped_) {
            EXPECT_EQ(Run("stop"), 0) << tg::test::ReadAll(folder_ + "/stop.log");
        }
        stopped_ = true;
    }

private:
    int Run(const std::string& action) {
        return std::system(("sh '" TG_HALL_POSTGRES_SCRIPT "' " + action + " '" + folder_ + "/pg' >'" + folder_ + "/" +
                            action + ".log' 2>&1")
                               .c_str());
    }
    const tg::test::TempFolder temp_{"tg-hall-health-"};
    const std::string folder_ = temp_.Path().string();
    std::string url_;
    bool stopped_ = false;
};

struct Served {
    std::unique_ptr<HallServer> Server;
    std::unique_ptr<httplib::Client> Client;
};

Served Serve(const std::string& database) {
    HallSettings settings;
    settings.Database = database;
    settings.Port = 0;
    settings.Threads = 4;
    Served served{std::make_unique<HallServer>(settings), nullptr};
    if (const Outcome started = served.Server->Start(); !started) throw std::runtime_error(started.Text);
    served.Client = std::make_unique<httplib::Client>("127.0.0.1", served.Server->Port());
    served.Client->set_read_timeout(30, 0);
    return served;
}

// A submission no replay would take: the answer says whether it was replayed.
int SubmitGarbage(httplib::Client& client) {
    const httplib::MultipartFormDataItems items = {
        {std::string(hall_protocol::RecordField), "not a record", "record.txt", "text/plain"},
        {std::string(hall_protocol::JournalField), "not a journal", "game.tgj", "application/gzip"},
    };
    const auto answer = client.Post(std::string(hall_protocol::SubmissionsPath), items);
    return answer ? answer->status : 0;
}

void ExpectCannotTakeGames(httplib::Client& client, bool refusesBeforeReplay) {
    const auto health = client.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 503) << health->body;
    EXPECT_EQ(client.Get("/healthz/live")->status, 200);
    EXPECT_EQ(SubmitGarbage(client), refusesBeforeReplay ? 503 : 422);
}

TEST(HallHealth, AWritableDatabaseIsHealthy) {
    auto hall = Serve(test::FreshSqliteAddress());
    const auto health = hall.Client->Get("/healthz");
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, "ok\n");
    EXPECT_EQ(hall.Client->Get("/healthz/live")->body, "ok\n");
    EXPECT_EQ(SubmitGarbage(*hall.Client), 422);
}

TEST(HallHealth, AFullDiskIsUnhealthyUntilThereIsRoom) {
    auto hall = Serve(test::FreshSqliteAddress());
    {
        const tg::test::FileSizeLimit full(1);
        // The database still answers questions: the game is replayed, and
        // only its storing would fail.
        ExpectCannotTakeGames(*hall.Client, false);
    }
    EXPECT_EQ(hall.Client->Get("/healthz")->status, 200);
}

TEST(HallHealth, AReadOnlyDatabaseServesPagesButIsUnhealthy) {
    const std::string address = test::FreshSqliteAddress();
    OpenStore(address);  // made, with its schema
    auto hall = Serve("file:" + address + "?mode=ro");
    ExpectCannotTakeGames(*hall.Client, false);
    EXPECT_EQ(hall.Client->Get("/")->status, 200);
}

// An entry stored without its chronicle (by another server) is drawn by a
// replay; a database that takes no writes keeps nothing, and the log says why.
TEST(HallHealth, AChronicleAReadOnlyDatabaseCannotKeepIsToldInTheLog) {
    const std::string address = test::FreshSqliteAddress();
    OpenStore(address);
    auto hall = Serve("file:" + address + "?mode=ro");
    HallEntry entry;
    entry.CityName = "Город";
    entry.GameDigest = "stored-by-another";
    const std::int64_t id = OpenStore(address)->Insert(entry, "record", "journal").Id;
    ::testing::internal::CaptureStderr();
    const auto page = hall.Client->Get("/game/" + std::to_string(id));
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(log.find("could not keep the chronicle of game " + std::to_string(id) + ": "), std::string::npos) << log;
    EXPECT_FALSE(OpenStore(address)->Chronicle(id).has_value());
}

TEST(HallHealth, AStoppedPostgresIsUnhealthyAndSubmissionsAreRefusedBeforeTheirReplay) {
    OwnPostgres postgres;
    auto hall = Serve(postgres.Url());
    ASSERT_EQ(hall.Client->Get("/healthz")->status, 200);
    postgres.Stop();
    ExpectCannotTakeGames(*hall.Client, true);
    const auto page = hall.Client->Get("/");
    EXPECT_EQ(page->status, 503);
}

}  // namespace
}  // namespace tg::hall
