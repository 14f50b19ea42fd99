#include "hall/server/hall_server.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <exception>
#include <thread>

#include <sys/resource.h>

#include "hall/check/hall_texts.h"
#include "hall/server/answers.h"
#include "hall/server/http_server.h"
#include "hall/server/routes.h"
#include "hall/store/store_upkeep.h"

namespace tg::hall {
namespace {

// Files a process needs besides its connections: the database's, the logs,
// the library's own.
constexpr rlim_t OtherFiles = 256;

// An answer the routes did not make (no such page, a request too large, a
// failure): in the hall's look for a page, a reason for the API.
void AnswerError(const HttpRequest& req, HttpResponse& res) {
    SendFailure(req, res, res.Status, reasons::StatusReason(res.Status));
}

// Raises the soft limit of open files to fit every connection the server
// may hold; StartFailed when the hard limit is below it or the limit cannot
// be read or raised (the server would refuse connections it promised).
Outcome FitOpenFiles(int connections) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        const int failure = errno;
        return StartFailure(std::string("cannot read the limit of open files: ") + std::strerror(failure), failure);
    }
    const rlim_t wanted = static_cast<rlim_t>(connections) + OtherFiles;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur >= wanted) return {};
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) {
        return StartFailure("the limit of open files (" + std::to_string(limit.rlim_max) + ") is below the " +
                           std::to_string(connections) + " connections allowed and " + std::to_string(OtherFiles) +
                           " files more: lower --max-connections or raise LimitNOFILE");
    }
    limit.rlim_cur = wanted;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
        const int failure = errno;
        return StartFailure("cannot raise the limit of open files to " + std::to_string(wanted) + ": " +
                                std::strerror(failure),
                            failure);
    }
    return {};
}

}  // namespace

void LogStoreFailure(const HttpRequest& req, const std::exception& failure) {
    std::fprintf(stderr, "database failure on %s %s: %s\n", req.Method.c_str(), req.Path.c_str(), failure.what());
}

struct HallServer::Impl {
    explicit Impl(HallSettings s)
        : Settings(std::move(s)), Stores(Settings.Database), Submissions(Settings.SubmissionsPerMinute),
          Luck(LuckOf(Settings), [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }),
          Context{Settings, Stores, Submissions, Luck},
          Pool(WorkerThreads(Settings)),
          Http(HttpOf(Settings), Routes, AnswerError, Pool) {
        AddSubmissionRoute(Routes, Context);
        AddPageRoutes(Routes, Context);
    }

    static int WorkerThreads(const HallSettings& s) {
        return s.Threads > 0 ? s.Threads : std::max(4, static_cast<int>(std::thread::hardware_concurrency()));
    }

    static LuckQueueSettings LuckOf(const HallSettings& s) {
        LuckQueueSettings luck;
        luck.Database = s.Database;
        luck.Threads = s.LuckThreads > 0 ? s.LuckThreads
                                         : std::max(1, static_cast<int>(std::thread::hardware_concurrency()) / 2);
        return luck;
    }

    static HttpSettings HttpOf(const HallSettings& s) {
        HttpSettings http;
        http.ListenAddress = s.ListenAddress;
        http.Port = s.Port;
        http.MaxBodyBytes = s.MaxRequestBytes;
        http.HeaderSeconds = s.HeaderSeconds;
        http.RequestSeconds = s.RequestSeconds;
        http.IdleSeconds = s.IdleSeconds;
        http.ConnectionsPerAddress = s.ConnectionsPerAddress;
        http.MaxConnections = s.MaxConnections;
        return http;
    }

    HallSettings Settings;
    StorePool Stores;
    RateLimit Submissions;
    LuckQueue Luck;
    ServerContext Context;
    Router Routes;
    WorkPool Pool;
    HttpServer Http;
    bool Running = false;
};

HallServer::HallServer(HallSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

HallServer::~HallServer() { Stop(); }

Outcome HallServer::Start() {
    Impl& s = *impl_;
    try {
        // Opens the database and brings its schema up to date.
        if (!s.Stores.Use([](EntryStore& store) { return store.Healthy(); }))
            return StartFailure("the database does not answer: " + AddressForLog(s.Settings.Database));
        // The entries stored before this server's schema, brought up to date
        // before it takes a game (store_upkeep.h says why).
        s.Stores.Use([&s](EntryStore& store) {
            UpkeepStoredEntries(store, Impl::WorkerThreads(s.Settings),
                                [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
        });
    } catch (const StoreError& failure) {
        return StartFailure(failure.what());
    } catch (const std::exception& failure) {
        // Not the database's own words, but words: never a bare abort.
        return StartFailure(std::string("cannot bring the stored entries up to date: ") + failure.what());
    }
    if (Outcome fitted = FitOpenFiles(s.Settings.MaxConnections); !fitted) return fitted;
    if (Outcome serving = s.Http.Start(); !serving) return serving;
    if (s.Settings.LuckThreads >= 0) s.Luck.Start();
    s.Running = true;
    return {};
}

int HallServer::Port() const { return impl_->Http.Port(); }

void HallServer::Stop() {
    if (!impl_ || !impl_->Running) return;
    impl_->Running = false;
    impl_->Http.Stop();
    impl_->Pool.Stop();
    impl_->Luck.Stop();
}

}  // namespace tg::hall
