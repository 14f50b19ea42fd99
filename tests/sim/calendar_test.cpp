/*
 * Checks month arithmetic in both directions: a year and month become a count of months, and the
 * count must give the same year and month back. The table reaches both ends of a 32-bit year. The
 * second test goes past them, where there is no month to return.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "sim/calendar.h"

namespace tg::test {

constexpr std::int32_t Least = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Most = std::numeric_limits<std::int32_t>::max();

TEST(Calendar, OrdinalsCountMonthsFromJanuary1900AndComeBack) {
    struct Case {
        std::int32_t Year;
        std::uint8_t Month;
        std::int64_t Ordinal;
    };
    const Case cases[] = {
        {1900, 1, 0},         {1900, 12, 11},       {1901, 1, 12},
        {2024, 12, 1499},  // the state after the 1500th step of a game
        {2025, 1, 1500},      {1899, 12, -1},       {1899, 1, -12},
        {1898, 12, -13},      {Most, 12, (std::int64_t{Most} - 1900) * 12 + 11},
        {Least, 1, (std::int64_t{Least} - 1900) * 12},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(MonthOrdinal(k.Year, k.Month), k.Ordinal) << k.Year << "." << int{k.Month};
        // Division has to round down, not towards zero: December 1899 is -1, and -1 / 12 cut to 0
        // would give 1900.
        EXPECT_EQ(YearOfOrdinal(k.Ordinal), k.Year) << k.Ordinal;
        const auto back = MonthOfOrdinal(k.Ordinal);
        ASSERT_TRUE(back) << k.Ordinal;
        EXPECT_EQ(back->Year, k.Year) << k.Ordinal;
        EXPECT_EQ(back->Month, k.Month) << k.Ordinal;
    }
}

TEST(Calendar, NoMonthPastTheYearsARecordHolds) {
    // The first two lie one month past either end; the rest give years too large for 32 bits.
    for (const std::int64_t ordinal : {(std::int64_t{Most} - 1900) * 12 + 12, (std::int64_t{Least} - 1900) * 12 - 1,
                                       std::int64_t{1} << 40, std::numeric_limits<std::int64_t>::max(),
                                       std::numeric_limits<std::int64_t>::min()})
        EXPECT_FALSE(MonthOfOrdinal(ordinal)) << ordinal;
}

}  // namespace tg::test
