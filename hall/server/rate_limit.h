// How many submissions one client address may make a minute, counted in
// this process. Replaying a game costs tens of milliseconds of CPU, so a
// client that posts without pause would take the server's cores from the
// others. (Behind a load balancer, each process counts its own share; the
// balancer's own limit is the one that holds for the whole hall.)
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tg::hall {

class RateLimit {
public:
    using Clock = std::chrono::steady_clock;
    // `perMinute` 0: no limit.
    explicit RateLimit(int perMinute) : perMinute_(perMinute) {}

    // Counts one submission from `address` at `now`; false when the address
    // has used up its minute, with the seconds to wait in `retryAfter`.
    bool Admit(const std::string& address, Clock::time_point now, int& retryAfter);
    // The addresses counted now: those of the last minute or two.
    std::size_t Addresses() const;

private:
    struct Window {
        Clock::time_point Start;
        int Count = 0;
    };
    void Prune(Clock::time_point now);

    int perMinute_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Window> windows_;
    Clock::time_point lastPrune_{};
};

}  // namespace tg::hall
