// Number rules shared by every formula of the game.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace tg {

// Round to nearest, halves to the even neighbour, as a 64-bit integer.
// Values beyond the 64-bit range saturate instead of being undefined.
inline std::int64_t Round64(long double x) {
    const long double r = std::nearbyint(x);  // default mode: ties to even
    if (!(r > -9.2e18L)) return std::numeric_limits<std::int64_t>::min();
    if (r > 9.2e18L) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(r);
}

// 32-bit wrap-around, made on purpose rather than left to chance.
inline std::int32_t Wrap32(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

// Round(x) stored into a 32-bit field.
inline std::int32_t Round(long double x) { return Wrap32(Round64(x)); }

// Integer sums and products of 32-bit fields, wrapping as 32-bit arithmetic does.
inline std::int32_t Add32(std::int32_t a, std::int64_t b) { return Wrap32(std::int64_t{a} + b); }

}  // namespace tg
