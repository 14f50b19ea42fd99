// hall_load: the hall of fame under load, on loopback only. Posts N distinct
// finished games from C concurrent clients (keep-alive connections), times
// every answer, then proves through the database and the pages that every
// game is in the hall exactly once; a sample posted again must be refused as
// known. Exits 1 when anything is lost, doubled or refused, 2 on bad usage.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/hall_load_games.h"
#include "bench/hall_load_posting.h"
#include "hall/store/entry_store.h"

namespace {

using namespace tg::bench;

struct Options {
    std::vector<std::string> Urls;
    std::size_t Count = 10000;
    int Clients = 32;
    double DeadlineSeconds = 900;
    std::string Games = "hall-load-games";
    std::string Database;  // checked directly when given
    std::size_t Repost = 200;
    std::size_t PageChecks = 50;
    std::string Label = "load";
};

constexpr const char* Usage =
    "usage: hall_load --url http://127.0.0.1:PORT [--url ...] [--count N] [--clients C]\n"
    "                 [--deadline SECONDS] [--games DIR] [--database ADDRESS] [--repost K]\n"
    "                 [--page-checks K] [--label TEXT]\n";

// The whole text must be a number: "" and "abc" stop at the start, "12x" stops before the end. On
// failure value is left as it was.
bool ParseCount(const char* text, std::size_t& value) {
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0') return false;
    value = static_cast<std::size_t>(parsed);
    return true;
}

// Every option takes a value, so a name at the very end is an error. The value is tried as a
// number up front, and the options that take text are handled before isNumber matters.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return false;
        }
        const char* value = argv[++i];
        std::size_t number = 0;
        const bool isNumber = ParseCount(value, number);
        if (name == "--url") {
            // Checked while parsing, so no request can go out before every address has passed.
            if (!IsLoopbackUrl(value)) {
                error = std::string("only a loopback address (127.0.0.1, ::1, localhost) may be loaded: ") + value;
                return false;
            }
            options.Urls.emplace_back(value);
        } else if (name == "--games") {
            options.Games = value;
        } else if (name == "--database") {
            if (!IsLoopbackDatabase(value)) {
                error = "only a database on this machine may be checked: " + tg::hall::AddressForLog(value);
                return false;
            }
            options.Database = value;
        } else if (name == "--label") {
            options.Label = value;
        } else if (!isNumber) {
            // Tells two mistakes apart: "--count ten" needs a whole number, while "--foo ten" is
            // an unknown option.
            error = name == "--count" || name == "--clients" || name == "--deadline" || name == "--repost" ||
                            name == "--page-checks"
                        ? name + " needs a whole number"
                        : "unknown option " + name;
            return false;
        } else if (name == "--count") {
            options.Count = number;
        } else if (name == "--clients") {
            // 0 becomes 1 client and 5000 becomes 1024.
            options.Clients = static_cast<int>(std::clamp<std::size_t>(number, 1, 1024));
        } else if (name == "--deadline") {
            options.DeadlineSeconds = static_cast<double>(number);
        } else if (name == "--repost") {
            options.Repost = number;
        } else if (name == "--page-checks") {
            options.PageChecks = number;
        } else {
            error = "unknown option " + name;
            return false;
        }
    }
    // Any earlier error has already returned, so error is still empty here unless no address was
    // given.
    if (options.Urls.empty()) error = "--url is needed";
    return error.empty();
}

// The input must already be sorted, and fraction runs from 0 to 1. Adding 0.999999 rounds the rank
// up: the p99 of 150 values is 148.5, so the 149th value. The clamp keeps the rank between 1 and
// the size.
double Percentile(std::vector<double> sorted, double fraction) {
    if (sorted.empty()) return 0;
    const std::size_t rank = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size()) + 0.999999);
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

