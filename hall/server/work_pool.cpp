#include "hall/server/work_pool.h"

namespace tg::hall {

WorkPool::WorkPool(int threads) {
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
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !quick_.empty() || !slow_.empty(); });
            auto& lane = !quick_.empty() ? quick_ : slow_;
            if (lane.empty()) return;  // stopping, and nothing left to do
            job = std::move(lane.front());
            lane.pop_front();
        }
        job();
    }
}

}  // namespace tg::hall
