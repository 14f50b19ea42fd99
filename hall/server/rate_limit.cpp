#include "hall/server/rate_limit.h"

namespace tg::hall {
namespace {
constexpr auto Minute = std::chrono::minutes(1);
}

bool RateLimit::Admit(const std::string& address, Clock::time_point now, int& retryAfter) {
    retryAfter = 0;
    if (perMinute_ <= 0) return true;
    const std::lock_guard lock(mutex_);
    Prune(now);
    Window& window = windows_[address];
    if (window.Count == 0 || now - window.Start >= Minute) window = Window{now, 0};
    if (window.Count >= perMinute_) {
        const auto left = std::chrono::ceil<std::chrono::seconds>(window.Start + Minute - now);
        retryAfter = static_cast<int>(std::max<std::int64_t>(1, left.count()));
        return false;
    }
    ++window.Count;
    return true;
}

std::size_t RateLimit::Addresses() const {
    const std::lock_guard lock(mutex_);
    return windows_.size();
}

// Forgets the addresses whose minute is over, at most once a minute, so that
// the map holds only the clients of the last minute or two.
void RateLimit::Prune(Clock::time_point now) {
    if (now - lastPrune_ < Minute) return;
    lastPrune_ = now;
    for (auto it = windows_.begin(); it != windows_.end();) {
        it = now - it->second.Start >= Minute ? windows_.erase(it) : std::next(it);
    }
}

}  // namespace tg::hall
