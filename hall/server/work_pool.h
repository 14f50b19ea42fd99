// The threads that do the hall's work off the sockets: reading the store,
// making pages and replaying submissions. Two lanes, each with threads of
// its own: pages and health checks, and replays, whose threads run at a
// lower priority, so that a crowd of players posting games never holds up a
// look at the table or a monitor's /healthz (and a burst of pages takes the
// cores from the replays, not the other way round).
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

    // `threads` threads for each lane.
    explicit WorkPool(int threads);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    void Run(Lane lane, std::function<void()> job);
    // Finishes every job given so far and stops the threads.
    void Stop();

private:
    struct Queue {
        std::mutex Mutex;
        std::condition_variable Ready;
        std::deque<std::function<void()>> Jobs;
        bool Stopping = false;
    };
    static void Work(Queue& queue);

    Queue quick_, slow_;
    std::vector<std::thread> threads_;
};

}  // namespace tg::hall
