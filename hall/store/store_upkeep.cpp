/*
 * Works in batches: stale entries are read from the store, their journals parsed and, where
 * needed, replayed on several threads, and the results handed back in one call. The worker threads
 * touch only the batch and their own result slots; the store is used by the calling thread alone.
 * Results keep the batch's order, which is how the store's answers are matched to entries
 * afterwards.
 */
#include "hall/store/store_upkeep.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "hall/check/game_digest.h"
#include "hall/pages/game_chronicle.h"
#include "storage/journal_file.h"
#include "storage/journal_history.h"

namespace tg::hall {
namespace {

using Clock = std::chrono::steady_clock;

// Entries read, worked on and written at a time: one transaction a batch.
constexpr int BatchSize = 256;

UpkeptEntry Upkept(const StaleEntry& stale) {
    UpkeptEntry out;
    out.Id = stale.Id;
    const journal::Journal parsed = journal::ParseJournal(journal::InflateJournal(stale.Journal));
    // Every stored journal was read when it was accepted; one that no longer
    // reads keeps its identity (renewed as it is, so it is not tried again)
    // and gets the chronicle of what reads, as its page drew it before.
    const bool readable = parsed.Outcome && !parsed.Lines.empty();
    // The two needs are independent: a result field whose need is not flagged is left untouched.
    if (stale.OldIdentity) out.GameDigest = readable ? GameDigestOf(parsed) : stale.GameDigest;
    if (stale.LacksChronicle) {
        ChronicleHistory history;
        if (readable) journal::ReplayIntoHistory(parsed, history);
        out.Chronicle = EncodeChronicle(history);
    }
    return out;
}

std::vector<UpkeptEntry> UpkeptBatch(const std::vector<StaleEntry>& batch, int threads) {
    std::vector<UpkeptEntry> out(batch.size());
    const auto work = [&](std::size_t first) {
        // Each thread steps through the batch by the thread count, so no two write the same slot
        // and no lock is needed. With 3 threads and 8 entries the first takes 0, 3 and 6, the
        // second 1, 4 and 7, the third 2 and 5.
        for (std::size_t i = first; i < batch.size(); i += static_cast<std::size_t>(threads)) out[i] = Upkept(batch[i]);
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) helpers.emplace_back(work, static_cast<std::size_t>(t));
    // The calling thread does the first share itself, so one helper fewer than `threads` is
    // started.
    work(0);
    for (std::thread& helper : helpers) helper.join();
    return out;
}

}  // namespace

UpkeepSummary UpkeepStoredEntries(EntryStore& store, int threads, const std::function<void(const std::string&)>& log) {
    UpkeepSummary summary;
    const std::int64_t total = store.StaleCount();
    if (total == 0) return summary;
    // The count is also the stride in UpkeptBatch; at zero its loop would never advance.
    threads = std::max(1, threads);
    log("upkeep: " + std::to_string(total) +
        " stored entries lack their page's chronicle or have an identity of the old form; replaying each once");
    const auto start = Clock::now();
    auto lastReport = start;
    std::int64_t after = 0;
    for (;;) {
        const std::vector<StaleEntry> batch = store.StaleEntries(after, BatchSize);
        if (batch.empty()) break;
        const std::vector<UpkeptEntry> upkept = UpkeptBatch(batch, threads);
        const std::vector<RenewedIdentity> renewed = store.StoreUpkeep(upkept);
        for (std::size_t i = 0; i < renewed.size() && i < upkept.size(); ++i) {
            if (renewed[i].Outcome != RenewedIdentity::Kind::Copy) continue;
            ++summary.Copies;
            log("upkeep: entry " + std::to_string(upkept[i].Id) + " is the same play as entry " +
                std::to_string(renewed[i].CopyOf) + "; both are kept, " + std::to_string(upkept[i].Id) +
                " with its old identity, marked as the copy");
        }
        summary.Entries += static_cast<std::int64_t>(batch.size());
        // The next batch is asked for from this Id on, not from the beginning.
        after = batch.back().Id;
        // Looked at only between batches, so a slow batch stretches the interval.
        if (Clock::now() - lastReport >= std::chrono::seconds(5)) {
            lastReport = Clock::now();
            log("upkeep: " + std::to_string(summary.Entries) + " of " + std::to_string(total) + " entries done");
        }
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
    log("upkeep: done: " + std::to_string(summary.Entries) + " entries in " + std::to_string(seconds) + " s, " +
        std::to_string(summary.Copies) + " copies found");
    return summary;
}

}  // namespace tg::hall