// The figures of one round of posts, for a person and (the RESULT line) for
// bench/hall_load.sh.
void PrintRound(const Options& options, const char* what, const Round& round) {
    std::vector<double> millis;
    std::map<std::string, std::size_t> answers;
    for (const PostOutcome& post : round.Posts) {
        // Games never posted have no latency, so they count neither in the percentiles nor in the
        // rate.
        if (post.Status == NotPosted) continue;
        millis.push_back(post.Millis);
        // Posts without an HTTP status are grouped by their error text. The map sorts the keys, so
        // the list reads the same from run to run, for example "201x9998,409x2".
        ++answers[post.Status > 0 ? std::to_string(post.Status) : post.Error];
    }
    // Percentile needs this order, and so does back(), which gives the maximum.
    std::sort(millis.begin(), millis.end());
    const double perSecond = round.Seconds > 0 ? static_cast<double>(millis.size()) / round.Seconds : 0;
    std::printf("%s: %zu posts by %d clients in %.2f s: %.1f submissions/s\n", what, millis.size(), options.Clients,
                round.Seconds, perSecond);
    std::printf("  latency ms: p50 %.1f  p90 %.1f  p99 %.1f  max %.1f\n", Percentile(millis, 0.50),
                Percentile(millis, 0.90), Percentile(millis, 0.99), millis.empty() ? 0.0 : millis.back());
    std::string codes;
    for (const auto& [answer, times] : answers) codes += (codes.empty() ? "" : ",") + answer + "x" + std::to_string(times);
    std::printf("  answers: %s\n", codes.c_str());
    std::printf("RESULT %s %s posts=%zu clients=%d seconds=%.2f per_second=%.1f p50=%.1f p90=%.1f p99=%.1f max=%.1f "
                "answers=%s\n",
                options.Label.c_str(), what, millis.size(), options.Clients, round.Seconds, perSecond,
                Percentile(millis, 0.50), Percentile(millis, 0.90), Percentile(millis, 0.99),
                millis.empty() ? 0.0 : millis.back(), codes.c_str());
    std::fflush(stdout);
}

// Every first post must be taken, each under an id of its own.
std::size_t CheckFirstPosts(const Round& round, std::vector<std::string>& faults) {
    std::set<std::int64_t> ids;
    std::size_t taken = 0;
    for (std::size_t i = 0; i < round.Posts.size(); ++i) {
        const PostOutcome& post = round.Posts[i];
        // Tested first, since a game not posted has no answer to judge. A game then counts as
        // taken only with a 201, a positive id and an id not seen before.
        if (post.Status == NotPosted) {
            faults.push_back("game " + std::to_string(i) + " was not posted before the deadline");
        } else if (post.Status != 201 || post.Id <= 0) {
            faults.push_back("game " + std::to_string(i) + " answered " +
                             (post.Status > 0 ? std::to_string(post.Status) : post.Error) + ": " + post.Body);
        } else if (!ids.insert(post.Id).second) {
            // insert reports false when the id is already in the set, so the later of two games
            // sharing an id gets the fault.
            faults.push_back("game " + std::to_string(i) + " got the id of another one: " + std::to_string(post.Id));
        } else {
            ++taken;
        }
    }
    return taken;
}

// A game posted again is refused as known and sent to its entry.
void CheckReposts(const std::vector<std::size_t>& sample, const Round& first, const Round& again,
                  std::vector<std::string>& faults) {
    for (std::size_t i = 0; i < sample.size(); ++i) {
        // The two rounds are indexed differently: again.Posts follows the order of the sample,
        // first.Posts the number of the game. With sample 0, 2, 5, 7 the answer again.Posts[2]
        // belongs to game 5.
        const PostOutcome& post = again.Posts[i];
        const PostOutcome& original = first.Posts[sample[i]];
        const std::string expected = "/game/" + std::to_string(original.Id);
        if (post.Status != 409 || post.Address != expected)
            faults.push_back("game " + std::to_string(sample[i]) + " posted again answered " +
                             (post.Status > 0 ? std::to_string(post.Status) : post.Error) + " " + post.Address +
                             " instead of 409 " + expected);
    }
}

