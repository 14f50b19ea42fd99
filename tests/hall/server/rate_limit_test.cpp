#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "hall/server/rate_limit.h"
#include "hall/server/routes.h"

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

TEST(SubmissionRateLimit, ForgetsTheAddressesWhoseMinuteIsOver) {
    // A new address every second for an hour: the table holds at most the
    // last two minutes' worth, however many addresses came before.
    RateLimit limit(5);
    const auto t0 = RateLimit::Clock::time_point{} + std::chrono::hours(1);
    int wait = 0;
    std::size_t most = 0;
    for (int second = 0; second < 3600; ++second) {
        ASSERT_TRUE(limit.Admit("198.51.100." + std::to_string(second), t0 + std::chrono::seconds(second), wait));
        most = std::max(most, limit.Addresses());
    }
    EXPECT_LE(most, 120u);
    EXPECT_GE(most, 60u);  // a minute's clients are kept: their counts still hold
}

TEST(SubmissionRateLimit, ZeroMeansNoLimit) {
    RateLimit limit(0);
    int wait = 0;
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(limit.Admit("a", RateLimit::Clock::now(), wait));
}

TEST(SubmissionRateLimit, CountsTheClientATrustedBalancerNames) {
    HallSettings settings;
    settings.TrustedProxies = {"10.0.0.5"};
    struct Case {
        const char* Peer;
        const char* Forwarded;
        const char* Client;
    };
    const Case cases[] = {
        {"10.0.0.5", "203.0.113.7", "203.0.113.7"},
        {"10.0.0.5", "1.1.1.1, 203.0.113.7", "203.0.113.7"},  // the client may have written the first
        {"10.0.0.5", "1.1.1.1, 2.2.2.2, 203.0.113.7", "203.0.113.7"},
        {"10.0.0.5", "1.1.1.1,2.2.2.2,\t3.3.3.3 ,  203.0.113.7\t", "203.0.113.7"},
        {"10.0.0.5", ", , 1.1.1.1,, 203.0.113.7", "203.0.113.7"},  // empty entries before the balancer's
        {"10.0.0.5", "1.1.1.1, 2001:db8::1, 2001:db8::7", "2001:db8::7"},
        {"10.0.0.5", "2001:db8::1, 1.1.1.1, 203.0.113.7, ", "10.0.0.5"},  // the balancer named no one
        {"10.0.0.5", " 203.0.113.7 ", "203.0.113.7"},
        {"10.0.0.5", "", "10.0.0.5"},
        {"198.51.100.2", "203.0.113.7", "198.51.100.2"},  // not a balancer of ours: the header is the client's say
    };
    for (const Case& c : cases) {
        HttpRequest req;
        req.RemoteAddress = c.Peer;
        if (*c.Forwarded) req.Headers.emplace_back("X-Forwarded-For", c.Forwarded);
        EXPECT_EQ(ClientAddress(settings, req), c.Client) << c.Peer << " / " << c.Forwarded;
    }
}

}  // namespace
}  // namespace tg::hall
