// The luck of accepted games, measured off the request path: threads of the
// lowest priority (SCHED_IDLE: they take only what the requests leave of the
// processors) claim an entry whose luck is not measured yet, play its inputs
// again under other fortunes (MeasureLuck) and store «удача» and «оценка без
// удачи». The store is the queue: what lacks figures is what is left, so a
// restart finishes it, and several processes on one database share it by
// their claims (a claim left by a process that stopped lapses).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tg::hall {

struct LuckQueueSettings {
    std::string Database;  // the store's address
    int Threads = 1;
    int Fortunes = 100;
    // A claim older than this was left by a measurer that stopped: another
    // takes the entry. Far above one measure (some 60 ms of CPU), also on a
    // busy machine, where these threads wait their turn.
    std::chrono::seconds ClaimLapse{300};
    // How often an idle thread looks for entries that other processes took.
    std::chrono::milliseconds Poll{2000};
};

class LuckQueue {
public:
    LuckQueue(LuckQueueSettings settings, std::function<void(const std::string&)> log);
    ~LuckQueue();
    LuckQueue(const LuckQueue&) = delete;
    LuckQueue& operator=(const LuckQueue&) = delete;

    void Start();
    // A game was accepted: an idle thread looks at once.
    void Wake();
    // Finishes the measures in hand and returns.
    void Stop();

private:
    void Run();
    // Waits until woken, the poll's time is up or the queue stops; false when it stops.
    bool Idle(std::uint64_t seen);

    LuckQueueSettings settings_;
    std::function<void(const std::string&)> log_;
    std::mutex mutex_;
    std::condition_variable wakeup_;
    std::uint64_t wakes_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace tg::hall
