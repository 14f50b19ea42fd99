// hall_attack: the hall's server under an attack of open connections, on
// loopback only. An in-process server (SQLite, or a PostgreSQL on this
// machine) takes submissions from C clients over kept connections while
// /healthz is asked every 20 ms on a new connection; rounds without and with
// the attack alternate: 500 slowloris connections (a header byte a second,
// reopened when cut) and 2,000 idle kept connections (reopened when closed),
// from 127.0.0.2 ... 127.0.0.254 so that the per-address cap does not simply
// refuse them. Prints, as medians of the rounds with their range, the
// submissions a second with and without the attack, their ratio, and
// /healthz's p99. --pages: table pages from 32 clients on kept connections
// against a new connection each, counting wrong answers (as `ab -k -c 32`).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/hall_load_games.h"
#include "bench/hall_load_posting.h"
#include "hall/server/hall_server.h"
#include "protocol/hall_protocol.h"
#include "tests/support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The defaults measure for about a minute: 5 rounds of a quiet and an attacked window, 6 seconds
// each. With --pages the games are still prepared and posted once, but Clients, Slow and Idle play
// no part.
struct Options {
    // Empty makes main put a SQLite file into a temporary folder of its own.
    std::string Database;
    std::string Games = "hall-attack-games";
    std::size_t GameCount = 64;
    int Clients = 16;
    int Rounds = 5;
    double Seconds = 6;
    int Slow = 500;
    int Idle = 2000;
    bool Pages = false;
};

constexpr const char* Usage =
    "usage: hall_attack [--database ADDRESS] [--games DIR] [--game-count N] [--clients C] [--rounds R]\n"
    "                   [--seconds S] [--slow N] [--idle N] [--pages]\n";

// Takes a copy, so sorting leaves the caller's rounds in order. An even count averages the two
// middle values: 1, 2, 3, 10 gives 2.5. Empty input gives 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// p is in percent, and the index p/100 * n is cut down to a whole number. The p99 of 300 samples
// is index 297, the third largest; of 50 samples it is index 49, the largest. The clamp to the
// last index is what makes p = 100 valid.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p / 100 * static_cast<double>(v.size())))];
}

// The format is pasted three times into one string, so it must hold exactly one conversion, for a
// double. With "%.0f" the values 90, 100 and 120 print as "100 [90 .. 120]". For an empty vector
// lo and hi are the end iterator, hence the test before reading through them.
std::string Spread(const std::vector<double>& v, const char* format) {
    char text[160];
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    const std::string f = std::string(format) + " [" + format + " .. " + format + "]";
    std::snprintf(text, sizeof text, f.c_str(), Median(v), v.empty() ? 0 : *lo, v.empty() ? 0 : *hi);
    return text;
}

// A socket connected to the server from a loopback address of its own.
int ConnectFrom(int port, const std::string& from) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in local{};
    // The local port stays 0, so the kernel picks a free one at bind.
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        close(fd);
        return -1;
    }
    // Set only after connect, so that connect finishes or fails in this call, while the attack's
    // single thread never waits in a later recv or send.
    fcntl(fd, F_SETFL, O_NONBLOCK);
    return fd;
}

// The attackers: slow ones dribble a request that never ends, idle ones
// asked once and stay. Either is opened again when the server closes it, so
// the number of open connections holds for the whole round.
class Attack {
public:
    // Slow connections come first, then idle ones, all with Fd -1 until Run opens them. The last
    // address byte cycles through 2 to 254: i = 252 gives 254 and i = 253 gives 2 again. With
    // 2,500 connections each address therefore carries 9 or 10.
    Attack(int port, int slow, int idle) : port_(port) {
        for (int i = 0; i < slow + idle; ++i) conns_.push_back({-1, i < slow, 0, {}, "127.0.0." + std::to_string(2 + i % 253)});
    }
    // Covers main's early return when the attackers do not all open: destroying a thread that is
    // still joinable would end the process.
    ~Attack() { Stop(); }

