#include "hall/server/hall_server.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <thread>

#include <sys/resource.h>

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
    std::string_view text = "Запрос не удалось обработать.";
    switch (res.Status) {
        case 404: text = "Такой страницы в Зале славы нет."; break;
        case 405: text = "Этот адрес так не спрашивают."; break;
        case 413: text = "Запрос слишком велик: файл рекорда и журнал игры вместе не могут быть больше установленного залом предела."; break;
        case 414: text = "Адрес запроса слишком длинный."; break;
        case 400: text = "Запрос составлен неверно."; break;
        case 500: text = "В Зале славы что-то сломалось; попробуйте позже."; break;
        default: break;
    }
    SendFailure(req, res, res.Status, text);
}

// Raises the soft limit of open files to fit every connection the server
// may hold; false with `error` set when the hard limit is below it.
bool FitOpenFiles(int connections, std::string& error) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return true;
    const rlim_t wanted = static_cast<rlim_t>(connections) + OtherFiles;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur >= wanted) return true;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) {
        error = "the limit of open files (" + std::to_string(limit.rlim_max) + ") is below the " +
                std::to_string(connections) + " connections allowed and " + std::to_string(OtherFiles) +
                " files more: lower --max-connections or raise LimitNOFILE";
        return false;
    }
    limit.rlim_cur = wanted;
    setrlimit(RLIMIT_NOFILE, &limit);
    return true;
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

bool HallServer::Start(std::string& error) {
    Impl& s = *impl_;
    try {
        // Opens the database and brings its schema up to date.
        if (!s.Stores.Use([](EntryStore& store) { return store.Healthy(); })) {
            error = "the database does not answer: " + AddressForLog(s.Settings.Database);
            return false;
        }
        // The entries stored before this server's schema, brought up to date
        // before it takes a game (store_upkeep.h says why).
        s.Stores.Use([&s](EntryStore& store) {
            UpkeepStoredEntries(store, Impl::WorkerThreads(s.Settings),
                                [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
        });
    } catch (const StoreError& failure) {
        error = failure.what();
        return false;
    }
    if (!FitOpenFiles(s.Settings.MaxConnections, error)) return false;
    if (!s.Http.Start(error)) return false;
    if (s.Settings.LuckThreads >= 0) s.Luck.Start();
    s.Running = true;
    return true;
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
