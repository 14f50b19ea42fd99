#include "hall/server/luck_queue.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>

#include "hall/luck/luck_figures.h"
#include "hall/store/entry_store.h"
#include "storage/journal_file.h"

namespace tg::hall {
namespace {

// The calling thread at the lowest priority: SCHED_IDLE, or else nice 19.
void LowerPriority() {
    sched_param none{};
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &none) == 0) return;
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
}

std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

EntryLuck Measured(const LuckJob& job, int fortunes) {
    const journal::Journal parsed = journal::ParseJournal(journal::InflateJournal(job.Journal));
    if (!parsed.Outcome || parsed.Lines.empty()) return EntryLuck{-1, 0, 0};
    const auto figures = MeasureLuck(parsed, job.Score, job.GameDigest, fortunes);
    if (!figures || figures->Fortunes <= 0) return EntryLuck{-1, 0, 0};
    return EntryLuck{figures->Fortunes, figures->Percentile, figures->MedianScore};
}

// The measure alone runs at the lowest priority, on a thread of its own.
// The claim and the write of the figures stay at the usual priority: a
// transaction (SQLite's one writer, a row of PostgreSQL's) held by a thread
// the scheduler leaves behind the requests would stop every submission
// waiting for it (with the queue's threads at SCHED_IDLE throughout, a busy
// hall took a third as many games a second).
EntryLuck MeasuredAtLowestPriority(const LuckJob& job, int fortunes) {
    EntryLuck luck{-1, 0, 0};
    std::thread measurer([&] {
        LowerPriority();
        luck = Measured(job, fortunes);
    });
    measurer.join();
    return luck;
}

}  // namespace

LuckQueue::LuckQueue(LuckQueueSettings settings, std::function<void(const std::string&)> log)
    : settings_(std::move(settings)), log_(std::move(log)) {}

LuckQueue::~LuckQueue() { Stop(); }

void LuckQueue::Start() {
    const std::lock_guard lock(mutex_);
    if (!threads_.empty()) return;
    stopping_ = false;
    for (int i = 0; i < std::max(1, settings_.Threads); ++i) threads_.emplace_back([this] { Run(); });
}

void LuckQueue::Wake() {
    {
        const std::lock_guard lock(mutex_);
        ++wakes_;
        lastWake_ = std::chrono::steady_clock::now();
    }
    wakeup_.notify_one();
}

void LuckQueue::Stop() {
    std::vector<std::thread> threads;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        threads.swap(threads_);
    }
    wakeup_.notify_all();
    for (std::thread& thread : threads) thread.join();
}

bool LuckQueue::GiveWay(std::chrono::steady_clock::time_point started) {
    std::unique_lock lock(mutex_);
    wakeup_.wait_until(lock, started + settings_.BusyPace, [&] {
        return stopping_ || std::chrono::steady_clock::now() - lastWake_ >= settings_.BusyPace;
    });
    return !stopping_;
}

bool LuckQueue::Idle(std::uint64_t seen) {
    std::unique_lock lock(mutex_);
    wakeup_.wait_for(lock, settings_.Poll, [&] { return stopping_ || wakes_ != seen; });
    return !stopping_;
}

void LuckQueue::Run() {
    std::unique_ptr<EntryStore> store;
    bool failing = false;  // said once, not at every try
    for (;;) {
        std::uint64_t seen = 0;
        {
            const std::lock_guard lock(mutex_);
            if (stopping_) return;
            seen = wakes_;
        }
        try {
            if (!store) store = OpenStore(settings_.Database);
            const std::int64_t now = UnixNow();
            const auto job = store->ClaimLuck(now, now - settings_.ClaimLapse.count());
            if (job) {
                const auto started = std::chrono::steady_clock::now();
                const EntryLuck luck = MeasuredAtLowestPriority(*job, settings_.Fortunes);
                store->StoreLuck(job->Id, luck);
                if (!luck.Measured()) log_("luck: entry " + std::to_string(job->Id) + " cannot be measured");
                failing = false;
                if (!GiveWay(started)) return;
                continue;
            }
            failing = false;
        } catch (const StoreError& failure) {
            // The database is away: the entry's claim lapses, and this thread
            // tries again on a new connection after the poll's wait.
            if (!failing) log_(std::string("luck: database failure: ") + failure.what());
            failing = true;
            store.reset();
        }
        if (!Idle(seen)) return;
    }
}

}  // namespace tg::hall