    // running_ must be true before the thread exists, or Run could read false and leave at once.
    void Start() {
        running_ = true;
        thread_ = std::thread([this] { Run(); });
    }
    // The thread is joined before the sockets are closed, because Run uses conns_ without a lock.
    // Setting Fd to -1 lets the destructor call this a second time without closing a number that
    // may by then belong to another socket.
    void Stop() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
        for (auto& c : conns_) {
            if (c.Fd >= 0) close(c.Fd);
            c.Fd = -1;
        }
    }
    // A figure from the last pass of Run, taken just before its poll; a connection lost later in
    // that pass shows up only in the next one.
    int Open() const { return open_.load(); }
    long Reopened() const { return reopened_.load(); }
    // Waits until every attacker has its connection, up to `limit`.
    bool WaitAllOpen(Clock::duration limit) const {
        // conns_ keeps its size after the constructor, so reading it beside the running thread is
        // no race. With no attackers at all the count is 0 from the start and this returns true at
        // once.
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            if (open_.load() == static_cast<int>(conns_.size())) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

private:
    // Fd is -1 while there is no connection. Sent and Last pace the slow connections; Last is the
    // time of opening or of the last byte tried.
    struct Conn {
        int Fd;
        bool Slow;
        std::size_t Sent;
        Clock::time_point Last;
        std::string From;
    };
    // Ends inside a header value, without the blank line that would finish the request. These 54
    // bytes last 54 seconds at a byte a second; after that Run keeps lengthening the value with
    // 'x'.
    static constexpr const char* SlowRequest = "GET / HTTP/1.1\r\nHost: hall\r\nUser-Agent: slow\r\nX-Wait: ";

    // Only replacing an open socket counts as a reopening; the first opening and the retry after a
    // failed connect do not. When connecting fails, Fd stays -1 and the next pass of Run tries
    // again.
    void Reopen(Conn& c) {
        if (c.Fd >= 0) {
            close(c.Fd);
            ++reopened_;
        }
        c.Fd = ConnectFrom(port_, c.From);
        c.Sent = 0;
        c.Last = Clock::now();
        if (c.Fd >= 0 && !c.Slow) {
            // A complete HTTP/1.1 request without "Connection: close", so the server may keep the
            // connection once it has answered.
            const std::string ask = "GET /healthz/live HTTP/1.1\r\nHost: hall\r\n\r\n";
            // MSG_NOSIGNAL turns a write to a closed connection into an error; the default SIGPIPE
            // would end the whole bench, server included.
            if (send(c.Fd, ask.data(), ask.size(), MSG_NOSIGNAL) < 0) {
                close(c.Fd);
                c.Fd = -1;
            }
        }
    }

    // One thread drives all the connections. Each pass opens what is missing, publishes the count,
    // waits in poll, then drains or reopens sockets and sends the slow bytes that are due.
    void Run() {
        std::vector<pollfd> polls(conns_.size());
        char sink[4096];
        while (running_) {
            int open = 0;
            for (std::size_t i = 0; i < conns_.size(); ++i) {
                Conn& c = conns_[i];
                if (c.Fd < 0) Reopen(c);
                // polls[i] always belongs to conns_[i]. A connection that failed to open is passed
                // as -1, which poll skips.
                polls[i] = {c.Fd, POLLIN, 0};
                open += c.Fd >= 0;
            }
            open_ = open;
            // The 100 ms limit bounds how long a due slow byte or a Stop waits when no socket has
            // anything to report.
            poll(polls.data(), polls.size(), 100);
            const auto now = Clock::now();
            for (std::size_t i = 0; i < conns_.size(); ++i) {
                Conn& c = conns_[i];
                if (c.Fd < 0) continue;
                if (polls[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    // Data is read only to be thrown away, and whatever does not fit the buffer
                    // makes the next poll return again. A result of 0 means the server closed the
                    // connection; EAGAIN means there was nothing to read after all.
                    const ssize_t n = recv(c.Fd, sink, sizeof sink, 0);
                    if (n == 0 || (n < 0 && errno != EAGAIN)) {
                        Reopen(c);
                        continue;
                    }
                }
                // The first byte goes out a second after opening. Sent moves on only when the byte
                // was taken, so the request has no gaps, while Last moves on either way, so a
                // failed send is tried again a second later.
                if (c.Slow && now - c.Last >= 1s) {
                    const char byte = c.Sent < std::char_traits<char>::length(SlowRequest) ? SlowRequest[c.Sent] : 'x';
                    if (send(c.Fd, &byte, 1, MSG_NOSIGNAL) == 1) ++c.Sent;
                    c.Last = now;
                }
            }
        }
    }

    int port_;
    std::vector<Conn> conns_;
    std::atomic<bool> running_{false};
    std::atomic<int> open_{0};
    std::atomic<long> reopened_{0};
    std::thread thread_;
};

struct Window {
    double Submissions = 0;  // answered (201 or 409) a second
    long Wrong = 0;          // any other answer, or none
    std::vector<double> HealthMillis;
    long HealthFailed = 0;
};

struct Game {
    std::string Record, Journal;
};

// Clients posting the games over kept connections, and a monitor asking
// /healthz on a new connection every 20 ms, for `seconds`.
Window Measure(int port, const std::vector<Game>& games, int clients, double seconds) {
    // The answer counts are atomic because many posters raise them. HealthMillis and HealthFailed
    // need no lock: only the monitor touches them until it is joined.
    Window w;
    std::atomic<long> answered{0}, wrong{0};
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::thread> posters;
    for (int c = 0; c < clients; ++c) {
        posters.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_read_timeout(60, 0);
            // Each client starts at its own number and steps by the number of clients. With 16
            // clients and 64 games, client 3 posts games 3, 19, 35, 51 and then 3 again, so no two
            // clients share a game.
            for (std::size_t k = static_cast<std::size_t>(c); Clock::now() < end; k += static_cast<std::size_t>(clients)) {
                const Game& g = games[k % games.size()];
                const httplib::MultipartFormDataItems items = {
                    {std::string(tg::hall_protocol::RecordField), g.Record, "record.txt", "text/plain"},
                    {std::string(tg::hall_protocol::JournalField), g.Journal, "game.tgj", "application/gzip"},
                };
                const auto answer = client.Post(std::string(tg::hall_protocol::SubmissionsPath), items);
                if (Clock::now() > end) break;  // finished after the window: not counted
                // 409 counts as answered because main has posted every game before, which makes it
                // the expected reply here.
                if (answer && (answer->status == 201 || answer->status == 409)) ++answered;
                else ++wrong;
            }
        });
    }
    std::thread monitor([&] {
        while (Clock::now() < end) {
            // The clock starts before the client is built, so the time includes connecting, which
            // is where a server full of open connections would make a newcomer wait.
            const auto asked = Clock::now();
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(30, 0);
            const auto answer = client.Get("/healthz");
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
            // A failed probe is counted but adds no time, so the p99 describes the successful ones
            // alone.
            if (answer && answer->status == 200) w.HealthMillis.push_back(ms);
            else ++w.HealthFailed;
            // Counted from the start of the probe: after a 5 ms answer it sleeps 15 ms, after a 50
            // ms answer it asks again at once. Probes never overlap, so a slow server gets fewer
            // of them.
            std::this_thread::sleep_until(asked + 20ms);
        }
    });
    for (auto& t : posters) t.join();
    monitor.join();
    w.Submissions = static_cast<double>(answered.load()) / seconds;
    w.Wrong = wrong.load();
    return w;
}

