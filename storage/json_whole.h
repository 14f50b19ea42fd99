// A whole JSON number as the integer type a field holds, the one check of
// range for every reader of the game's JSON (the state and the journal).
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

namespace tg {

// Nothing when `item` is not a whole number, or is one T cannot hold.
template <typename T>
    requires std::is_integral_v<T>
std::optional<T> WholeNumberOf(const nlohmann::json& item) {
    if (item.is_number_unsigned()) {
        const auto n = item.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
        return static_cast<T>(n);
    }
    if (!item.is_number_integer()) return std::nullopt;
    const auto n = item.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<T>) {
        if (n < 0 || static_cast<std::uint64_t>(n) > std::numeric_limits<T>::max()) return std::nullopt;
    } else {
        if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max()) return std::nullopt;
    }
    return static_cast<T>(n);
}

}  // namespace tg
