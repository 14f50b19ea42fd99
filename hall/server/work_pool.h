// The threads that do the hall's work off the sockets: reading the store,
// making pages and replaying submissions. Two lanes: a page or a health
// check is taken before any waiting submission, and (with two threads or
// more) one thread never replays, so that a crowd of players posting games
// never holds up a look at the table or a monitor's /healthz.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tg::hall {

class WorkPool {
public:
    enum class Lane { Quick, Slow };

    explicit WorkPool(int threads);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    void Run(Lane lane, std::function<void()> job);
    // Finishes every job given so far and stops the threads.
    void Stop();

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> quick_, slow_;
    int slowRunning_ = 0;
    int slowAtMost_ = 1;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace tg::hall