// Every game once in the database, under the id its post was given, with its
// score; nothing else there.
void CheckDatabase(const std::string& address, const std::vector<LoadGame>& games, const Round& first,
                   std::vector<std::string>& faults) {
    try {
        auto store = tg::hall::OpenStore(address);
        // The count and the listing below are compared with each other as well as with the games,
        // so an entry that is counted but not listed is found.
        const std::int64_t count = store->Count();
        if (count != static_cast<std::int64_t>(games.size()))
            faults.push_back("the database holds " + std::to_string(count) + " entries, not " +
                             std::to_string(games.size()));
        // Games are looked up by city name, so this relies on every prepared game having a name of
        // its own; two with the same name would both be reported as present twice.
        std::map<std::string, std::vector<tg::hall::HallEntry>> byCity;
        std::size_t seen = 0;
        // Reads 1000 entries at a time until a page comes back short. A total that is a multiple
        // of 1000 costs one more, empty page: 10,000 entries take 11 calls.
        for (std::int64_t offset = 0;; offset += 1000) {
            const auto page = store->Page(tg::hall::EntryOrder::ByDate, offset, 1000);
            for (const auto& ranked : page) byCity[ranked.Entry.CityName].push_back(ranked.Entry);
            seen += page.size();
            if (page.size() < 1000) break;
        }
        if (seen != static_cast<std::size_t>(count))
            faults.push_back("the pages by date list " + std::to_string(seen) + " entries of " + std::to_string(count));
        for (std::size_t i = 0; i < games.size(); ++i) {
            const auto found = byCity.find(games[i].CityName);
            const std::size_t times = found == byCity.end() ? 0 : found->second.size();
            if (times != 1) {
                faults.push_back(games[i].CityName + " is in the database " + std::to_string(times) + " times");
            } else if (found->second[0].Id != first.Posts[i].Id || found->second[0].Score != games[i].Score) {
                faults.push_back(games[i].CityName + " is in the database as id " +
                                 std::to_string(found->second[0].Id) + " score " +
                                 std::to_string(found->second[0].Score));
            }
        }
        std::printf("database: %lld entries, %zu listed by date\n", static_cast<long long>(count), seen);
    } catch (const tg::hall::StoreError& failure) {
        // An unreadable database becomes a fault like the others, so the run still prints its
        // verdict and exits 1.
        faults.push_back(std::string("the database cannot be read: ") + failure.what());
    }
}

// Spreads the picks evenly over the games: 4 of 10 gives 0, 2, 5, 7. Limiting wanted to the total
// keeps the picks distinct, and with wanted 0 the loop never divides.
std::vector<std::size_t> Sample(std::size_t total, std::size_t wanted) {
    std::vector<std::size_t> sample;
    wanted = std::min(wanted, total);
    for (std::size_t i = 0; i < wanted; ++i) sample.push_back(i * total / wanted);
    return sample;
}

// Posts every game, posts a sample again, then checks the pages and the database. Each check adds
// to one list of faults, and an empty list at the end means PASS.
int Run(const Options& options) {
    std::string error;
    const std::vector<LoadGame> games = PrepareLoadGames(options.Games, options.Count, error);
    if (games.size() != options.Count) {
        std::fprintf(stderr, "hall_load: %s\n", error.c_str());
        return 1;
    }
    // One deadline covers both rounds, so the repeated posts get only the time the first round
    // left over.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long long>(options.DeadlineSeconds * 1000));
    std::vector<std::size_t> all(games.size());
    // The first round posts game i at position i, which is why the checks can use a game's number
    // as its index into first.Posts.
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    const Round first = PostGames(options.Urls, options.Clients, games, all, deadline);
    PrintRound(options, "first", first);
    std::vector<std::string> faults;
    const std::size_t taken = CheckFirstPosts(first, faults);
    const std::vector<std::size_t> sample = Sample(games.size(), options.Repost);
    // Posting again makes sense only when every first post was taken: CheckReposts compares with
    // the ids those posts were given.
    if (!sample.empty() && taken == games.size()) {
        const Round again = PostGames(options.Urls, options.Clients, games, sample, deadline);
        PrintRound(options, "again", again);
        CheckReposts(sample, first, again, faults);
    }
    if (taken == games.size())
        CheckPages(options.Urls.front(), games, first, Sample(games.size(), options.PageChecks), faults);
    // Runs even when some posts failed, as it then shows which games did not reach the database.
    if (!options.Database.empty()) CheckDatabase(options.Database, games, first, faults);
    // Prints at most 20 faults, so a run in which every game failed stays readable; the line after
    // gives the number left out.
    for (std::size_t i = 0; i < std::min<std::size_t>(faults.size(), 20); ++i)
        std::printf("FAULT %s\n", faults[i].c_str());
    if (faults.size() > 20) std::printf("FAULT ... and %zu more\n", faults.size() - 20);
    std::printf("%s: %zu games, %zu taken, %zu faults\n", faults.empty() ? "PASS" : "FAIL", games.size(), taken,
                faults.size());
    return faults.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "hall_load: %s\n%s", error.c_str(), Usage);
        return 2;
    }
    return Run(options);
}
