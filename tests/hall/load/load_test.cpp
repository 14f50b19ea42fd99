// The hall under a small, bounded load: 40 distinct finished games, each
// posted five times by different clients at once, from 32 concurrent
// connections to the in-process server, with each database. Every game must
// end in the hall exactly once, every other post of it be refused as known
// and sent to the same entry.
#include <httplib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hall/pages/pages.h"
#include "hall/server/hall_server.h"
#include "hall/store/entry_store.h"
#include "protocol/hall_protocol.h"
#include "tests/hall/support/test_databases.h"
#include "simulator/finished_game.h"

namespace tg::hall {
namespace {

// Every game is replayed on each post: the sanitizers' unoptimised build
// replays some fifteen times slower, so it sends fewer (still all at once).
// GCC names AddressSanitizer with a macro; clang 14 only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TG_LOAD_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TG_LOAD_UNDER_ASAN 1
#endif
#endif
#if defined(TG_LOAD_UNDER_ASAN)
constexpr std::size_t GameCount = 12;
constexpr std::size_t PostsPerGame = 3;
#else
constexpr std::size_t GameCount = 40;
constexpr std::size_t PostsPerGame = 5;
#endif
constexpr int Clients = 32;

// The first GameCount seeds whose games finish, played on every core once
// for the whole suite. Seeds are claimed in order and all claimed are
// played, so the set is the same on every run. The first city's name is
// made of the characters a page must escape.
std::vector<simtool::FinishedGame> MakeGames() {
    std::atomic<std::uint32_t> nextSeed{1};
    std::mutex lock;
    std::vector<std::pair<std::uint32_t, simtool::FinishedGame>> found;
    auto work = [&] {
        for (;;) {
            {
                const std::lock_guard<std::mutex> guard(lock);
                if (found.size() >= GameCount) return;
            }
            const std::uint32_t seed = nextSeed++;
            const std::string city = seed == 1 ? "<b>&\"Груз'</b>" : "Нагрузка-" + std::to_string(seed);
            auto game = simtool::PlayFinishedGame(city, seed);
            const std::lock_guard<std::mutex> guard(lock);
            if (game) found.emplace_back(seed, std::move(*game));
        }
    };
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i) workers.emplace_back(work);
    for (std::thread& worker : workers) worker.join();
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<simtool::FinishedGame> games;
    for (std::size_t i = 0; i < std::min(GameCount, found.size()); ++i) games.push_back(std::move(found[i].second));
    return games;
}

struct Answer {
    int Status = 0;  // 0: no answer
    std::string Address;
    std::string Body;
};

// "address":"..." of a JSON answer (addresses hold no escapes).
std::string AddressOf(const std::string& body) {
    std::string key = "\"";  // appended: GCC 12 warns falsely on "..." + std::string
    key.append(hall_protocol::AddressKey);
    key.append("\":\"");
    const std::size_t start = body.find(key);
    if (start == std::string::npos) return {};
    const std::size_t end = body.find('"', start + key.size());
    return end == std::string::npos ? std::string() : body.substr(start + key.size(), end - start - key.size());
}

// A post waits behind the replays of the posts before it, and a page read
// on a busy machine can take longer than httplib's five seconds: the load is
// on the server, never on the clock.
void WaitPatiently(httplib::Client& client) {
    client.set_read_timeout(300, 0);
    client.set_write_timeout(300, 0);
}

// Posts game jobs[k] for every k from `Clients` keep-alive connections at once.
std::vector<Answer> PostAll(int port, const std::vector<simtool::FinishedGame>& games,
                            const std::vector<std::size_t>& jobs) {
    std::vector<Answer> answers(jobs.size());
    std::atomic<std::size_t> next{0};
    auto client = [&] {
        httplib::Client connection("127.0.0.1", port);
        connection.set_keep_alive(true);
        connection.set_tcp_nodelay(true);
        WaitPatiently(connection);
        for (std::size_t job = next++; job < jobs.size(); job = next++) {
            const simtool::FinishedGame& game = games[jobs[job]];
            const httplib::MultipartFormDataItems items = {
                {std::string(hall_protocol::RecordField), game.RecordFile, "record.txt", "text/plain"},
                {std::string(hall_protocol::JournalField), game.Journal, "journal.tgj", "application/gzip"},
            };
            const httplib::Result result = connection.Post(std::string(hall_protocol::SubmissionsPath).c_str(), items);
            if (result) {
                answers[job] = {result->status, AddressOf(result->body), result->body};
            } else {
                answers[job].Body = "no answer: " + httplib::to_string(result.error());
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < Clients; ++i) threads.emplace_back(client);
    for (std::thread& thread : threads) thread.join();
    return answers;
}

class HallLoad : public testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() { games_ = new std::vector<simtool::FinishedGame>(MakeGames()); }
    static void TearDownTestSuite() {
        delete games_;
        games_ = nullptr;
    }
    static std::vector<simtool::FinishedGame>* games_;
};
std::vector<simtool::FinishedGame>* HallLoad::games_ = nullptr;

TEST_P(HallLoad, EveryGameOfConcurrentRepeatedPostsIsInTheHallExactlyOnce) {
    const std::vector<simtool::FinishedGame>& games = *games_;
    ASSERT_EQ(games.size(), GameCount) << "too few seeds give a finished game";
    HallSettings settings;
    settings.Database = test::FreshAddress(GetParam());
    settings.Port = 0;
    settings.SubmissionsPerMinute = 0;
    HallServer server(settings);
    const Outcome started = server.Start();
    ASSERT_TRUE(started) << started.Text;

    // The copies of a game stand side by side, so different clients send them at once.
    std::vector<std::size_t> jobs;
    for (std::size_t g = 0; g < GameCount; ++g) jobs.insert(jobs.end(), PostsPerGame, g);
    const std::vector<Answer> answers = PostAll(server.Port(), games, jobs);

    std::map<std::size_t, std::vector<const Answer*>> taken, known;
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        const Answer& answer = answers[k];
        ASSERT_THAT(answer.Status, testing::AnyOf(201, 409)) << "post " << k << ": " << answer.Body;
        ASSERT_THAT(answer.Address, testing::StartsWith("/game/")) << answer.Body;
        (answer.Status == 201 ? taken : known)[jobs[k]].push_back(&answer);
    }
    std::set<std::string> addresses;
    httplib::Client reader("127.0.0.1", server.Port());
    WaitPatiently(reader);
    for (std::size_t g = 0; g < GameCount; ++g) {
        SCOPED_TRACE(games[g].CityName);
        ASSERT_EQ(taken[g].size(), 1u);
        const std::string& address = taken[g][0]->Address;
        EXPECT_TRUE(addresses.insert(address).second) << "two games under " << address;
        for (const Answer* again : known[g]) EXPECT_EQ(again->Address, address);
        const httplib::Result page = reader.Get(address.c_str());
        ASSERT_TRUE(page) << httplib::to_string(page.error());
        EXPECT_EQ(page->status, 200);
        EXPECT_THAT(page->body, testing::HasSubstr(EscapeHtml(games[g].CityName)));
    }
    server.Stop();

    auto store = OpenStore(settings.Database);
    EXPECT_EQ(store->Count(), static_cast<std::int64_t>(GameCount));
    std::multiset<std::string> cities;
    for (const RankedEntry& ranked : store->Page(EntryOrder::ByDate, 0, 2 * GameCount))
        cities.insert(ranked.Entry.CityName);
    for (const simtool::FinishedGame& game : games) EXPECT_EQ(cities.count(game.CityName), 1u) << game.CityName;
    EXPECT_EQ(cities.size(), GameCount);
}

INSTANTIATE_TEST_SUITE_P(Stores, HallLoad, testing::ValuesIn(test::StoreKinds()), test::StoreKindName);

}  // namespace
}  // namespace tg::hall
