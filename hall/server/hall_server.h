// The hall of fame's HTTP server: the routes, the limits, and one store per
// worker thread. It keeps nothing between requests but what the database
// holds, so any number of processes can serve one PostgreSQL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hall/check/submission_check.h"
#include "storage/outcome.h"

namespace tg::hall {

struct HallSettings {
    std::string Database = "hall.sqlite";  // a SQLite file, or a postgresql:// address
    std::string ListenAddress = "127.0.0.1";
    int Port = 8080;                       // 0: any free port (Port() tells which)
    int Threads = 0;                       // threads for replays, and as many for pages; 0: one per core, at least 4
    // Threads measuring the luck of accepted games, at the lowest priority;
    // 0: half the cores, at least 1. -1: none (the figures wait).
    int LuckThreads = 0;
    std::size_t MaxRequestBytes = 5u << 20;  // a request's body (its headers have 32 KiB of their own)
    // How long a client may take: for a request's headers and for the whole
    // request, counted from the request's first byte, and in silence.
    double HeaderSeconds = 10;
    double RequestSeconds = 60;
    int IdleSeconds = 5;
    // Open connections from one client address, and in all; past either, a
    // new connection is closed at once.
    int ConnectionsPerAddress = 64;
    int MaxConnections = 8000;
    int SubmissionsPerMinute = 20;         // per client address, in this process; 0: no limit
    // Load balancers whose X-Forwarded-For names the client (its last
    // address); from anyone else the header is ignored.
    std::vector<std::string> TrustedProxies;
    int PageSize = 50;                     // entries on a page of the table
    SubmissionLimits Limits;
};

class HallServer {
public:
    explicit HallServer(HallSettings settings);
    ~HallServer();
    HallServer(const HallServer&) = delete;
    HallServer& operator=(const HallServer&) = delete;

    // Opens the database (applying its migrations), binds and starts serving
    // on threads of its own; Fault::StartFailed when it cannot, the line for
    // the log (English) in Text.
    Outcome Start();
    int Port() const;
    // Stops accepting, finishes the requests in hand and returns.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tg::hall
