// Helpers that keep the recomputation's formulas close to how they read.
#pragma once

#include <cmath>
#include <cstdint>

#include "sim/city_state.h"

namespace tg {

// Formulas are worked out in x87 extended precision and stored as doubles.
using Real = long double;

inline Real Sqrt(Real x) { return std::sqrt(x); }

// Integer sums of the five cells of a funding window (32-bit arithmetic).
inline std::int32_t CellSum(const FundWindow& w) {
    std::uint32_t sum = 0;
    for (std::int32_t v : w.Data) sum += static_cast<std::uint32_t>(v);
    return static_cast<std::int32_t>(sum);
}

// n + 1 for a count that serves as a divisor, formed without 32-bit overflow.
inline Real PlusOne(std::int32_t n) { return static_cast<Real>(std::int64_t{n} + 1); }

}  // namespace tg
