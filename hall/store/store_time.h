// The moment an entry is accepted, when the caller gave none.
#pragma once

#include <chrono>
#include <cstdint>

namespace tg::hall::store {

inline std::int64_t AcceptedAtOrNow(std::int64_t acceptedAt) {
    if (acceptedAt != 0) return acceptedAt;
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace tg::hall::store
