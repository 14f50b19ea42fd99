// What the hall keeps of an accepted game besides its files, seen from the
// outside: the game's page made without a replay, the luck figures measured
// after the 201 («считается» until then, finished by a restart), the table's
// orders by them, and entries of an older schema brought up to date when the
// server starts.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

#include "hall/pages/game_chronicle.h"
#include "hall/pages/pages.h"
#include "hall/server/hall_server.h"
#include "hall/store/entry_store.h"
#include "protocol/hall_protocol.h"
#include "storage/journal_history.h"
#include "tests/hall/store/raw_database.h"
#include "tests/hall/support/test_databases.h"
#include "simulator/finished_game.h"

namespace tg::hall {
namespace {

using simtool::FinishedGame;

const FinishedGame& Game(int which) {
    static const FinishedGame games[] = {*simtool::PlayFinishedGame("Удачноград", 1),
                                         *simtool::PlayFinishedGame("Прочноград", 3)};
    return games[which];
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class HallLuckRoutes : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override { address_ = test::FreshAddress(GetParam()); }
    void TearDown() override {
        if (server_) server_->Stop();
    }
    // luckThreads -1: a server that measures nothing.
    void Start(int luckThreads) {
        if (server_) server_->Stop();
        HallSettings settings;
        settings.Database = address_;
        settings.Port = 0;
        settings.Threads = 2;
        settings.LuckThreads = luckThreads;
        settings.SubmissionsPerMinute = 0;
        server_ = std::make_unique<HallServer>(settings);
        const Outcome started = server_->Start();
        ASSERT_TRUE(started) << started.Text;
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->Port());
        client_->set_read_timeout(30, 0);
    }
    std::string Submit(const FinishedGame& game) {
        const httplib::MultipartFormDataItems items = {
            {std::string(hall_protocol::RecordField), game.RecordFile, "record.txt", "text/plain"},
            {std::string(hall_protocol::JournalField), game.Journal, "game.tgj", "application/gzip"},
        };
        const auto answer = client_->Post(std::string(hall_protocol::SubmissionsPath), items);
        EXPECT_TRUE(answer && answer->status == 201) << (answer ? answer->body : "no answer");
        return answer ? answer->get_header_value("Location") : std::string();
    }
    std::string Page(const std::string& path, int status = 200) {
        const auto answer = client_->Get(path);
        EXPECT_TRUE(answer && answer->status == status) << path << ": " << (answer ? answer->status : 0);
        return answer ? answer->body : std::string();
    }
    // Waits for the queue itself to have nothing left, within a generous limit.
    void AwaitLuck() {
        auto store = OpenStore(address_);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (store->LuckWaiting() > 0 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
        ASSERT_EQ(store->LuckWaiting(), 0) << "the luck queue did not finish within a minute";
    }

    std::string address_;
    std::unique_ptr<HallServer> server_;
    std::unique_ptr<httplib::Client> client_;
};

// The page is the one a replay of the journal draws; the journal itself is
// not read for it: with its bytes gone the page stays the same.
TEST_P(HallLuckRoutes, AGamePageIsMadeFromWhatWasKeptNotByAReplay) {
    Start(-1);
    const std::string address = Submit(Game(0));
    ASSERT_EQ(address, "/game/1");
    const std::string served = Page(address);
    auto store = OpenStore(address_);
    ChronicleHistory history;
    journal::ReplayIntoHistory(Game(0).Journal, history);
    EXPECT_EQ(served, GamePageHtml(*store->Find(1), history, "/game/1/record", "/game/1/journal"));
    EXPECT_TRUE(Has(served, "<svg"));
    EXPECT_TRUE(Has(served, "«Удача» и «оценка без удачи»: считается."));

    // The journal made unreadable behind the store's back.
    test::RawExecute(address_, "UPDATE entry_files SET journal = record_file");
    EXPECT_EQ(store->Files(1)->Journal, Game(0).RecordFile);
    EXPECT_EQ(Page(address), served);
}

// One stored without its chronicle while the server runs (by an older
// server on the same database): its first view replays it and keeps what
// it drew, so the next one does not.
TEST_P(HallLuckRoutes, AnEntryWithoutAKeptChronicleIsReplayedOnceAndKept) {
    Start(-1);
    auto store = OpenStore(address_);
    HallEntry entry;
    entry.CityName = Game(0).CityName;
    entry.Score = Game(0).Score;
    entry.GameDigest = "stored-by-another";
    const std::int64_t id = store->Insert(entry, Game(0).RecordFile, Game(0).Journal).Id;
    ASSERT_FALSE(store->Chronicle(id).has_value());
    const std::string page = Page("/game/" + std::to_string(id));
    EXPECT_TRUE(Has(page, "<svg"));
    const auto kept = store->Chronicle(id);
    ASSERT_TRUE(kept.has_value());
    ChronicleHistory history;
    journal::ReplayIntoHistory(Game(0).Journal, history);
    EXPECT_TRUE(DecodeChronicle(*kept) == std::optional<GameChronicle>(GameChronicle(history)));
    EXPECT_EQ(Page("/game/" + std::to_string(id)), page);
}

TEST_P(HallLuckRoutes, ARestartFinishesTheQueueAndTheTableSortsByTheFigures) {
    Start(-1);
    Submit(Game(0));
    Submit(Game(1));
    EXPECT_EQ(OpenStore(address_)->LuckWaiting(), 2);
    for (const char* path : {"/game/1", "/game/2"}) EXPECT_TRUE(Has(Page(path), "считается")) << path;
    EXPECT_TRUE(Has(Page("/?order=luck"), "<span class=\"pending\">считается</span>"));

    Start(1);
    AwaitLuck();
    auto store = OpenStore(address_);
    for (const std::int64_t id : {1, 2}) {
        const EntryLuck luck = store->Find(id)->Entry.Luck;
        ASSERT_TRUE(luck.Measured()) << id;
        EXPECT_EQ(luck.Fortunes, 100);
        EXPECT_GE(luck.Percentile, 0);
        EXPECT_LE(luck.Percentile, 100);
        const std::string page = Page("/game/" + std::to_string(id));
        EXPECT_TRUE(Has(page, "<tr><th scope=\"row\">Удача</th><td>" + std::to_string(luck.Percentile) + "</td></tr>"));
        EXPECT_FALSE(Has(page, "считается"));
    }
    for (const char* order : {"luck", "median"}) {
        const std::string table = Page(std::string("/?order=") + order);
        EXPECT_TRUE(Has(table, "Удачноград")) << order;
        EXPECT_TRUE(Has(table, "Прочноград")) << order;
        EXPECT_TRUE(Has(table, "<strong aria-current=\"page\">")) << order;
    }
    EXPECT_TRUE(Has(Page("/?order=skill", 400), "«luck» или «median»"));
}

// An entry as an older server stored it: an identity of the old form and no
// chronicle. The server brings it up to date before it serves.
TEST_P(HallLuckRoutes, AnOldEntryIsBroughtUpToDateWhenTheServerStarts) {
    std::int64_t id = 0;
    {
        auto store = OpenStore(address_);
        HallEntry entry;
        entry.CityName = Game(1).CityName;
        entry.Score = Game(1).Score;
        entry.GameDigest = "old-form";
        id = store->Insert(entry, Game(1).RecordFile, Game(1).Journal).Id;
        test::RawExecute(address_, "UPDATE entries SET digest_form = 1");
        ASSERT_EQ(store->StaleCount(), 1);
        ASSERT_FALSE(store->Chronicle(id).has_value());
    }
    Start(-1);
    auto store = OpenStore(address_);
    EXPECT_EQ(store->StaleCount(), 0);
    ASSERT_TRUE(store->Chronicle(id).has_value());
    // Its new identity is the play's: the same game sent now is its duplicate.
    const httplib::MultipartFormDataItems items = {
        {std::string(hall_protocol::RecordField), Game(1).RecordFile, "record.txt", "text/plain"},
        {std::string(hall_protocol::JournalField), Game(1).Journal, "game.tgj", "application/gzip"},
    };
    const auto again = client_->Post(std::string(hall_protocol::SubmissionsPath), items);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 409);
}

INSTANTIATE_TEST_SUITE_P(Stores, HallLuckRoutes, testing::ValuesIn(test::StoreKinds()), test::StoreKindName);

}  // namespace
}  // namespace tg::hall
