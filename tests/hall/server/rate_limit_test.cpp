#include <gtest/gtest.h>

#include "hall/server/rate_limit.h"

namespace tg::hall {
namespace {

TEST(SubmissionRateLimit, CountsEachAddressForAMinute) {
    RateLimit limit(2);
    const auto t0 = RateLimit::Clock::time_point{} + std::chrono::hours(1);
    int wait = 0;
    EXPECT_TRUE(limit.Admit("a", t0, wait));
    EXPECT_TRUE(limit.Admit("a", t0 + std::chrono::seconds(1), wait));
    EXPECT_FALSE(limit.Admit("a", t0 + std::chrono::seconds(20), wait));
    EXPECT_EQ(wait, 40);
    EXPECT_TRUE(limit.Admit("b", t0 + std::chrono::seconds(20), wait));  // another address has its own minute
    EXPECT_TRUE(limit.Admit("a", t0 + std::chrono::seconds(60), wait));  // a new minute
}

TEST(SubmissionRateLimit, ZeroMeansNoLimit) {
    RateLimit limit(0);
    int wait = 0;
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(limit.Admit("a", RateLimit::Clock::now(), wait));
}

}  // namespace
}  // namespace tg::hall
