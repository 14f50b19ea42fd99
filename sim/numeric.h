// Number rules shared by every formula of the game.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace tg {

// Round to nearest, halves to the even neighbour, as a 64-bit integer.
// Values beyond the 64-bit range saturate instead of being undefined.
// llrint rounds in the current mode, which the game never changes from the
// default ties-to-even; built without errno it is a single x87 instruction.
inline std::int64_t Round64(long double x) {
    constexpr long double TwoTo63 = 9223372036854775808.0L;
    if (!(x > -TwoTo63)) return std::numeric_limits<std::int64_t>::min();
    if (!(x < TwoTo63)) return std::numeric_limits<std::int64_t>::max();
    return std::llrint(x);
}

static_assert(std::numeric_limits<long double>::digits == 64, "the game computes in x87 extended precision");

// 32-bit wrap-around, made on purpose rather than left to chance.
inline std::int32_t Wrap32(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

// Round(x) stored into a 32-bit field.
inline std::int32_t Round(long double x) { return Wrap32(Round64(x)); }

// Integer sums and products of 32-bit fields, wrapping as 32-bit arithmetic does.
inline std::int32_t Add32(std::int32_t a, std::int64_t b) { return Wrap32(std::int64_t{a} + b); }

}  // namespace tg
