// The load test's clients: concurrent keep-alive connections that post games
// to the hall and time each answer, and the look at the pages afterwards.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/hall_load_games.h"

namespace tg::bench {

inline constexpr int NotPosted = 0;   // the deadline came first
inline constexpr int NoAnswer = -1;   // the connection failed (Error tells how)

struct PostOutcome {
    int Status = NotPosted;
    std::int64_t Id = 0;   // "id" of the answer, 0 when none
    std::string Address;   // "address" of the answer
    std::string Error;     // NoAnswer: the client's reason; a file that cannot be read
    std::string Body;      // an answer that is not 201, for the report
    double Millis = 0;     // from sending to the whole answer
};

struct Round {
    std::vector<PostOutcome> Posts;  // one per job, in the jobs' order
    double Seconds = 0;              // the whole round's wall time
};

// http://127.0.0.1:PORT, http://[::1]:PORT or http://localhost:PORT; nothing else.
bool IsLoopbackUrl(const std::string& url);
// A SQLite file, or a postgresql:// address whose host is loopback or a socket.
bool IsLoopbackDatabase(const std::string& address);

// `clients` threads, each with its own connection to urls[i % urls.size()],
// post games[jobs[k]] for every k until all are posted or the deadline passes.
Round PostGames(const std::vector<std::string>& urls, int clients, const std::vector<LoadGame>& games,
                const std::vector<std::size_t>& jobs, std::chrono::steady_clock::time_point deadline);

// The page of each sampled game's entry answers and names its city.
void CheckPages(const std::string& url, const std::vector<LoadGame>& games, const Round& first,
                const std::vector<std::size_t>& sample, std::vector<std::string>& faults);

}  // namespace tg::bench
