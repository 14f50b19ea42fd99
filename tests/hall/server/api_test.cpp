// The hall's HTTP API and pages, against a real server on loopback, with
// each store behind it: what is accepted, every kind of refusal, and that a
// refusal stores nothing.
#include <gtest/gtest.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

#include "hall/server/hall_server.h"
#include "hall/store/entry_store.h"
#include "protocol/hall_protocol.h"
#include "tests/hall/check/journal_edits.h"
#include "tests/hall/server/raw_connection.h"
#include "tests/hall/server/submission_files.h"
#include "tests/hall/support/test_databases.h"
#include "simulator/finished_game.h"

namespace tg::hall {
namespace {

using simtool::FinishedGame;

// Two games of different cities, played once for the whole suite.
const FinishedGame& Game(int which) {
    static const FinishedGame games[] = {*simtool::PlayFinishedGame("Иван-град", 1),
                                         *simtool::PlayFinishedGame("<script>", 3)};
    return games[which];
}

class HallApi : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override { StartServer({}); }
    void TearDown() override {
        if (server_) server_->Stop();
    }

    void StartServer(HallSettings settings) {
        if (server_) server_->Stop();
        if (address_.empty()) address_ = test::FreshAddress(GetParam());
        settings.Database = address_;
        settings.Port = 0;
        settings.Threads = 4;
        if (settings.SubmissionsPerMinute == HallSettings{}.SubmissionsPerMinute) settings.SubmissionsPerMinute = 0;
        // No luck measured here: its figures arriving would change the pages
        // under the tests' feet (luck_route_test.cpp measures it).
        if (settings.LuckThreads == HallSettings{}.LuckThreads) settings.LuckThreads = -1;
        server_ = std::make_unique<HallServer>(settings);
        const Outcome started = server_->Start();
        ASSERT_TRUE(started) << started.Text;
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->Port());
        client_->set_read_timeout(30, 0);
    }

    httplib::Result Submit(const std::string& record, const std::string& journal) {
        const httplib::MultipartFormDataItems items = {
            {std::string(hall_protocol::RecordField), record, "record.txt", "text/plain"},
            {std::string(hall_protocol::JournalField), journal, "game.tgj", "application/gzip"},
        };
        return client_->Post(std::string(hall_protocol::SubmissionsPath), items);
    }

    std::int64_t Entries() { return OpenStore(address_)->Count(); }

    std::string address_;
    std::unique_ptr<HallServer> server_;
    std::unique_ptr<httplib::Client> client_;
};

nlohmann::json Json(const httplib::Result& r) { return nlohmann::json::parse(r->body); }

TEST_P(HallApi, AFinishedGameIsAcceptedPlacedAndShown) {
    const FinishedGame& a = Game(0);
    const FinishedGame& b = Game(1);
    auto first = Submit(a.RecordFile, a.Journal);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 201) << first->body;
    const auto answer = Json(first);
    const std::string address = answer["address"];
    EXPECT_EQ(first->get_header_value("Location"), address);
    EXPECT_EQ(answer["place"], 1);

    auto second = Submit(b.RecordFile, b.Journal);
    ASSERT_EQ(second->status, 201) << second->body;
    const bool bBetter = b.Score > a.Score;
    EXPECT_EQ(Json(second)["place"], bBetter ? 1 : 2);

    auto page = client_->Get(address);
    ASSERT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("Иван-град"), std::string::npos);
    EXPECT_NE(page->body.find("<svg"), std::string::npos);
    EXPECT_EQ(client_->Get(address + "/record")->body, a.RecordFile);
    EXPECT_EQ(client_->Get(address + "/journal")->body, a.Journal);
    EXPECT_NE(client_->Get(address + "/record")->get_header_value("Content-Disposition").find(".txt"), std::string::npos);

    auto table = client_->Get("/");
    ASSERT_EQ(table->status, 200);
    EXPECT_EQ(table->body.find("<script>"), std::string::npos) << "a city's name reached the page unescaped";
    EXPECT_NE(table->body.find("&lt;script&gt;"), std::string::npos);
    auto top = client_->Get("/api/top?limit=5");
    ASSERT_EQ(top->status, 200);
    const auto list = Json(top);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["score"], std::max(a.Score, b.Score));
    EXPECT_EQ(list[1]["city"], bBetter ? "Иван-град" : "<script>");
}

