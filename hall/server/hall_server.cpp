#include "hall/server/hall_server.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

#include <httplib.h>
#include <sys/socket.h>

#include "hall/server/answers.h"
#include "hall/server/routes.h"

namespace tg::hall {
namespace {

// An answer the routes did not make (no such page, a request too large or
// unreadable): in the hall's look for a page, a reason for the API.
void AnswerError(const httplib::Request& req, httplib::Response& res) {
    std::string_view text = "Запрос не удалось обработать.";
    switch (res.status) {
        case 404: text = "Такой страницы в Зале славы нет."; break;
        case 405: text = "Этот адрес так не спрашивают."; break;
        case 413: text = "Запрос слишком велик: файл рекорда и журнал игры вместе не могут быть больше установленного залом предела."; break;
        case 414: text = "Адрес запроса слишком длинный."; break;
        case 400: text = "Запрос составлен неверно."; break;
        case 500: text = "В Зале славы что-то сломалось; попробуйте позже."; break;
        default: break;
    }
    SendFailure(req, res, res.status, text);
}

// One line a request for the log: no bodies, no headers, nothing a client
// sent but its address, the method and the path.
void LogRequest(const httplib::Request& req, const httplib::Response& res) {
    std::fprintf(stderr, "%s %s %s %d %zu\n", req.remote_addr.c_str(), req.method.c_str(), req.path.c_str(), res.status,
                 res.body.size());
}

}  // namespace

void LogStoreFailure(const httplib::Request& req, const std::exception& failure) {
    std::fprintf(stderr, "database failure on %s %s: %s\n", req.method.c_str(), req.path.c_str(), failure.what());
}

struct HallServer::Impl {
    explicit Impl(HallSettings s)
        : Settings(std::move(s)), Stores(Settings.Database), Submissions(Settings.SubmissionsPerMinute),
          Context{Settings, Stores, Submissions} {}

    HallSettings Settings;
    StorePool Stores;
    RateLimit Submissions;
    ServerContext Context;
    httplib::Server Http;
    std::thread Listener;
    int BoundPort = 0;
    socket_t ListenSocket = INVALID_SOCKET;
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
    } catch (const StoreError& failure) {
        error = failure.what();
        return false;
    }
    const int threads = s.Settings.Threads > 0
                            ? s.Settings.Threads
                            : std::max(4, static_cast<int>(std::thread::hardware_concurrency()));
    s.Http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    s.Http.set_payload_max_length(s.Settings.MaxRequestBytes);
    s.Http.set_read_timeout(10, 0);
    s.Http.set_write_timeout(10, 0);
    s.Http.set_keep_alive_timeout(5);
    // Nagle's delay off: an answer's headers and body are separate writes, and
    // on a kept connection the body would wait for the client's delayed ACK
    // (some 40 ms an answer).
    s.Http.set_tcp_nodelay(true);
    // Debian's libcpp-httplib listens with a queue of 5: clients connecting at
    // once would be dropped (a second's retry each, or no answer). The socket
    // is noted here and its queue raised once bound.
    s.Http.set_socket_options([&s](socket_t sock) {
        httplib::default_socket_options(sock);
        s.ListenSocket = sock;
    });
    // Called for every status from 400 on, also for the routes' own answers,
    // which already say what went wrong.
    s.Http.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request& req, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            AnswerError(req, res);
            return httplib::Server::HandlerResponse::Handled;
        }));
    s.Http.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
        std::fprintf(stderr, "unexpected failure on %s %s\n", req.method.c_str(), req.path.c_str());
        res.status = 500;
        AnswerError(req, res);
    });
    s.Http.set_logger(LogRequest);
    AddSubmissionRoute(s.Http, s.Context);
    AddPageRoutes(s.Http, s.Context);

    if (s.Settings.Port == 0) {
        s.BoundPort = s.Http.bind_to_any_port(s.Settings.ListenAddress);
    } else if (s.Http.bind_to_port(s.Settings.ListenAddress, s.Settings.Port)) {
        s.BoundPort = s.Settings.Port;
    } else {
        s.BoundPort = -1;
    }
    if (s.BoundPort <= 0) {
        error = "cannot listen on " + s.Settings.ListenAddress + " port " + std::to_string(s.Settings.Port);
        return false;
    }
    ::listen(s.ListenSocket, SOMAXCONN);
    s.Listener = std::thread([&s] { s.Http.listen_after_bind(); });
    // A stop asked for before the listener runs would be lost (and its
    // accept wait for ever): Start returns only once it runs.
    while (!s.Http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

int HallServer::Port() const { return impl_->BoundPort; }

void HallServer::Stop() {
    if (!impl_ || !impl_->Listener.joinable()) return;
    impl_->Http.stop();
    impl_->Listener.join();
}

}  // namespace tg::hall