// Table pages from 32 clients for `seconds`: a kept connection each, or a
// new one for every page. Pages a second, and answers not the page.
std::pair<double, long> Pages(int port, bool keepAlive, double seconds, std::size_t expectedLength) {
    std::atomic<long> pages{0}, wrong{0};
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::thread> clients;
    for (int c = 0; c < 32; ++c) {
        clients.emplace_back([&] {
            std::unique_ptr<httplib::Client> client;
            while (Clock::now() < end) {
                // With keepAlive the client is built once per thread. Otherwise each page gets a
                // new one, and replacing the old client closes its connection.
                if (!client || !keepAlive) {
                    client = std::make_unique<httplib::Client>("127.0.0.1", port);
                    client->set_keep_alive(keepAlive);
                    client->set_read_timeout(30, 0);
                }
                const auto answer = client->Get("/");
                // The length is compared with that of a page fetched before the load began, so a
                // cut or mixed-up body counts as wrong even with status 200.
                if (answer && answer->status == 200 && answer->body.size() == expectedLength) {
                    ++pages;
                } else if (wrong++ == 0) {
                    // The atomic wrong++ returns 0 to just one thread, so only the first wrong
                    // answer is printed, however many follow.
                    std::printf("a wrong answer: %s\n",
                                answer ? ("status " + std::to_string(answer->status) + ", " +
                                          std::to_string(answer->body.size()) + " bytes").c_str()
                                       : httplib::to_string(answer.error()).c_str());
                }
            }
        });
    }
    for (auto& t : clients) t.join();
    return {static_cast<double>(pages.load()) / seconds, wrong.load()};
}

