// The luck queue as the store keeps it, and the page chronicles: against
// SQLite and PostgreSQL alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "hall/store/entry_store.h"
#include "tests/hall/store/test_entries.h"
#include "tests/hall/support/test_databases.h"

namespace tg::hall {
namespace {

using test::MakeEntry;

class StoreLuckTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        address_ = test::FreshAddress(GetParam());
        store_ = OpenStore(address_);
    }
    std::int64_t Add(int n, std::int32_t score) {
        const InsertResult result = store_->Insert(MakeEntry(n, score), "record", "journal " + std::to_string(n));
        EXPECT_EQ(result.Outcome, InsertResult::Kind::Inserted);
        return result.Id;
    }
    std::string address_;
    std::unique_ptr<EntryStore> store_;
};

constexpr std::int64_t Now = 1'800'000'000;

TEST_P(StoreLuckTest, ANewEntryWaitsForItsLuckAndIsClaimedOnceNewestFirst) {
    const std::int64_t first = Add(1, 100), second = Add(2, 200), third = Add(3, 300);
    EXPECT_FALSE(store_->Find(first)->Entry.Luck.Measured());
    EXPECT_EQ(store_->Find(first)->Entry.Luck.Fortunes, 0);
    EXPECT_EQ(store_->LuckWaiting(), 3);
    std::vector<std::int64_t> claimed;
    while (const auto job = store_->ClaimLuck(Now, Now - 300)) {
        claimed.push_back(job->Id);
        const auto found = store_->Find(job->Id);
        EXPECT_EQ(job->Score, found->Entry.Score);
        EXPECT_EQ(job->GameDigest, found->Entry.GameDigest);
        EXPECT_EQ(job->Journal, store_->Files(job->Id)->Journal);
        ASSERT_LE(claimed.size(), 3u);
    }
    EXPECT_EQ(claimed, (std::vector<std::int64_t>{third, second, first}));
    // Claimed is not measured: still waiting, until a claim lapses.
    EXPECT_EQ(store_->LuckWaiting(), 3);
    EXPECT_FALSE(store_->ClaimLuck(Now + 299, Now - 1).has_value());
    store_->StoreLuck(third, EntryLuck{100, 97, 1234});
    const auto lapsed = store_->ClaimLuck(Now + 301, Now + 1);
    ASSERT_TRUE(lapsed.has_value());
    EXPECT_EQ(lapsed->Id, second);
}

TEST_P(StoreLuckTest, StoredFiguresAreShownAndWrittenTwiceAlike) {
    const std::int64_t id = Add(1, 500);
    const auto job = store_->ClaimLuck(Now, Now - 300);
    ASSERT_TRUE(job.has_value());
    const struct {
        EntryLuck Luck;
        bool Measured;
    } cases[] = {{{100, 99, -42}, true}, {{100, 99, -42}, true}, {{100, 0, 2147483647}, true}, {{-1, 5, 5}, false}};
    for (const auto& c : cases) {
        store_->StoreLuck(id, c.Luck);
        const EntryLuck shown = store_->Find(id)->Entry.Luck;
        EXPECT_EQ(shown.Fortunes, c.Luck.Fortunes);
        EXPECT_EQ(shown.Measured(), c.Measured);
        if (c.Measured) {
            EXPECT_EQ(shown.Percentile, c.Luck.Percentile);
            EXPECT_EQ(shown.MedianScore, c.Luck.MedianScore);
        }
        EXPECT_EQ(store_->LuckWaiting(), 0);
        EXPECT_FALSE(store_->ClaimLuck(Now + 10'000, Now + 9'999).has_value());
    }
}

