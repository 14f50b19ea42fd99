#include "hall/server/work_pool.h"

#include <sys/resource.h>
#include <unistd.h>

namespace tg::hall {
namespace {

// How much nicer a replay's thread is than the rest of the server.
constexpr int SlowNiceness = 5;

}  // namespace

WorkPool::WorkPool(int threads) {
    for (int i = 0; i < threads; ++i) {
        threads_.emplace_back([this] { Work(quick_); });
        threads_.emplace_back([this] {
            // Linux gives each thread its own nice value.
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), getpriority(PRIO_PROCESS, 0) + SlowNiceness);
            Work(slow_);
        });
    }
}

WorkPool::~WorkPool() { Stop(); }

void WorkPool::Run(Lane lane, std::function<void()> job) {
    Queue& queue = lane == Lane::Quick ? quick_ : slow_;
    {
        const std::lock_guard lock(queue.Mutex);
        queue.Jobs.push_back(std::move(job));
    }
    queue.Ready.notify_one();
}

void WorkPool::Stop() {
    for (Queue* queue : {&quick_, &slow_}) {
        const std::lock_guard lock(queue->Mutex);
        queue->Stopping = true;
    }
    quick_.Ready.notify_all();
    slow_.Ready.notify_all();
    for (std::thread& t : threads_) {
        if (t.joinable()) t.join();
    }
    threads_.clear();
}

void WorkPool::Work(Queue& queue) {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(queue.Mutex);
            queue.Ready.wait(lock, [&] { return queue.Stopping || !queue.Jobs.empty(); });
            if (queue.Jobs.empty()) return;  // stopping, and nothing left to do
            job = std::move(queue.Jobs.front());
            queue.Jobs.pop_front();
        }
        job();
    }
}

}  // namespace tg::hall
