// The hall's server against clients that are slow, idle, many or
// pipelining, over real sockets on loopback: short forms of the attacks an
// open server meets, and the parts of HTTP/1.1 that ordinary clients use.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <httplib.h>

#include <memory>
#include <string>
#include <vector>

#include "hall/server/hall_server.h"
#include "protocol/hall_protocol.h"
#include "tests/hall/server/raw_connection.h"
#include "tests/hall/support/test_databases.h"
#include "simulator/finished_game.h"

namespace tg::hall {
namespace {

using namespace std::chrono_literals;
using test::RawConnection;

const simtool::FinishedGame& AGame() {
    static const simtool::FinishedGame game = *simtool::PlayFinishedGame("Тихоград", 1);
    return game;
}

// A submission as the game sends it, written out by hand.
std::string SubmissionRequest(const std::string& record, const std::string& journal, const std::string& extraHeaders = "") {
    const std::string boundary = "----tg-boundary-7d1c";
    std::string body;
    const auto part = [&](std::string_view field, std::string_view file, const std::string& content) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + std::string(field) +
                "\"; filename=\"" + std::string(file) + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
                content + "\r\n";
    };
    part(hall_protocol::RecordField, "record.txt", record);
    part(hall_protocol::JournalField, "game.tgj", journal);
    body += "--" + boundary + "--\r\n";
    return "POST " + std::string(hall_protocol::SubmissionsPath) +
           " HTTP/1.1\r\nHost: hall\r\nContent-Type: multipart/form-data; boundary=" + boundary +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

std::string Get(const std::string& path, const std::string& extraHeaders = "") {
    return "GET " + path + " HTTP/1.1\r\nHost: hall\r\n" + extraHeaders + "\r\n";
}

// A slow client that outlasts `deadline` without ever falling silent: it
// sends `bytes` from `from` on, a byte each quarter of the deadline, and
// between bytes waits for the server to close the connection. True when the
// server closed it; false when the bytes ran out or a generous minute passed.
// The pace is the client's own and far below the idle timeout the tests set,
// so a busy machine only makes the client slower, never the answer other.
bool ServerCutsTheSlowClient(RawConnection& connection, const std::string& bytes, std::size_t from,
                             double deadlineSeconds) {
    const auto pace = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::duration<double>(deadlineSeconds / 4));
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    for (std::size_t sent = from; sent < bytes.size() && std::chrono::steady_clock::now() < giveUp; ++sent) {
        if (!connection.Send(bytes.substr(sent, 1)) || connection.ClosedWithin(pace)) return true;
    }
    return false;
}

class HallConnections : public testing::Test {
protected:
    void TearDown() override {
        if (server_) server_->Stop();
    }

    void Start(HallSettings settings) {
        settings.Database = test::FreshSqliteAddress();
        settings.Port = 0;
        settings.Threads = 4;
        settings.SubmissionsPerMinute = 0;
        server_ = std::make_unique<HallServer>(settings);
        const Outcome started = server_->Start();
        ASSERT_TRUE(started) << started.Text;
    }

    int Port() const { return server_->Port(); }

    // /healthz from a client of its own, as a monitor would ask.
    int Health() {
        httplib::Client client("127.0.0.1", Port());
        client.set_connection_timeout(30, 0);
        client.set_read_timeout(30, 0);
        const auto answer = client.Get("/healthz");
        return answer ? answer->status : 0;
    }

    std::unique_ptr<HallServer> server_;
};

TEST_F(HallConnections, SlowHeadersDoNotStopTheHall) {
    Start({});
    // More connections than worker threads, each holding a request that
    // never ends: one header byte, then silence.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 64; ++i) {
        slow.push_back(std::make_unique<RawConnection>(Port(), "127.0.0." + std::to_string(2 + i % 32)));
        ASSERT_TRUE(slow.back()->Connected());
        ASSERT_TRUE(slow.back()->Send("G"));
    }
    EXPECT_EQ(Health(), 200);
    // And a submission is taken meanwhile.
    RawConnection player(Port());
    ASSERT_TRUE(player.Send(SubmissionRequest(AGame().RecordFile, AGame().Journal)));
    const auto answer = player.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Status, 201) << answer->Body;
}

TEST_F(HallConnections, IdleKeptConnectionsDoNotDelayASubmission) {
    HallSettings settings;
    settings.IdleSeconds = 120;
    Start(settings);
    // Kept connections, each with one request answered and nothing more to say.
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 20; ++i) {
        idle.push_back(std::make_unique<RawConnection>(Port()));
        ASSERT_TRUE(idle.back()->Send(Get("/healthz/live")));
        ASSERT_TRUE(idle.back()->Read());
    }
    RawConnection player(Port());
    ASSERT_TRUE(player.Send(SubmissionRequest(AGame().RecordFile, AGame().Journal)));
    const auto answer = player.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Status, 201) << answer->Body;
    // The submission did not wait for the kept connections to be given up:
    // they are all still open and answer again.
    for (auto& connection : idle) {
        ASSERT_TRUE(connection->Send(Get("/healthz/live")));
        const auto again = connection->Read();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->Status, 200);
    }
}

