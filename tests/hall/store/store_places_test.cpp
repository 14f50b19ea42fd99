// Places in the table by score, whatever the scores (the whole int32 range,
// ties, entries changed by hand in the database), checked against a model:
// every window of both orders, each entry's place, the count.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>

#include "hall/store/entry_store.h"
#include "tests/hall/store/raw_database.h"
#include "tests/hall/store/test_entries.h"
#include "tests/hall/support/test_databases.h"

namespace tg::hall {
namespace {

using test::MakeEntry;

struct Held {
    std::int64_t Id, AcceptedAt;
    std::int32_t Score;
};

class StorePlacesTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        address_ = test::FreshAddress(GetParam());
        store_ = OpenStore(address_);
    }
    void Add(std::int32_t score, std::int64_t acceptedAt = 1'700'000'000) {
        const int n = next_++;
        const InsertResult result = store_->Insert(MakeEntry(n, score, acceptedAt), "r", "j");
        ASSERT_EQ(result.Outcome, InsertResult::Kind::Inserted);
        held_.push_back({result.Id, acceptedAt, score});
    }
    // The store against the model: sizes, orders and places of every window
    // of `limit` rows, both orders, and each entry found alone.
    void ExpectAsModel(std::int64_t limit) {
        auto byScore = held_;
        std::sort(byScore.begin(), byScore.end(), [](const Held& a, const Held& b) {
            return a.Score != b.Score ? a.Score > b.Score : a.Id < b.Id;
        });
        auto byDate = held_;
        std::sort(byDate.begin(), byDate.end(), [](const Held& a, const Held& b) {
            return a.AcceptedAt != b.AcceptedAt ? a.AcceptedAt > b.AcceptedAt : a.Id > b.Id;
        });
        std::map<std::int64_t, std::int64_t> place;
        for (std::size_t i = 0; i < byScore.size(); ++i) place[byScore[i].Id] = std::int64_t(i + 1);
        ASSERT_EQ(store_->Count(), std::int64_t(held_.size()));
        const auto total = std::int64_t(held_.size());
        for (std::int64_t offset = 0; offset <= total + 1; ++offset) {
            for (const EntryOrder order : {EntryOrder::ByScore, EntryOrder::ByDate}) {
                const auto& model = order == EntryOrder::ByScore ? byScore : byDate;
                const auto page = store_->Page(order, offset, limit);
                const auto expected = std::clamp<std::int64_t>(total - offset, 0, limit);
                ASSERT_EQ(std::int64_t(page.size()), expected) << "offset " << offset;
                for (std::size_t i = 0; i < page.size(); ++i) {
                    const Held& want = model[offset + i];
                    ASSERT_EQ(page[i].Entry.Id, want.Id) << "offset " << offset << " row " << i;
                    ASSERT_EQ(page[i].Entry.Score, want.Score);
                    ASSERT_EQ(page[i].Place, place[want.Id]) << "offset " << offset << " row " << i;
                }
            }
        }
        for (const Held& held : held_) {
            const auto found = store_->Find(held.Id);
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(found->Place, place[held.Id]) << "score " << held.Score;
        }
    }
    std::string address_;
    std::unique_ptr<EntryStore> store_;
    std::vector<Held> held_;
    int next_ = 0;
};

TEST_P(StorePlacesTest, TheWholeRangeOfScoresWithTies) {
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    for (const std::int32_t score : {highest, lowest, -200, -200, 0, 1, -1, highest, lowest, 1 << 20, -200, 0}) {
        Add(score, 1'700'000'000 + next_ % 3);
    }
    for (const std::int64_t limit : {1, 2, 5, 50}) ExpectAsModel(limit);
}

TEST_P(StorePlacesTest, ManyEntriesNearAndFarApart) {
    std::mt19937 random(3);
    for (int n = 0; n < 150; ++n) {
        const bool near = random() % 2 == 0;
        const auto score = static_cast<std::int32_t>(near ? 1000 + random() % 20 : random());
        Add(score, 1'700'000'000 + random() % 40);
    }
    ExpectAsModel(7);
}

// An administrator who deletes an entry or corrects a score in the database
// itself does not leave the places wrong.
TEST_P(StorePlacesTest, EntriesChangedByHandKeepThePlacesRight) {
    for (const std::int32_t score : {500, 300, 300, 900, 100, 300, -5}) Add(score);
    test::RawExecute(address_, "DELETE FROM entries WHERE id = " + std::to_string(held_[1].Id));
    test::RawExecute(address_, "UPDATE entries SET score = 950 WHERE id = " + std::to_string(held_[4].Id));
    test::RawExecute(address_, "UPDATE entries SET city = 'Заново' WHERE id = " + std::to_string(held_[5].Id));
    held_.erase(held_.begin() + 1);
    held_[3].Score = 950;
    ExpectAsModel(3);
    Add(300);
    ExpectAsModel(3);
}

// A database made before the places were counted gets its count from the
// entries it holds when it is opened.
TEST_P(StorePlacesTest, AnOlderDatabaseIsCountedWhenOpened) {
    for (const std::int32_t score : {40, 10, 40, 30, -7, 10}) Add(score);
    const auto latest = test::RawQuery(address_, "SELECT max(version) FROM schema_migrations");
    store_.reset();
    if (test::IsPostgres(address_)) {
        test::RawExecute(address_, "DROP TRIGGER entries_rank ON entries; DROP FUNCTION entries_rank()");
    } else {
        test::RawExecute(address_,
                         "DROP TRIGGER entries_rank_insert; DROP TRIGGER entries_rank_delete;"
                         " DROP TRIGGER entries_rank_update");
    }
    test::UndoIdentityLuckAndChronicles(address_);
    test::RawExecute(address_,
                     "DROP TABLE rank_nodes; DROP TABLE rank_bits; DROP TABLE store_probe;"
                     " DELETE FROM schema_migrations WHERE version > 1");
    store_ = OpenStore(address_);
    EXPECT_EQ(test::RawQuery(address_, "SELECT max(version) FROM schema_migrations"), latest);
    ExpectAsModel(4);
    Add(35);
    ExpectAsModel(4);
}

INSTANTIATE_TEST_SUITE_P(Stores, StorePlacesTest, testing::ValuesIn(test::StoreKinds()), test::StoreKindName);

}  // namespace
}  // namespace tg::hall
