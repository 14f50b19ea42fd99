/*
 * Posts prepared games to the hall over HTTP from several threads, times each answer, and
 * afterwards fetches sampled pages to look for the city's name. The threads share one job counter
 * and a result vector sized beforehand, and each keeps a connection of its own. The page check
 * reads addresses that the posting round has filled in, so it has to run after it. Two separate
 * text checks tell whether a URL or a database address names this machine; they resolve no names
 * and open no connection.
 */
#include "bench/hall_load_posting.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <thread>

#include "protocol/hall_protocol.h"

namespace tg::bench {
namespace {

using Clock = std::chrono::steady_clock;

bool IsLoopbackHost(std::string_view host) {
    // HostOf leaves the brackets on an IPv6 host, so "[::1]" is compared as "::1".
    if (!host.empty() && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return host == "127.0.0.1" || host == "::1" || host == "localhost";
}

bool AllDigits(std::string_view text) {
    // all_of is true of an empty range, so emptiness is refused on its own: "localhost:" has no
    // valid port.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// host[:port], host possibly [v6]; the host alone.
std::string_view HostOf(std::string_view hostPort) {
    if (!hostPort.empty() && hostPort.front() == '[') {
        const std::size_t close = hostPort.find(']');
        // The brackets are kept, so the result's length still tells where the port begins. With no
        // closing bracket the whole text comes back, which matches no loopback name.
        return close == std::string_view::npos ? hostPort : hostPort.substr(0, close + 1);
    }
    return hostPort.substr(0, hostPort.find(':'));
}

// A host of a PostgreSQL address: loopback, or none or a folder (a Unix socket).
bool IsLocalPostgresHost(std::string_view host) {
    // A bare slash would end the authority, so a socket folder there is written with %2F; in the
    // query it may stand plainly.
    return host.empty() || host.front() == '/' || host.rfind("%2F", 0) == 0 || host.rfind("%2f", 0) == 0 ||
           IsLoopbackHost(host);
}

// `"key":` (built by appending: GCC 12 warns falsely on "..." + std::string).
std::string JsonKey(std::string_view key) {
    std::string opener = "\"";
    opener.append(key);
    opener.append("\":");
    return opener;
}

// The text of a JSON string member `"key":"..."` (no escapes expected), or "".
std::string JsonString(const std::string& body, std::string_view key) {
    // The opening quote is part of the search, so a member whose value is a number is not matched
    // and gives "".
    const std::string opener = JsonKey(key) + '"';
    const std::size_t start = body.find(opener);
    if (start == std::string::npos) return {};
    const std::size_t from = start + opener.size();
    const std::size_t end = body.find('"', from);
    return end == std::string::npos ? std::string() : body.substr(from, end - from);
}

std::int64_t JsonNumber(const std::string& body, std::string_view key) {
    const std::string opener = JsonKey(key);
    const std::size_t start = body.find(opener);
    if (start == std::string::npos) return 0;
    std::int64_t value = 0;
    const char* from = body.data() + start + opener.size();
    // from_chars leaves the value alone when no number follows or it does not fit, so those cases
    // give 0, as a missing key does.
    std::from_chars(from, body.data() + body.size(), value);
    return value;
}

PostOutcome PostOne(httplib::Client& client, const LoadGame& game) {
    PostOutcome outcome;
    std::string record, journal;
    // Unreadable files share NoAnswer with a failed connection; only Error tells them apart, and
    // Millis stays 0.
    if (!ReadWholeFile(game.RecordPath, record) || !ReadWholeFile(game.JournalPath, journal)) {
        outcome.Status = NoAnswer;
        outcome.Error = "unreadable game files";
        return outcome;
    }
    const httplib::MultipartFormDataItems items = {
        {std::string(hall_protocol::RecordField), record, "record.txt", "text/plain"},
        {std::string(hall_protocol::JournalField), journal, "journal.tgj", "application/gzip"},
    };
    // The clock starts once the files are read and the form is built, so disk time is not counted
    // as the hall's.
    const auto sent = Clock::now();
    const httplib::Result answer = client.Post(std::string(hall_protocol::SubmissionsPath).c_str(), items);
    outcome.Millis = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
    if (!answer) {
        outcome.Status = NoAnswer;
        outcome.Error = "no answer (" + httplib::to_string(answer.error()) + ")";
        return outcome;
    }
    outcome.Status = answer->status;
    outcome.Id = JsonNumber(answer->body, hall_protocol::IdKey);
    outcome.Address = JsonString(answer->body, hall_protocol::AddressKey);
    // Only the first 300 bytes are kept, so that a long error page does not fill the report.
    if (outcome.Status != 201) outcome.Body = answer->body.substr(0, 300);
    return outcome;
}

// Kept open, and with Nagle's delay off: the request's headers and body go
// out in separate writes, which would otherwise wait for the server's ACK.
void UseConnection(httplib::Client& client) {
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(120, 0);
    client.set_write_timeout(60, 0);
}

}  // namespace

bool IsLoopbackUrl(const std::string& url) {
    constexpr std::string_view scheme = "http://";
    if (url.rfind(scheme, 0) != 0) return false;
    std::string_view rest = std::string_view(url).substr(scheme.size());
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    // One trailing slash is already gone, so any other means a path. Text before an '@' would be
    // user info, with the real host after it.
    if (rest.find('/') != std::string_view::npos || rest.find('@') != std::string_view::npos) return false;
    const std::string_view host = HostOf(rest);
    const std::string_view port = rest.substr(host.size());
    return IsLoopbackHost(host) && (port.empty() || (port.front() == ':' && AllDigits(port.substr(1))));
}

bool IsLoopbackDatabase(const std::string& address) {
    std::string_view rest = address;
    bool postgres = false;
    for (std::string_view scheme : {"postgresql://", "postgres://"})
        if (rest.rfind(scheme, 0) == 0) {
            rest.remove_prefix(scheme.size());
            postgres = true;
        }
    if (!postgres) return true;  // a SQLite file
    const std::size_t query = rest.find('?');
    // npos is the largest value, so min picks whichever of '/' and '?' comes first, or the whole
    // rest when there is neither.
    std::string_view authority = rest.substr(0, std::min(rest.find('/'), query));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    // An authority may list several hosts, and each must be local: "u:p@localhost:5432,[::1]" is
    // checked as "localhost", then "[::1]". The <= lets an empty authority through once, as an
    // empty host.
    for (std::size_t start = 0; start <= authority.size();) {
        const std::size_t comma = std::min(authority.find(',', start), authority.size());
        if (!IsLocalPostgresHost(HostOf(authority.substr(start, comma - start)))) return false;
        start = comma + 1;
    }
    // host= and hostaddr= in the query override the authority.
    std::string_view parameters = query == std::string_view::npos ? std::string_view() : rest.substr(query + 1);
    while (!parameters.empty()) {
        const std::size_t amp = std::min(parameters.find('&'), parameters.size());
        const std::string_view pair = parameters.substr(0, amp);
        for (std::string_view key : {"host=", "hostaddr="})
            if (pair.rfind(key, 0) == 0 && !IsLocalPostgresHost(pair.substr(key.size()))) return false;
        // The last pair has no '&' after it; min keeps the cut within the text.
        parameters.remove_prefix(std::min(amp + 1, parameters.size()));
    }
    return true;
}

// With any clients at all, urls must not be empty, since its size is the divisor that picks a
// client's URL. Each value in jobs must be a valid index into games.
Round PostGames(const std::vector<std::string>& urls, int clients, const std::vector<LoadGame>& games,
                const std::vector<std::size_t>& jobs, Clock::time_point deadline) {
    Round round;
    // Sized before the threads start, so the vector never moves and each thread writes only the
    // slots it claimed, without a lock. Slots left unposted keep NotPosted.
    round.Posts.resize(jobs.size());
    std::atomic<std::size_t> next{0};
    auto client = [&](int number) {
        httplib::Client connection(urls[static_cast<std::size_t>(number) % urls.size()]);
        UseConnection(connection);
        // The deadline is looked at only between posts: one already begun runs to its answer or
        // timeout, so a round can outlast it.
        for (std::size_t job = next++; job < jobs.size() && Clock::now() < deadline; job = next++)
            round.Posts[job] = PostOne(connection, games[jobs[job]]);
    };
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) threads.emplace_back(client, i);
    for (std::thread& thread : threads) thread.join();
    round.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return round;
}

// A sample index picks both the post and the game, so the first round's jobs must have been 0, 1,
// 2 and so on. Faults are appended, and one bad page does not stop the rest.
void CheckPages(const std::string& url, const std::vector<LoadGame>& games, const Round& first,
                const std::vector<std::size_t>& sample, std::vector<std::string>& faults) {
    httplib::Client connection(url);
    UseConnection(connection);
    for (const std::size_t index : sample) {
        const std::string& address = first.Posts[index].Address;
        const httplib::Result page = connection.Get(address.c_str());
        if (!page || page->status != 200 || page->body.find(games[index].CityName) == std::string::npos)
            faults.push_back("the page " + address + " of " + games[index].CityName + " answered " +
                             (page ? std::to_string(page->status) : httplib::to_string(page.error())) +
                             (page && page->status == 200 ? " without the city's name" : ""));
    }
}

}  // namespace tg::bench
