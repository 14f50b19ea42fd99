// The luck of accepted games, measured off the request path: threads claim
// an entry whose luck is not measured yet, play its inputs again under other
// fortunes (MeasureLuck) at the lowest priority (SCHED_IDLE: only what the
// requests leave of the processors) and store «удача» and «оценка без удачи». The store is the queue: what lacks figures is what is left, so a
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
    // While games keep arriving (one accepted within this time), a thread
    // measures at most one game in this time: each measure writes to the
    // store twice, and those writes would take the submissions' turns at the
    // database. The rest is measured once the hall is quiet.
    std::chrono::milliseconds BusyPace{1000};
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
    // After a measure begun at `started`: waits out the busy pace while games
    // keep arriving; false when the queue stops.
    bool GiveWay(std::chrono::steady_clock::time_point started);

    LuckQueueSettings settings_;
    std::function<void(const std::string&)> log_;
    std::mutex mutex_;
    std::condition_variable wakeup_;
    std::uint64_t wakes_ = 0;
    std::chrono::steady_clock::time_point lastWake_{};  // when a game was last accepted
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace tg::hall