// --pages stands alone; every other option takes the next argument as its value. Text that is no
// number makes std::stoi and its kin throw, which main catches and answers with the usage.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--pages") {
            o.Pages = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (name == "--database") o.Database = value;
        else if (name == "--games") o.Games = value;
        else if (name == "--game-count") o.GameCount = std::stoul(value);
        else if (name == "--clients") o.Clients = std::stoi(value);
        else if (name == "--rounds") o.Rounds = std::stoi(value);
        else if (name == "--seconds") o.Seconds = std::stod(value);
        else if (name == "--slow") o.Slow = std::stoi(value);
        else if (name == "--idle") o.Idle = std::stoi(value);
        else return false;
    }
    // Slow and Idle may be 0, which leaves out that kind of attacker. The others must be positive:
    // Measure divides by the seconds and takes the game number modulo the game count.
    return o.Clients > 0 && o.Rounds > 0 && o.Seconds > 0 && o.GameCount > 0 && o.Slow >= 0 && o.Idle >= 0;
}

}  // namespace

// Returns 2 for bad usage or a database elsewhere, 1 when the setup fails or an answer was wrong,
// and 0 otherwise.
int main(int argc, char** argv) {
    Options o;
    try {
        if (!Parse(argc, argv, o)) {
            std::fputs(Usage, stderr);
            return 2;
        }
    } catch (const std::exception&) {
        std::fputs(Usage, stderr);
        return 2;
    }
    // A database of its own lives in a folder of its own, removed on the way out.
    std::optional<tg::test::TempFolder> ownDatabase;
    // ownDatabase is declared before the server and so destroyed after it; the folder goes only
    // when the server no longer uses the file.
    if (o.Database.empty()) {
        ownDatabase.emplace("hall-attack-");
        o.Database = (*ownDatabase / "hall.sqlite").string();
    }
    if (!tg::bench::IsLoopbackDatabase(o.Database)) {
        std::fprintf(stderr, "hall_attack: only a database on this machine may be used\n");
        return 2;
    }
    std::string error;
    const auto prepared = tg::bench::PrepareLoadGames(o.Games, o.GameCount, error);
    if (prepared.empty()) {
        std::fprintf(stderr, "hall_attack: %s\n", error.c_str());
        return 1;
    }
    std::vector<Game> games;
    for (const auto& g : prepared) {
        Game game;
        if (!tg::bench::ReadWholeFile(g.RecordPath, game.Record) || !tg::bench::ReadWholeFile(g.JournalPath, game.Journal)) {
            std::fprintf(stderr, "hall_attack: cannot read the game of seed %u\n", g.Seed);
            return 1;
        }
        games.push_back(std::move(game));
    }
    // The attackers' sockets are in this process too.
    rlimit files{};
    // With the defaults the attack needs 2,500 sockets, and the server's ends of the same
    // connections need as many again in this process. A process may raise its soft limit to the
    // hard one without privileges.
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    tg::hall::HallSettings settings;
    settings.Database = o.Database;
    settings.Port = 0;
    settings.SubmissionsPerMinute = 0;
    // The request log would be most of the bench's work: it goes to a file.
    const std::string log = (std::filesystem::temp_directory_path() / ("hall-attack-" + std::to_string(getpid()) + ".log")).string();
    // This redirects stderr for the whole process, so every message of the bench from here on goes
    // to stdout. The process id in the name keeps parallel runs apart.
    if (!std::freopen(log.c_str(), "w", stderr)) {
        std::printf("hall_attack: cannot write the server's log %s\n", log.c_str());
        return 1;
    }
    std::printf("the server's log: %s\n", log.c_str());
    tg::hall::HallServer server(settings);
    if (const tg::Outcome started = server.Start(); !started) {
        std::fprintf(stdout, "hall_attack: the server does not start: %s\n", started.Text.c_str());
        return 1;
    }
    const int port = server.Port();
    // Every game once, so that each round posts the same mix (known games, 409).
    {
        // A fresh database answers 201 and one kept from an earlier run 409; both leave the game
        // known. The block closes this client's kept connection before anything is measured.
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(60, 0);
        for (const Game& g : games) {
            const httplib::MultipartFormDataItems items = {
                {std::string(tg::hall_protocol::RecordField), g.Record, "record.txt", "text/plain"},
                {std::string(tg::hall_protocol::JournalField), g.Journal, "game.tgj", "application/gzip"},
            };
            const auto answer = client.Post(std::string(tg::hall_protocol::SubmissionsPath), items);
            if (!answer || (answer->status != 201 && answer->status != 409)) {
                std::printf("hall_attack: a game was not taken (%d)\n", answer ? answer->status : 0);
                return 1;
            }
        }
    }

    if (o.Pages) {
        // One page fetched without load gives the length that every later page must have.
        httplib::Client probe("127.0.0.1", port);
        const auto page = probe.Get("/");
        if (!page || page->status != 200) return 1;
        std::vector<double> kept, fresh;
        long wrong = 0;
        for (int r = 0; r < o.Rounds; ++r) {
            // Both kinds run in every round, so a slow drift of the machine falls on both alike.
            const auto a = Pages(port, true, o.Seconds, page->body.size());
            const auto b = Pages(port, false, o.Seconds, page->body.size());
            kept.push_back(a.first);
            fresh.push_back(b.first);
            wrong += a.second + b.second;
            std::printf("round %d: kept %.0f pages/s, new connections %.0f pages/s\n", r + 1, a.first, b.first);
        }
        std::printf("table page (%zu bytes), 32 clients, %d interleaved rounds of %.0f s:\n", page->body.size(), o.Rounds, o.Seconds);
        std::printf("  kept connections  %s pages/s\n", Spread(kept, "%.0f").c_str());
        std::printf("  new connections   %s pages/s\n", Spread(fresh, "%.0f").c_str());
        std::printf("  wrong answers     %ld\n", wrong);
        return wrong == 0 ? 0 : 1;
    }

    std::vector<double> quiet, attacked, ratio, quietP99, attackedP99;
    long wrong = 0, healthFailed = 0, reopened = 0;
    for (int r = 0; r < o.Rounds; ++r) {
        // The quiet window comes first, while no attacker of this round exists; each round builds
        // a new Attack with new connections.
        const Window a = Measure(port, games, o.Clients, o.Seconds);
        Attack attack(port, o.Slow, o.Idle);
        attack.Start();
        // The attacked window starts only at full strength; measuring while connections are still
        // opening would understate the attack.
        if (!attack.WaitAllOpen(60s)) {
            std::printf("hall_attack: only %d of %d attacking connections opened\n", attack.Open(), o.Slow + o.Idle);
            return 1;
        }
        const Window b = Measure(port, games, o.Clients, o.Seconds);
        // Read before Stop, so it tells whether the attack held until the end of the window.
        const int open = attack.Open();
        reopened += attack.Reopened();
        attack.Stop();
        quiet.push_back(a.Submissions);
        attacked.push_back(b.Submissions);
        // Each round is compared with itself, and the median is taken over these ratios. Quiet 100
        // and 200 with attacked 90 and 120 give 0.9 and 0.6, so 0.75, whereas the medians alone
        // would give 105/150 = 0.7.
        ratio.push_back(a.Submissions > 0 ? b.Submissions / a.Submissions : 0);
        quietP99.push_back(Percentile(a.HealthMillis, 99));
        attackedP99.push_back(Percentile(b.HealthMillis, 99));
        wrong += a.Wrong + b.Wrong;
        healthFailed += a.HealthFailed + b.HealthFailed;
        std::printf("round %d: %.0f/s quiet, %.0f/s attacked (%d connections open at the end); /healthz p99 %.1f ms, %.1f ms\n",
                    r + 1, a.Submissions, b.Submissions, open, quietP99.back(), attackedP99.back());
        // Shows each round as it ends even when stdout is a pipe or a file, which is buffered in
        // blocks.
        std::fflush(stdout);
    }
    std::printf("%d clients posting, %d slowloris + %d idle connections, %d interleaved rounds of %.0f s:\n", o.Clients,
                o.Slow, o.Idle, o.Rounds, o.Seconds);
    std::printf("  submissions/s without the attack  %s\n", Spread(quiet, "%.0f").c_str());
    std::printf("  submissions/s under the attack    %s\n", Spread(attacked, "%.0f").c_str());
    std::printf("  kept share of throughput          %s\n", Spread(ratio, "%.3f").c_str());
    std::printf("  /healthz p99 without, ms          %s\n", Spread(quietP99, "%.1f").c_str());
    std::printf("  /healthz p99 under attack, ms     %s\n", Spread(attackedP99, "%.1f").c_str());
    std::printf("  attacking connections reopened    %ld; wrong answers %ld; /healthz failures %ld\n", reopened, wrong,
                healthFailed);
    // The exit code judges correctness only: a large drop in throughput is printed but still
    // returns 0.
    return wrong == 0 && healthFailed == 0 ? 0 : 1;
}
