// Log lines that an attacker could make by the thousand a second (refused
// and cut connections, the HTTP library's complaints): at most one a second
// is written, with the count of those left out since.
#pragma once

#include <chrono>
#include <mutex>
#include <string>

namespace tg::hall {

class LogThrottle {
public:
    using Clock = std::chrono::steady_clock;
    explicit LogThrottle(Clock::duration gap = std::chrono::seconds(1)) : gap_(gap) {}

    // The line to write now (with a note of how many were left out before
    // it), or an empty string when it is to be left out.
    std::string Pass(const std::string& line, Clock::time_point now = Clock::now());
    // Writes what Pass lets through to stderr, in one write.
    void Say(const std::string& line);

private:
    Clock::duration gap_;
    std::mutex mutex_;
    Clock::time_point last_{};
    bool any_ = false;
    long leftOut_ = 0;
};

}  // namespace tg::hall
