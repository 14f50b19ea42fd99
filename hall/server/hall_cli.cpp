/*
 * Turns the command line into a HallCommand by way of getopt_long. ParseHallArguments first takes
 * the database address from the environment, then loops over the options; help and version only
 * set flags, and the others go to Take, which checks a value and stores it in the settings. The
 * first bad option ends the parse with a message, and the half-filled command is dropped. The
 * parser keeps its place in getopt's global variables, so two parses must not run at the same
 * time.
 */
#include "hall/server/hall_cli.h"

#include <getopt.h>

#include <cstdint>

#include "hall/store/entry_store.h"
#include "sim/whole_number.h"

namespace tg::hall {

// Written by hand, apart from the code: an option added or a range changed has to be carried into
// this text, LongOptions and Take alike.
const char* const HallUsageText =
    "Usage: tikhograd-hall [OPTION]...\n"
    "Serves the hall of fame of Tikhograd: every submitted game is replayed with\n"
    "the game's own month step, and only a score it proves enters the table.\n"
    "\n"
    "  --database ADDRESS     a SQLite file (default hall.sqlite), or\n"
    "                         postgresql://USER@HOST:PORT/DATABASE; when not given,\n"
    "                         TIKHOGRAD_HALL_DATABASE (which keeps a password off\n"
    "                         the command line; libpq also reads ~/.pgpass)\n"
    "  --listen ADDRESS       the address to listen on (default 127.0.0.1)\n"
    "  --port N               the port (default 8080; 0: any free port)\n"
    "  --threads N            threads that replay submissions, at a lower priority,\n"
    "                         and as many for pages (default: one per core, at\n"
    "                         least 4)\n"
    "  --luck-threads N       threads measuring the luck of accepted games, at the\n"
    "                         lowest priority (default: half the cores; 0: none in\n"
    "                         this process, the figures wait for one that has them)\n"
    "  --max-request-bytes N  the largest request taken (default 5242880)\n"
    "  --submissions-per-minute N\n"
    "                         submissions one client address may make a minute\n"
    "                         in this process (default 20; 0: no limit)\n"
    "  --trusted-proxy ADDRESS\n"
    "                         a load balancer in front (may be given again): from\n"
    "                         it, X-Forwarded-For names the client for the limit\n"
    "  --replay-cpu-seconds S CPU time one replay may take (default 5)\n"
    "  --page-size N          entries on a page of the table (10 to 500, default 50)\n"
    "  --header-seconds S     time a request's headers may take (default 10)\n"
    "  --request-seconds S    time a whole request may take, body and all\n"
    "                         (default 60)\n"
    "  --idle-seconds S       silence a connection may keep, e.g. between kept\n"
    "                         requests (default 5)\n"
    "  --connections-per-address N\n"
    "                         open connections one client address may hold\n"
    "                         (default 64)\n"
    "  --max-connections N    open connections in all (default 8000); past either\n"
    "                         cap a new connection is closed at once\n"
    "  --help                 print this and exit\n"
    "  --version              print the version and exit\n"
    "\n"
    "When it listens it prints \"listening on http://ADDRESS:PORT/\"; SIGINT or\n"
    "SIGTERM stops it after the requests in hand. Exit status: 0 stopped,\n"
    "1 could not start, 2 bad arguments.\n";

namespace {

// These are the values getopt_long returns for the options, so they share one range with its own
// answers: -1 for the end, and the codes of '?' (63) and ':' (58) for errors. Counting from 1, the
// list ends at 17; it must stay below 58.
enum Option {
    Database = 1, Listen, Port, Threads, LuckThreads, MaxRequest, PerMinute, TrustedProxy, CpuSeconds, PageSize,
    HeaderSeconds, RequestSeconds, IdleSeconds, PerAddress, MaxConnections, HelpOption, VersionOption
};

// With a null flag, getopt_long returns the last field of the matching row. A value may follow as
// "--port 80" or "--port=80". The row of zeros marks the end of the table and must stay last.
const option LongOptions[] = {
    {"database", required_argument, nullptr, Database},
    {"listen", required_argument, nullptr, Listen},
    {"port", required_argument, nullptr, Port},
    {"threads", required_argument, nullptr, Threads},
    {"luck-threads", required_argument, nullptr, LuckThreads},
    {"max-request-bytes", required_argument, nullptr, MaxRequest},
    {"submissions-per-minute", required_argument, nullptr, PerMinute},
    {"trusted-proxy", required_argument, nullptr, TrustedProxy},
    {"replay-cpu-seconds", required_argument, nullptr, CpuSeconds},
    {"page-size", required_argument, nullptr, PageSize},
    {"header-seconds", required_argument, nullptr, HeaderSeconds},
    {"request-seconds", required_argument, nullptr, RequestSeconds},
    {"idle-seconds", required_argument, nullptr, IdleSeconds},
    {"connections-per-address", required_argument, nullptr, PerAddress},
    {"max-connections", required_argument, nullptr, MaxConnections},
    {"help", no_argument, nullptr, HelpOption},
    {"version", no_argument, nullptr, VersionOption},
    {nullptr, 0, nullptr, 0},
};

// Both bounds are allowed values. On failure, whether the text is no number or lies out of range,
// value is left as it was, so callers read it only after a true answer.
bool Whole(const char* text, std::int64_t min, std::int64_t max, std::int64_t& value) {
    const std::optional<std::int64_t> read = ParseWholeNumber(text);
    if (!read || *read < min || *read > max) return false;
    value = *read;
    return true;
}

// Takes any change made by AddressForLog as the sign of a password, so the answer depends on what
// that function alters.
bool HasPassword(const std::string& address) { return AddressForLog(address) != address; }

Outcome Bad(std::string text) { return Failure(Fault::BadArgument, std::move(text)); }

// Takes one option's value into the command; None, or why not.
Outcome Take(int option, const char* value, HallCommand& command) {
    // The numeric cases below share one pattern: Whole checks the range first, and the narrowing
    // cast follows only when it passed. The largest value cast to int is 1000000, which fits. An
    // option given twice keeps its last value, except --trusted-proxy.
    HallSettings& s = command.Settings;
    std::int64_t n = 0;
    switch (option) {
        case Database:
            s.Database = value;
            // A password is a warning, not a refusal: the address is kept and parsing goes on. An
            // address from the environment does not pass through here and so draws no warning.
            if (HasPassword(s.Database))
                command.Warnings.push_back(
                    "the password in --database can be read by every user of this machine; "
                    "give the address in TIKHOGRAD_HALL_DATABASE or the password in ~/.pgpass");
            return s.Database.empty() ? Bad("--database: the address is empty") : Outcome{};
        case Listen:
            s.ListenAddress = value;
            return s.ListenAddress.empty() ? Bad("--listen: the address is empty") : Outcome{};
        case Port:
            if (!Whole(value, 0, 65535, n)) return Bad("--port: a whole number from 0 to 65535");
            s.Port = static_cast<int>(n);
            return {};
        case Threads:
            if (!Whole(value, 1, 1024, n)) return Bad("--threads: a whole number from 1 to 1024");
            s.Threads = static_cast<int>(n);
            return {};
        case LuckThreads:
            if (!Whole(value, 0, 1024, n)) return Bad("--luck-threads: a whole number from 0 to 1024");
            // Zero is stored as -1, so a 0 in LuckThreads cannot have come from this option:
            // "--luck-threads 0" gives -1, and "--luck-threads 3" gives 3.
            s.LuckThreads = n == 0 ? -1 : static_cast<int>(n);
            return {};
        case MaxRequest:
            // The bounds are 64 * 1024 = 65536 and 2 to the power 30 = 1073741824, the same
            // figures the message spells out; change them together.
            if (!Whole(value, std::int64_t{64} * 1024, std::int64_t{1} << 30, n))
                return Bad("--max-request-bytes: a whole number from 65536 to 1073741824");
            s.MaxRequestBytes = static_cast<std::size_t>(n);
            return {};
        case PerMinute:
            if (!Whole(value, 0, 1000000, n)) return Bad("--submissions-per-minute: a whole number from 0 to 1000000");
            s.SubmissionsPerMinute = static_cast<int>(n);
            return {};
        case TrustedProxy:
            if (!*value) return Bad("--trusted-proxy: the address is empty");
            // Adds to the list instead of replacing it, so each use of the option names one more
            // proxy.
            s.TrustedProxies.emplace_back(value);
            return {};
        case CpuSeconds:
            if (!Whole(value, 1, 600, n)) return Bad("--replay-cpu-seconds: a whole number from 1 to 600");
            s.Limits.MaxReplayCpuSeconds = static_cast<double>(n);
            return {};
        case PageSize:
            if (!Whole(value, 10, 500, n)) return Bad("--page-size: a whole number from 10 to 500");
            s.PageSize = static_cast<int>(n);
            return {};
        case HeaderSeconds:
            if (!Whole(value, 1, 3600, n)) return Bad("--header-seconds: a whole number from 1 to 3600");
            s.HeaderSeconds = static_cast<double>(n);
            return {};
        case RequestSeconds:
            if (!Whole(value, 1, 3600, n)) return Bad("--request-seconds: a whole number from 1 to 3600");
            s.RequestSeconds = static_cast<double>(n);
            return {};
        case IdleSeconds:
            if (!Whole(value, 1, 3600, n)) return Bad("--idle-seconds: a whole number from 1 to 3600");
            s.IdleSeconds = static_cast<int>(n);
            return {};
        case PerAddress:
            if (!Whole(value, 1, 100000, n))
                return Bad("--connections-per-address: a whole number from 1 to 100000");
            s.ConnectionsPerAddress = static_cast<int>(n);
            return {};
        case MaxConnections:
            if (!Whole(value, 16, 1000000, n)) return Bad("--max-connections: a whole number from 16 to 1000000");
            s.MaxConnections = static_cast<int>(n);
            return {};
        // Help and version are dealt with by the caller before Take, so they do not get this far.
        // An option added to LongOptions without a case above would end here.
        default: return Bad("unknown option (see --help)");
    }
}

}  // namespace

Result<HallCommand> ParseHallArguments(const std::vector<std::string>& args, const char* environmentDatabase) {
    HallCommand command;
    // Set before any option is read, so that --database overrides it. A variable that is absent or
    // empty leaves the default of the settings.
    if (environmentDatabase && *environmentDatabase) command.Settings.Database = environmentDatabase;
    // getopt takes the first element for the program's name and skips it; without this one the
    // first real argument would be lost.
    std::vector<std::string> storage{"tikhograd-hall"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(storage.size() + 1);
    // The pointers lead into the strings of storage, which must not grow or change from here on.
    // The strings are copies because getopt wants writable char pointers, while args is const.
    for (std::string& a : storage) argv.push_back(a.data());
    // An argv ends with a null pointer that is not counted in the size passed below, hence the one
    // extra place reserved above.
    argv.push_back(nullptr);
    optind = 0;  // getopt starts afresh (and takes no options after "--")
    // Stops getopt from printing its own messages to stderr; errors go back to the caller as a
    // Result instead.
    opterr = 0;
    for (;;) {
        // The short option string holds only a colon: no short options exist, and a missing value
        // is reported as ':' rather than '?', which lets the two messages below differ.
        const int option = getopt_long(static_cast<int>(storage.size()), argv.data(), ":", LongOptions, nullptr);
        if (option == -1) break;
        if (option == '?' || option == ':') {
            const std::string given = optind - 1 < static_cast<int>(storage.size()) ? storage[static_cast<std::size_t>(optind - 1)] : "";
            return Bad(option == ':' ? "option \"" + given + "\" needs a value"
                                     : "unknown option \"" + given + "\" (see --help)");
        }
        // Help and version do not stop the loop, so "--help --port x" still fails on the port.
        // What to do with the flags is left to the caller.
        if (option == HelpOption) command.Help = true;
        else if (option == VersionOption) command.Version = true;
        else if (Outcome taken = Take(option, optarg, command); !taken) return taken;
    }
    if (optind < static_cast<int>(storage.size())) {
        return Bad("unexpected argument \"" + storage[static_cast<std::size_t>(optind)] + "\" (see --help)");
    }
    return command;
}

}  // namespace tg::hall
