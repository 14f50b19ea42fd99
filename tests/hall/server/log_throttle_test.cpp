#include <gtest/gtest.h>

#include "hall/server/log_throttle.h"

namespace tg::hall {
namespace {

TEST(HallLogThrottle, WritesOneLineASecondAndCountsTheRest) {
    LogThrottle throttle;
    const auto t0 = LogThrottle::Clock::time_point{} + std::chrono::hours(1);
    EXPECT_EQ(throttle.Pass("a", t0), "a");
    EXPECT_EQ(throttle.Pass("b", t0 + std::chrono::milliseconds(10)), "");
    EXPECT_EQ(throttle.Pass("c", t0 + std::chrono::milliseconds(999)), "");
    EXPECT_EQ(throttle.Pass("d", t0 + std::chrono::seconds(1)), "d (2 more such lines left out before this one)");
    EXPECT_EQ(throttle.Pass("e", t0 + std::chrono::seconds(5)), "e");
}

}  // namespace
}  // namespace tg::hall