TEST_F(HallConnections, ASlowHeaderIsCutAtItsDeadline) {
    HallSettings settings;
    settings.HeaderSeconds = 1;
    settings.IdleSeconds = 120;
    Start(settings);
    // Sent a byte at a time, the whole request would take over four minutes.
    const std::string request = Get("/healthz/live", "X-Padding: " + std::string(1000, 'x') + "\r\n");
    RawConnection slow(Port());
    EXPECT_TRUE(ServerCutsTheSlowClient(slow, request, 0, settings.HeaderSeconds))
        << "the server waited for the whole slow request";
}

// The header deadline counts from a request's first byte: a kept
// connection that says nothing is left to the idle timeout.
TEST_F(HallConnections, AQuietKeptConnectionIsNotCutByTheHeaderDeadline) {
    HallSettings settings;
    settings.HeaderSeconds = 1;
    settings.IdleSeconds = 120;
    Start(settings);
    RawConnection kept(Port());
    for (int request = 0; request < 2; ++request) {
        ASSERT_TRUE(kept.Send(Get("/healthz/live")));
        const auto answer = kept.Read();
        ASSERT_TRUE(answer) << "request " << request;
        EXPECT_EQ(answer->Status, 200);
        if (request == 0) {
            EXPECT_FALSE(kept.ClosedWithin(3s)) << "the quiet connection was cut";
        }
    }
}

TEST_F(HallConnections, ASlowBodyIsCutAtTheRequestsDeadline) {
    HallSettings settings;
    settings.RequestSeconds = 1;
    settings.IdleSeconds = 120;
    Start(settings);
    const std::string request = SubmissionRequest(AGame().RecordFile, AGame().Journal);
    const std::size_t body = request.find("\r\n\r\n") + 4;
    RawConnection slow(Port());
    ASSERT_TRUE(slow.Send(request.substr(0, body)));
    EXPECT_TRUE(ServerCutsTheSlowClient(slow, request, body, settings.RequestSeconds))
        << "the server waited for the whole slow body";
}

TEST_F(HallConnections, ConnectionsPastACapAreClosedAtOnce) {
    struct Case {
        const char* Name;
        int PerAddress;
        int Total;
        bool SpreadOverAddresses;
    };
    const Case cases[] = {{"per address", 4, 1000, false}, {"in all", 1000, 16, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        HallSettings settings;
        settings.ConnectionsPerAddress = c.PerAddress;
        settings.MaxConnections = c.Total;
        settings.IdleSeconds = 120;
        Start(settings);
        const int cap = std::min(c.PerAddress, c.Total);
        const auto from = [&](int i) { return c.SpreadOverAddresses ? "127.0.0." + std::to_string(2 + i) : std::string("127.0.0.1"); };
        std::vector<std::unique_ptr<RawConnection>> held;
        for (int i = 0; i < cap; ++i) {
            held.push_back(std::make_unique<RawConnection>(Port(), from(i)));
            ASSERT_TRUE(held.back()->Send(Get("/healthz/live")));
            const auto answer = held.back()->Read();
            ASSERT_TRUE(answer) << "connection " << i << " was refused below the cap";
        }
        RawConnection past(Port(), from(cap));
        ASSERT_TRUE(past.Connected());
        EXPECT_TRUE(past.ClosedWithin(20s)) << "a connection past the cap was kept waiting";
        if (!c.SpreadOverAddresses) {
            RawConnection other(Port(), "127.0.0.9");
            ASSERT_TRUE(other.Send(Get("/healthz/live")));
            const auto answer = other.Read();
            ASSERT_TRUE(answer) << "another address was refused too";
        }
        // One given up makes room again.
        held.pop_back();
        bool admitted = false;
        for (int attempt = 0; attempt < 200 && !admitted; ++attempt) {
            RawConnection again(Port(), from(cap));
            admitted = again.Send(Get("/healthz/live")) && again.Read(5s).has_value();
        }
        EXPECT_TRUE(admitted);
        server_->Stop();
        server_.reset();
    }
}

TEST_F(HallConnections, PipelinedRequestsAreAllAnsweredInOrder) {
    Start({});
    const std::vector<std::pair<std::string, int>> asked = {
        {"/healthz/live", 200}, {"/game/7", 404}, {"/style.css", 200}, {"/api/top?limit=1", 200},
        {"/", 200},             {"/nowhere", 404}, {"/healthz", 200},  {"/api/top?limit=0", 400},
    };
    for (const std::size_t count : {2u, 3u, 8u}) {
        SCOPED_TRACE(count);
        std::string all;
        for (std::size_t i = 0; i < count; ++i) all += Get(asked[i].first);
        RawConnection client(Port());
        ASSERT_TRUE(client.Send(all));  // in one write
        for (std::size_t i = 0; i < count; ++i) {
            const auto answer = client.Read();
            ASSERT_TRUE(answer) << "request " << i << " (" << asked[i].first << ") got no answer";
            EXPECT_EQ(answer->Status, asked[i].second) << asked[i].first;
        }
    }
}

// A 304 has no body, whatever length it names: the next answer on the
// connection follows its headers.
TEST_F(HallConnections, ANotModifiedAnswerSendsNoBody) {
    Start({});
    RawConnection client(Port());
    ASSERT_TRUE(client.Send(Get("/style.css")));
    const auto first = client.Read();
    ASSERT_TRUE(first);
    const std::string etag = first->Header("ETag");
    ASSERT_FALSE(etag.empty());
    ASSERT_TRUE(client.Send(Get("/style.css", "If-None-Match: " + etag + "\r\n") + Get("/healthz/live")));
    const auto same = client.Read();
    ASSERT_TRUE(same);
    EXPECT_EQ(same->Status, 304);
    const std::string length = same->Header("Content-Length");
    EXPECT_TRUE(length.empty() || length == std::to_string(first->Body.size())) << length;
    const auto next = client.Read();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Status, 200);
    EXPECT_EQ(next->Body, "ok\n");
}