TEST_P(HallApi, TheSameGameAgainIsADuplicate) {
    const FinishedGame& a = Game(0);
    auto first = Submit(a.RecordFile, a.Journal);
    ASSERT_EQ(first->status, 201);
    // The same game, its journal compressed anew: still the same game.
    auto again = Submit(a.RecordFile, tg::test::Gzip(tg::test::JournalLines(a.Journal)));
    ASSERT_EQ(again->status, 409) << again->body;
    EXPECT_EQ(Json(again)["address"], Json(first)["address"]);
    EXPECT_FALSE(Json(again)["reason"].get<std::string>().empty());
    EXPECT_EQ(Entries(), 1);
}

struct Refusal {
    const char* Name;
    int Status;
    std::function<std::pair<std::string, std::string>(const FinishedGame&, const FinishedGame&)> Make;
};

std::string WithLine(const std::string& record, std::size_t index, const std::string& text) {
    auto lines = test::RecordLines(record);
    lines.at(index) = text;
    return test::JoinRecord(lines);
}

std::string EditJournal(const std::string& journal, const std::function<void(std::vector<std::string>&)>& edit) {
    auto lines = tg::test::JournalLines(journal);
    edit(lines);
    return tg::test::Gzip(lines);
}

const Refusal Refusals[] = {
    {"EditedRecordValue", 422, [](auto& a, auto&) {
         auto lines = test::RecordLines(a.RecordFile);
         return std::pair{WithLine(a.RecordFile, 19, std::to_string(std::stoll(lines[19]) + 1)), a.Journal};
     }},
    {"EditedJournalInput", 422, [](auto& a, auto&) {
         return std::pair{a.RecordFile, EditJournal(a.Journal, [](auto& lines) {
                              const auto at = lines[40].find("\"inputs\":[");
                              lines[40][at + 10] = lines[40][at + 10] == '9' ? '8' : '9';
                          })};
     }},
    {"DamagedJournalBytes", 422, [](auto& a, auto&) {
         std::string j = a.Journal;
         j[j.size() / 2] = static_cast<char>(j[j.size() / 2] ^ 0x5A);
         return std::pair{a.RecordFile, j};
     }},
    {"LoadedGameJournal", 422, [](auto& a, auto&) {
         return std::pair{a.RecordFile, EditJournal(a.Journal, [](auto& lines) {
                              const auto at = lines[0].find("\"start\":\"new\"");
                              lines[0].replace(at, 13, "\"start\":\"loaded\",\"file\":\"x.tgr\"");
                          })};
     }},
    {"UnfinishedGame", 422, [](auto& a, auto&) {
         return std::pair{a.RecordFile, EditJournal(a.Journal, [](auto& lines) { lines.resize(lines.size() / 2); })};
     }},
    {"RecordOfAnotherGame", 422, [](auto& a, auto& b) { return std::pair{b.RecordFile, a.Journal}; }},
    {"OversizedRecord", 422, [](auto& a, auto&) { return std::pair{a.RecordFile + std::string(20000, ' '), a.Journal}; }},
    {"OversizedRequest", 413, [](auto& a, auto&) { return std::pair{a.RecordFile, std::string(6u << 20, 'x')}; }},
    {"GarbageJournal", 422, [](auto& a, auto&) { return std::pair{a.RecordFile, std::string("not a journal")}; }},
    {"EmptyFiles", 422, [](auto&, auto&) { return std::pair{std::string(), std::string()}; }},
};

TEST_P(HallApi, EveryKindOfRefusalSaysWhyAndStoresNothing) {
    for (const Refusal& refusal : Refusals) {
        SCOPED_TRACE(refusal.Name);
        const auto [record, journal] = refusal.Make(Game(0), Game(1));
        auto answer = Submit(record, journal);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, refusal.Status) << answer->body;
        const std::string reason = Json(answer)["reason"];
        EXPECT_GE(reason.size(), 10u);
        EXPECT_NE(reason.find_first_of("\xD0\xD1"), std::string::npos) << "the reason is not Russian: " << reason;
    }
    EXPECT_EQ(Entries(), 0);
    // And the untouched game is still welcome afterwards.
    EXPECT_EQ(Submit(Game(0).RecordFile, Game(0).Journal)->status, 201);
}

TEST_P(HallApi, AMalformedRequestIsRefusedWithAReason) {
    auto plain = client_->Post(std::string(hall_protocol::SubmissionsPath), "record=1", "application/x-www-form-urlencoded");
    EXPECT_EQ(plain->status, 400);
    const httplib::MultipartFormDataItems onlyRecord = {
        {std::string(hall_protocol::RecordField), Game(0).RecordFile, "r.txt", "text/plain"}};
    auto half = client_->Post(std::string(hall_protocol::SubmissionsPath), onlyRecord);
    EXPECT_EQ(half->status, 400);
    EXPECT_FALSE(Json(half)["reason"].get<std::string>().empty());
    EXPECT_EQ(Entries(), 0);
}

