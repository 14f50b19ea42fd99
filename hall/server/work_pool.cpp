#include "hall/server/work_pool.h"

namespace tg::hall {

WorkPool::WorkPool(int threads) : slowAtMost_(threads > 1 ? threads - 1 : 1) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

WorkPool::~WorkPool() { Stop(); }

void WorkPool::Run(Lane lane, std::function<void()> job) {
    {
        const std::lock_guard lock(mutex_);
        (lane == Lane::Quick ? quick_ : slow_).push_back(std::move(job));
    }
    ready_.notify_one();
}

void WorkPool::Stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread& t : threads_) {
        if (t.joinable()) t.join();
    }
    threads_.clear();
}

void WorkPool::Work() {
    const auto slowAllowed = [this] { return !slow_.empty() && slowRunning_ < slowAtMost_; };
    for (;;) {
        std::function<void()> job;
        bool slow = false;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return !quick_.empty() || slowAllowed() || (stopping_ && slow_.empty()); });
            if (quick_.empty() && !slowAllowed()) return;  // stopping, and nothing left to do
            slow = quick_.empty();
            auto& lane = slow ? slow_ : quick_;
            job = std::move(lane.front());
            lane.pop_front();
            if (slow) ++slowRunning_;
        }
        job();
        if (slow) {
            {
                const std::lock_guard lock(mutex_);
                --slowRunning_;
            }
            // The waiting submission may be taken now, by any thread.
            ready_.notify_all();
        }
    }
}

}  // namespace tg::hall