TEST_F(HallConnections, AHeadRequestGetsTheHeadersAlone) {
    Start({});
    RawConnection client(Port());
    ASSERT_TRUE(client.Send("HEAD / HTTP/1.1\r\nHost: hall\r\n\r\n" + Get("/")));
    const auto head = client.Read(std::chrono::seconds(30), true);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->Status, 200);
    const auto page = client.Read();
    ASSERT_TRUE(page);
    EXPECT_EQ(head->Header("Content-Length"), std::to_string(page->Body.size()));
    EXPECT_EQ(head->Header("ETag"), page->Header("ETag"));
}

TEST_F(HallConnections, ExpectContinueIsAnsweredAsTheStandardSays) {
    HallSettings settings;
    settings.MaxRequestBytes = 1u << 20;
    Start(settings);
    // Within the limit: "100 Continue", then the body, then the answer.
    const std::string request = SubmissionRequest(AGame().RecordFile, AGame().Journal, "Expect: 100-continue\r\n");
    const std::size_t body = request.find("\r\n\r\n") + 4;
    RawConnection client(Port());
    ASSERT_TRUE(client.Send(request.substr(0, body)));
    const auto goOn = client.Read();
    ASSERT_TRUE(goOn);
    EXPECT_EQ(goOn->Status, 100);
    ASSERT_TRUE(client.Send(request.substr(body)));
    const auto answer = client.Read();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Status, 201) << answer->Body;

    // Too large: the refusal comes at once, instead of "100 Continue".
    RawConnection large(Port());
    ASSERT_TRUE(large.Send("POST /api/submissions HTTP/1.1\r\nHost: hall\r\nContent-Type: multipart/form-data; "
                           "boundary=x\r\nContent-Length: 2000000\r\nExpect: 100-continue\r\n\r\n"));
    const auto refused = large.Read();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Status, 413);
    EXPECT_NE(refused->Body.find("reason"), std::string::npos);
}

// The cap of connections fits the limit of open files: the soft limit is
// raised to it, and a cap above the hard limit is refused at start.
TEST_F(HallConnections, TheOpenFilesLimitFitsTheConnectionCap) {
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    if (before.rlim_max != RLIM_INFINITY && before.rlim_max < 2048) GTEST_SKIP() << "a hard limit of " << before.rlim_max;
    rlimit low = before;
    low.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    HallSettings settings;
    settings.MaxConnections = 1000;
    Start(settings);
    rlimit raised{};
    getrlimit(RLIMIT_NOFILE, &raised);
    EXPECT_GE(raised.rlim_cur, 1000u);
    server_->Stop();
    server_.reset();

    if (before.rlim_max != RLIM_INFINITY) {
        HallSettings tooMany;
        tooMany.Database = test::FreshSqliteAddress();
        tooMany.Port = 0;
        tooMany.MaxConnections = static_cast<int>(before.rlim_max);
        HallServer refused(tooMany);
        const Outcome started = refused.Start();
        EXPECT_EQ(started.Kind, Fault::StartFailed);
        EXPECT_NE(started.Text.find("--max-connections"), std::string::npos) << started.Text;
    }
    setrlimit(RLIMIT_NOFILE, &before);
}

TEST_F(HallConnections, ASecondServerCannotShareThePort) {
    Start({});
    HallSettings second;
    second.Database = test::FreshSqliteAddress();
    second.Port = Port();
    HallServer other(second);
    const Outcome started = other.Start();
    EXPECT_EQ(started.Kind, Fault::StartFailed);
    EXPECT_EQ(started.Error, std::errc::address_in_use);
    EXPECT_NE(started.Text.find("in use"), std::string::npos) << started.Text;
    EXPECT_NE(started.Text.find(std::to_string(Port())), std::string::npos) << started.Text;
    // The first one still answers every request.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Health(), 200);
}

}  // namespace
}  // namespace tg::hall
