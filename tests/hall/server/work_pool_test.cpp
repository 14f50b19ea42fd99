#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>

#include "hall/server/work_pool.h"

namespace tg::hall {
namespace {

using namespace std::chrono_literals;

// Replays that never end, more than there are threads: a page still runs,
// and the replays' threads are nicer than the pages'.
TEST(HallWorkPool, APageIsNotHeldUpByReplays) {
    WorkPool pool(2);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> replaying{0};
    std::promise<void> twoStarted;
    std::atomic<int> replayNice{0};
    for (int i = 0; i < 3; ++i) {
        pool.Run(WorkPool::Lane::Slow, [&, released] {
            replayNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
            if (++replaying == 2) twoStarted.set_value();
            released.wait();
        });
    }
    ASSERT_EQ(twoStarted.get_future().wait_for(30s), std::future_status::ready);
    std::promise<int> page;
    pool.Run(WorkPool::Lane::Quick, [&] { page.set_value(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()))); });
    auto pageNice = page.get_future();
    ASSERT_EQ(pageNice.wait_for(30s), std::future_status::ready) << "the page waited for the replays";
    EXPECT_GT(replayNice.load(), pageNice.get());
    EXPECT_EQ(replaying.load(), 2);
    release.set_value();
    pool.Stop();
    EXPECT_EQ(replaying.load(), 3);  // the third ran once a thread was free, before the pool stopped
}

TEST(HallWorkPool, StopFinishesWhatWasGiven) {
    WorkPool pool(1);
    std::atomic<int> done{0};
    for (int i = 0; i < 6; ++i) pool.Run(i % 2 ? WorkPool::Lane::Slow : WorkPool::Lane::Quick, [&] { ++done; });
    pool.Stop();
    EXPECT_EQ(done.load(), 6);
}

}  // namespace
}  // namespace tg::hall
