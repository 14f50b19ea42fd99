#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "hall/server/work_pool.h"

namespace tg::hall {
namespace {

using namespace std::chrono_literals;

// Submissions that never end hold every thread but one: a page still runs.
TEST(HallWorkPool, APageIsNotHeldUpByReplays) {
    WorkPool pool(3);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> replaying{0};
    std::promise<void> twoStarted;
    for (int i = 0; i < 3; ++i) {
        pool.Run(WorkPool::Lane::Slow, [&, released] {
            if (++replaying == 2) twoStarted.set_value();
            released.wait();
        });
    }
    ASSERT_EQ(twoStarted.get_future().wait_for(30s), std::future_status::ready);
    std::promise<void> page;
    pool.Run(WorkPool::Lane::Quick, [&] { page.set_value(); });
    EXPECT_EQ(page.get_future().wait_for(30s), std::future_status::ready) << "the page waited for the replays";
    EXPECT_EQ(replaying.load(), 2);
    release.set_value();
    pool.Stop();
    EXPECT_EQ(replaying.load(), 3);  // the third ran once a thread was free, before the pool stopped
}

TEST(HallWorkPool, OneThreadDoesBothLanes) {
    WorkPool pool(1);
    std::atomic<int> done{0};
    for (int i = 0; i < 4; ++i) pool.Run(i % 2 ? WorkPool::Lane::Slow : WorkPool::Lane::Quick, [&] { ++done; });
    pool.Stop();
    EXPECT_EQ(done.load(), 4);
}

}  // namespace
}  // namespace tg::hall
