// The hall's HTTP/1.1 server on libmicrohttpd: its epoll threads hold every
// open connection, however many, and hand each whole request to the work
// pool (the connection suspended meanwhile), so that slow or idle clients
// never tie up a thread that replays games. Past its limits a connection is
// closed: a deadline for a request's headers and for the whole request, an
// idle time for a kept connection, a cap of connections per client address
// and in all.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "hall/server/http_exchange.h"
#include "hall/server/router.h"
#include "hall/server/work_pool.h"
#include "storage/outcome.h"

namespace tg::hall {

struct HttpSettings {
    std::string ListenAddress = "127.0.0.1";
    int Port = 8080;  // 0: any free port
    std::size_t MaxBodyBytes = 5u << 20;
    double HeaderSeconds = 10;    // from the start of a request to the end of its headers
    double RequestSeconds = 60;   // from the start of a request to the end of its body
    int IdleSeconds = 5;          // a kept connection with nothing to say, and any silence
    int ConnectionsPerAddress = 64;
    int MaxConnections = 8000;
    int SocketThreads = 2;
};

// Why a server does not start: Fault::StartFailed, the line for the log in
// Text, and the errno behind it, when there is one.
Outcome StartFailure(std::string text, int errorNumber = 0);

// Fills the answer for a request no route made one for; `res.Status` says
// why (404, 413, 500).
using ErrorAnswer = std::function<void(const HttpRequest&, HttpResponse&)>;

class HttpServer {
public:
    HttpServer(HttpSettings settings, const Router& routes, ErrorAnswer errors, WorkPool& pool);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds (never sharing a port) and serves; Fault::StartFailed when it
    // cannot, the line for the log (English) in Text, errno in Error.
    Outcome Start();
    int Port() const;
    // Takes no new connection, waits for the requests in hand to be answered
    // and closes every connection.
    void Stop();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace tg::hall