TEST_P(HallApi, OneAddressMayNotFloodTheHall) {
    HallSettings settings;
    settings.SubmissionsPerMinute = 2;
    StartServer(settings);
    EXPECT_EQ(Submit("", "")->status, 422);
    EXPECT_EQ(Submit("", "")->status, 422);
    auto third = Submit(Game(0).RecordFile, Game(0).Journal);
    EXPECT_EQ(third->status, 429);
    EXPECT_GE(std::stoi(third->get_header_value("Retry-After")), 1);
    EXPECT_EQ(Entries(), 0);
}

TEST_P(HallApi, PagesAnswerBadAddressesPlainly) {
    struct Case {
        const char* Path;
        int Status;
        const char* Type;
    };
    const Case cases[] = {
        {"/", 200, "text/html"},          {"/?order=date&page=3", 200, "text/html"},
        {"/?page=abc", 400, "text/html"}, {"/?order=name", 400, "text/html"},
        {"/game/999", 404, "text/html"},  {"/game/abc", 404, "text/html"},
        {"/nowhere", 404, "text/html"},   {"/api/top?limit=0", 400, "application/json"},
        {"/api/top", 200, "application/json"}, {"/api/none", 404, "application/json"},
        {"/healthz", 200, "text/plain"},  {"/style.css", 200, "text/css"},
        {"/healthz/live", 200, "text/plain"}, {"/game/01", 404, "text/html"},
        {"/game/1/", 404, "text/html"},   {"/game/-1", 404, "text/html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        auto answer = client_->Get(c.Path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.Status);
        EXPECT_EQ(answer->get_header_value("Content-Type").rfind(c.Type, 0), 0u) << answer->get_header_value("Content-Type");
        EXPECT_FALSE(answer->body.empty());
        if (std::string_view(c.Type) == "text/html") {
            EXPECT_NE(answer->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
        }
    }
}

// Asked over a connection of its own: httplib's client reads a body after a
// 304 that names the page's length, which the standard allows to be sent.
test::RawAnswer Conditional(int port, const std::string& path, const std::string& ifNoneMatch) {
    test::RawConnection connection(port);
    connection.Send("GET " + path + " HTTP/1.1\r\nHost: hall\r\nIf-None-Match: " + ifNoneMatch + "\r\n\r\n");
    return connection.Read().value_or(test::RawAnswer{});
}

TEST_P(HallApi, EveryAnswerCanBeKeptAndAskedAgainCheaply) {
    ASSERT_EQ(Submit(Game(0).RecordFile, Game(0).Journal)->status, 201);
    struct Case {
        const char* Path;
        const char* CacheControl;
    };
    const Case cases[] = {
        {"/", "no-cache"},
        {"/?order=date", "no-cache"},
        {"/game/1", "no-cache"},
        {"/api/top", "no-cache"},
        {"/game/1/record", "public, max-age=86400, immutable"},
        {"/game/1/journal", "public, max-age=86400, immutable"},
        {"/style.css", "public, max-age=3600"},
    };
    const int port = server_->Port();
    std::map<std::string, std::string> tags;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        const auto first = client_->Get(c.Path);
        ASSERT_EQ(first->status, 200);
        const std::string etag = first->get_header_value("ETag");
        ASSERT_GE(etag.size(), 3u);
        EXPECT_EQ(etag.front(), '"');
        EXPECT_EQ(etag.back(), '"');
        EXPECT_EQ(first->get_header_value("Cache-Control"), c.CacheControl);
        tags[c.Path] = etag;
        const auto same = Conditional(port, c.Path, etag);
        EXPECT_EQ(same.Status, 304);
        EXPECT_EQ(same.Header("ETag"), etag);
        EXPECT_EQ(same.Header("Cache-Control"), c.CacheControl);
        EXPECT_EQ(Conditional(port, c.Path, "\"0\", W/" + etag).Status, 304);
        EXPECT_EQ(Conditional(port, c.Path, "*").Status, 304);
        const auto other = Conditional(port, c.Path, "\"another\"");
        EXPECT_EQ(other.Status, 200);
        EXPECT_EQ(other.Body, first->body);
    }
    // A table that changed is a new answer.
    ASSERT_EQ(Submit(Game(1).RecordFile, Game(1).Journal)->status, 201);
    const auto changed = Conditional(port, "/", tags["/"]);
    EXPECT_EQ(changed.Status, 200);
    EXPECT_NE(changed.Header("ETag"), tags["/"]);
}

INSTANTIATE_TEST_SUITE_P(Stores, HallApi, testing::ValuesIn(test::StoreKinds()), test::StoreKindName);

}  // namespace
}  // namespace tg::hall