// By luck: the luckiest first, of equal luck the higher score; by median:
// the highest first. Those not measured (or not measurable) last, by id.
TEST_P(StoreLuckTest, TheTableSortsByEitherFigureWithTheWaitingLast) {
    struct Row {
        std::int32_t Score;
        EntryLuck Luck;
    };
    const Row rows[] = {
        {100, {100, 50, 900}}, {300, {100, 99, 150}}, {200, {0, 0, 0}},       {400, {100, 50, 950}},
        {250, {-1, 0, 0}},     {150, {100, 3, -20}},  {350, {100, 99, 2000}},
    };
    std::vector<std::int64_t> ids;
    for (std::size_t i = 0; i < std::size(rows); ++i) ids.push_back(Add(static_cast<int>(i), rows[i].Score));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        if (rows[i].Luck.Fortunes != 0) store_->StoreLuck(ids[i], rows[i].Luck);
    }
    // Places by score: 400, 350, 300, 250, 200, 150, 100.
    const std::map<std::int32_t, std::int64_t> place = {{400, 1}, {350, 2}, {300, 3}, {250, 4},
                                                        {200, 5}, {150, 6}, {100, 7}};
    const struct {
        EntryOrder Order;
        std::vector<std::size_t> Expected;
    } cases[] = {
        {EntryOrder::ByLuck, {6, 1, 3, 0, 5, 4, 2}},
        {EntryOrder::ByMedian, {6, 3, 0, 1, 5, 2, 4}},
    };
    for (const auto& c : cases) {
        for (const auto& [offset, limit] : std::vector<std::pair<int, int>>{{0, 10}, {0, 3}, {3, 3}, {6, 5}}) {
            const auto page = store_->Page(c.Order, offset, limit);
            const std::size_t size = std::min<std::size_t>(limit, c.Expected.size() - offset);
            ASSERT_EQ(page.size(), size) << static_cast<int>(c.Order) << " " << offset;
            for (std::size_t i = 0; i < page.size(); ++i) {
                const std::size_t row = c.Expected[offset + i];
                EXPECT_EQ(page[i].Entry.Id, ids[row]) << static_cast<int>(c.Order) << " at " << offset + i;
                EXPECT_EQ(page[i].Place, place.at(rows[row].Score));
            }
        }
    }
}

// Several measurers on one database, each with its own connection: every
// entry is claimed by exactly one of them.
TEST_P(StoreLuckTest, MeasurersAtOnceNeverClaimOneEntryTwice) {
    constexpr int EntryCount = 60, Measurers = 4;
    for (int n = 0; n < EntryCount; ++n) Add(n, n);
    std::vector<std::vector<std::int64_t>> claimed(Measurers);
    std::vector<std::thread> measurers;
    std::atomic<bool> failed{false};
    for (int m = 0; m < Measurers; ++m) {
        measurers.emplace_back([&, m] {
            try {
                auto store = OpenStore(address_);
                while (const auto job = store->ClaimLuck(Now, Now - 300)) {
                    claimed[m].push_back(job->Id);
                    store->StoreLuck(job->Id, EntryLuck{100, m, m});
                }
            } catch (const StoreError&) {
                failed = true;
            }
        });
    }
    for (std::thread& measurer : measurers) measurer.join();
    ASSERT_FALSE(failed);
    std::multiset<std::int64_t> all;
    for (const auto& some : claimed) all.insert(some.begin(), some.end());
    EXPECT_EQ(all.size(), static_cast<std::size_t>(EntryCount));
    EXPECT_EQ(std::set<std::int64_t>(all.begin(), all.end()).size(), static_cast<std::size_t>(EntryCount));
    EXPECT_EQ(store_->LuckWaiting(), 0);
}

TEST_P(StoreLuckTest, TheChronicleIsKeptWithTheEntryOnly) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i);
    const std::int64_t with = store_->Insert(MakeEntry(1, 10), "r", "j", bytes).Id;
    const std::int64_t without = store_->Insert(MakeEntry(2, 20), "r", "j").Id;
    ASSERT_TRUE(store_->Chronicle(with).has_value());
    EXPECT_TRUE(*store_->Chronicle(with) == bytes);
    EXPECT_FALSE(store_->Chronicle(without).has_value());
    EXPECT_FALSE(store_->Chronicle(with + without + 1).has_value());
    // A duplicate stores nothing, its chronicle neither.
    HallEntry again = MakeEntry(3, 30);
    again.GameDigest = MakeEntry(2, 0).GameDigest;
    EXPECT_EQ(store_->Insert(again, "r", "j", "other").Outcome, InsertResult::Kind::Duplicate);
    EXPECT_FALSE(store_->Chronicle(without).has_value());
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreLuckTest, testing::ValuesIn(test::StoreKinds()), test::StoreKindName);

}  // namespace
}  // namespace tg::hall
