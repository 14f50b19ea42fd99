/*
 * Passes at most one line per gap and adds the count of dropped ones to the next.
 */
#include "hall/server/log_throttle.h"

#include <cstdio>

namespace tg::hall {

std::string LogThrottle::Pass(const std::string& line, Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    // A refused line leaves last_ alone, so a steady flood still gets one line per gap.
    if (any_ && now - last_ < gap_) {
        ++leftOut_;
        return {};
    }
    any_ = true;
    last_ = now;
    std::string text = line;
    if (leftOut_ > 0) text += " (" + std::to_string(leftOut_) + " more such lines left out before this one)";
    leftOut_ = 0;
    return text;
}

void LogThrottle::Say(const std::string& line) {
    std::string text = Pass(line);
    if (text.empty()) return;
    text += '\n';
    std::fputs(text.c_str(), stderr);
}

}  // namespace tg::hall
