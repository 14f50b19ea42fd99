// What a hall of fame server is told at its start: the database, the
// address, the threads, the limits. The routes read it; the server owns it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "hall/check/submission_check.h"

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

}  // namespace tg::hall
