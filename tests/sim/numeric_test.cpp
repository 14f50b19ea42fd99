/*
 * Pins down the rounding and narrowing rules the simulation rests on: ties go to even, 64-bit
 * rounding saturates, and 32-bit results wrap.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sim/numeric.h"

namespace tg::test {

TEST(Numeric, RoundHalvesToEven) {
    struct Case {
        long double X;
        std::int64_t Expected;
    };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so these cases need a wider long
    // double.
    const Case cases[] = {
        {2.5L, 2},   {3.5L, 4},    {-2.5L, -2},  {-3.5L, -4}, {0.5L, 0}, {-0.5L, 0},
        {1.5L, 2},   {2.4999999L, 2}, {2.5000001L, 3}, {-7.5L, -8}, {0.0L, 0}, {76.289L, 76},
        {25 * 0.1L, 2},  // an exact tie in extended precision
        {4503599627370495.5L, 4503599627370496}, {9007199254740993.0L, 9007199254740993},
        {-4611686018427387904.5L, -4611686018427387904},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Round64(k.X), k.Expected) << static_cast<double>(k.X);
        // nearbyint follows the current rounding mode, which is ties to even by default.
        EXPECT_EQ(Round64(k.X), static_cast<std::int64_t>(std::nearbyint(k.X)));
    }
}

TEST(Numeric, OutOfRangeSaturatesAndNarrowingWraps) {
    EXPECT_EQ(Round64(1e30L), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Round64(-1e30L), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Round64(std::numeric_limits<long double>::quiet_NaN()), std::numeric_limits<std::int64_t>::min());
    // 2^31 fits in 64 bits, and its low 32 bits read as the smallest 32-bit value.
    EXPECT_EQ(Round(2147483648.0L), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(Wrap32(std::int64_t{1} << 32), 0);
    EXPECT_EQ(Add32(std::numeric_limits<std::int32_t>::max(), 1), std::numeric_limits<std::int32_t>::min());
}

}  // namespace tg::test
