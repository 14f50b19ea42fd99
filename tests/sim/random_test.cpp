/*
 * Checks the random generator and the clock that seeds it. Random(n) draws from 0 up to but not
 * including n, and Reseed restarts the sequence from a clock reading, so a scripted clock makes a
 * run repeatable.
 */
#include <gtest/gtest.h>

#include <array>

#include "sim/random.h"

namespace tg::test {

TEST(Generator, DrawsStayInRangeAndZeroGivesZero) {
    Generator g(SteppingClock(0, 1), 42);
    EXPECT_EQ(g.Random(0), 0);
    EXPECT_EQ(g.Random(-3), 0);
    std::array<int, 8> counts{};
    for (int i = 0; i < 80000; ++i) {
        const int r = g.Random(8);
        // The range is asserted first because r indexes the array below.
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 8);
        ++counts[static_cast<std::size_t>(r)];
    }
    for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

TEST(Generator, ReseedFollowsTheClock) {
    auto sequence = [](std::uint32_t clockStart) {
        Generator g(SteppingClock(clockStart, 1000), 7);
        std::vector<int> out;
        for (int month = 0; month < 3; ++month) {
            // Each month takes a new reading, 1000 ms after the last.
            g.Reseed();
            for (int i = 0; i < 4; ++i) out.push_back(g.Random(1000));
        }
        return out;
    };
    EXPECT_EQ(sequence(5), sequence(5));
    EXPECT_NE(sequence(5), sequence(6));
    // Reseeding from the same reading starts the same sequence.
    Generator a([] { return 1234u; }), b([] { return 1234u; }, 99);
    // Reseeding discards the different starting seeds; the wide range makes a chance match
    // unlikely.
    a.Reseed();
    b.Reseed();
    EXPECT_EQ(a.Random(1 << 30), b.Random(1 << 30));
}

TEST(Generator, SteppingClockWrapsAtMidnight) {
    const std::uint32_t day = 24u * 60 * 60 * 1000;
    Clock clock = SteppingClock(day - 500, 400);
    EXPECT_EQ(clock(), day - 500);
    EXPECT_EQ(clock(), day - 100);
    // The third reading would be day + 300, which wraps to 300.
    EXPECT_EQ(clock(), 300u);
    EXPECT_LT(SystemTimeOfDayMs(), day);
}

}  // namespace tg::test
