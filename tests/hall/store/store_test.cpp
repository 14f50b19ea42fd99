// The store's entries, pages and places, against SQLite and PostgreSQL alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>

#include "hall/store/entry_store.h"
#include "tests/hall/store/test_entries.h"
#include "tests/hall/support/test_databases.h"

namespace tg::hall {
namespace {

using test::MakeEntry;

// Checks a single store through its public calls: entries go in by Add or Insert and come back by
// Find, Files and Page, to be compared with what was sent or with an order worked out in the test.
// SetUp opens a store on an address of the test's own, so ids, counts and places depend only on
// what that test inserts. Two orders matter throughout: by score the lower id wins a tie, by date
// the higher id comes first, and a place is always the one by score.
class StoreTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        address_ = test::FreshAddress(GetParam());
        store_ = OpenStore(address_);
    }
    // For entries that must be new; tests that expect a refusal call Insert themselves. It uses
    // EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns an id.
    std::int64_t Add(const HallEntry& entry, std::string_view record = "record", std::string_view journal = "journal") {
        const InsertResult result = store_->Insert(entry, record, journal);
        EXPECT_EQ(result.Outcome, InsertResult::Kind::Inserted) << entry.GameDigest;
        return result.Id;
    }
    std::string address_;
    std::unique_ptr<EntryStore> store_;
};

TEST_P(StoreTest, KeepsEveryFigureOfAnEntry) {
    // The time differs from MakeEntry's default, so it is the one given here that must come back.
    const HallEntry entry = MakeEntry(5, 12345, 1'765'000'123);
    const std::int64_t id = Add(entry);
    EXPECT_GT(id, 0);
    EXPECT_EQ(store_->Count(), 1);
    const auto found = store_->Find(id);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->Place, 1);
    EXPECT_EQ(found->Entry.Id, id);
    EXPECT_TRUE(test::SameFigures(found->Entry, entry));
    EXPECT_TRUE(store_->Healthy());
}

TEST_P(StoreTest, GivesTheTimeOfAcceptanceWhenTheEntryHasNone) {
    // Taken before the insert, so the store's time cannot be earlier while the clock runs forward;
    // the 60 seconds above leave room for a slow run.
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    const std::int64_t id = Add(MakeEntry(1, 10, 0));
    const auto found = store_->Find(id);
    ASSERT_TRUE(found.has_value());
    EXPECT_GE(found->Entry.AcceptedAt, now);
    EXPECT_LE(found->Entry.AcceptedAt, now + 60);
}

TEST_P(StoreTest, KeepsTheFilesByteForByte) {
    std::string binary;
    // Every byte value once, zero included, so that a cut at a zero byte or a conversion of text
    // would show.
    for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
    std::string large(1 << 20, '\0');
    std::mt19937 random(7);
    for (char& c : large) c = static_cast<char>(random());
    // The length 3 is needed: without it the string would end at the zero byte and hold only "a".
    // The large journal is 1 MiB from a fixed seed, the same on each run.
    const struct {
        std::string Record, Journal;
    } cases[] = {{"", ""}, {binary, std::string("a\0b", 3)}, {"\r\n;'\"\\", large}};
    int n = 0;
    for (const auto& files : cases) {
        // A new number for each case gives a new digest; otherwise the second case would be
        // refused as a duplicate.
        const std::int64_t id = Add(MakeEntry(++n, 100), files.Record, files.Journal);
        const auto stored = store_->Files(id);
        ASSERT_TRUE(stored.has_value()) << n;
        // Compared inside EXPECT_TRUE so that a failure does not print a megabyte of bytes.
        EXPECT_TRUE(stored->RecordFile == files.Record) << n;
        EXPECT_TRUE(stored->Journal == files.Journal) << n;
    }
}

TEST_P(StoreTest, TheSameGameAgainIsRefusedWithTheFirstEntry) {
    const std::int64_t first = Add(MakeEntry(1, 500), "first record", "first journal");
    // An entry between the two sendings: an answer with the latest id instead of the first game's
    // would be caught.
    Add(MakeEntry(2, 700));
    HallEntry again = MakeEntry(3, 900);
    // The digest depends on the number alone, so this is "digest-1" although the score given is 0.
    // All else in the entry differs from the first.
    again.GameDigest = MakeEntry(1, 0).GameDigest;
    const InsertResult result = store_->Insert(again, "second record", "second journal");
    EXPECT_EQ(result.Outcome, InsertResult::Kind::Duplicate);
    EXPECT_EQ(result.Id, first);
    EXPECT_EQ(store_->Count(), 2);
    const auto found = store_->Find(first);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(test::SameFigures(found->Entry, MakeEntry(1, 500)));
    const auto files = store_->Files(first);
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(files->RecordFile, "first record");
    EXPECT_EQ(files->Journal, "first journal");
    // The refused entry took no place in the table.
    for (const RankedEntry& ranked : store_->Page(EntryOrder::ByScore, 0, 10)) {
        EXPECT_NE(ranked.Entry.Score, 900);
    }
}

TEST_P(StoreTest, NothingForAnIdNotGiven) {
    const std::int64_t id = Add(MakeEntry(1, 10));
    // The last value has its low 32 bits all zero, so an id cut to 32 bits on the way would show
    // as 0.
    for (const std::int64_t missing : {id + 1, std::int64_t{0}, std::int64_t{-1}, std::int64_t{1} << 60}) {
        EXPECT_FALSE(store_->Find(missing).has_value()) << missing;
        EXPECT_FALSE(store_->Files(missing).has_value()) << missing;
    }
}

// Higher scores first; of equal scores the lower id. The scores, in the order inserted.
TEST_P(StoreTest, PageByScoreGivesPlacesWithTiesToTheEarlier) {
    const std::int32_t scores[] = {300, 500, 300, 100, 500, 900, 300};
    std::vector<std::int64_t> ids;
    for (std::size_t i = 0; i < std::size(scores); ++i) ids.push_back(Add(MakeEntry(int(i), scores[i])));
    // Expected table: 900 (#5), 500 (#1), 500 (#4), 300 (#0), 300 (#2), 300 (#6), 100 (#3).
    const std::size_t table[] = {5, 1, 4, 0, 2, 6, 3};
    constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();
    // First is the table row where the page must begin, Size its length: offset 5 with limit 10
    // leaves rows 5 and 6. A negative offset counts as 0, a negative limit gives nothing, and in
    // the last case offset plus limit would overflow 64 bits.
    const struct {
        std::int64_t Offset, Limit;
        std::size_t First, Size;
    } cases[] = {
        {0, 50, 0, 7},  {0, 3, 0, 3}, {2, 3, 2, 3},  {5, 10, 5, 2},     {7, 5, 7, 0},         {100, 5, 7, 0},
        {0, 0, 0, 0},   {2, -1, 0, 0}, {-3, 2, 0, 2}, {0, kHuge, 0, 7}, {kHuge, kHuge, 7, 0},
    };
    for (const auto& c : cases) {
        const auto page = store_->Page(EntryOrder::ByScore, c.Offset, c.Limit);
        ASSERT_EQ(page.size(), c.Size) << c.Offset << "+" << c.Limit;
        for (std::size_t i = 0; i < page.size(); ++i) {
            // Places count from the top of the whole table, not of the window: offset 2 with limit
            // 3 gives places 3, 4 and 5.
            EXPECT_EQ(page[i].Place, std::int64_t(c.First + i + 1)) << c.Offset << "+" << c.Limit;
            EXPECT_EQ(page[i].Entry.Id, ids[table[c.First + i]]) << c.Offset << "+" << c.Limit;
            const auto found = store_->Find(page[i].Entry.Id);
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(found->Place, page[i].Place);
        }
    }
}

// Many entries with few distinct scores and times: every window of the table
// by date against a model of it, places by score included.
TEST_P(StoreTest, PageByDateGivesTheNewestFirstWithPlacesByScore) {
    std::mt19937 random(11);
    struct Model {
        std::int64_t Id, AcceptedAt;
        std::int32_t Score;
    };
    std::vector<Model> model;
    for (int n = 0; n < 60; ++n) {
        // Eight scores and ten times for 60 entries make ties certain: some score is held by at
        // least eight entries, some time by at least six.
        const std::int32_t score = static_cast<std::int32_t>(random() % 8) * 100;
        const std::int64_t at = 1'700'000'000 + static_cast<std::int64_t>(random() % 10);
        model.push_back({Add(MakeEntry(n, score, at)), at, score});
    }
    auto byScore = model;
    std::sort(byScore.begin(), byScore.end(), [](const Model& a, const Model& b) {
        return a.Score != b.Score ? a.Score > b.Score : a.Id < b.Id;
    });
    // Place by id, taken from the score order, to be looked up while walking the date order.
    std::map<std::int64_t, std::int64_t> place;
    for (std::size_t i = 0; i < byScore.size(); ++i) place[byScore[i].Id] = std::int64_t(i + 1);
    auto byDate = model;
    std::sort(byDate.begin(), byDate.end(), [](const Model& a, const Model& b) {
        return a.AcceptedAt != b.AcceptedAt ? a.AcceptedAt > b.AcceptedAt : a.Id > b.Id;
    });
    for (const auto& [offset, limit] : {std::pair{0, 60}, {0, 7}, {13, 20}, {55, 50}, {60, 5}, {0, 1}}) {
        const auto page = store_->Page(EntryOrder::ByDate, offset, limit);
        // Offset 55 with limit 50 expects 60 - 55 = 5 rows. The inner minimum keeps the unsigned
        // subtraction from wrapping when the offset passes the end.
        const std::size_t expected = std::min<std::size_t>(limit, model.size() - std::min<std::size_t>(offset, 60));
        ASSERT_EQ(page.size(), expected) << offset << "+" << limit;
        for (std::size_t i = 0; i < page.size(); ++i) {
            const Model& want = byDate[offset + i];
            EXPECT_EQ(page[i].Entry.Id, want.Id) << offset << "+" << limit << " row " << i;
            EXPECT_EQ(page[i].Entry.Score, want.Score);
            EXPECT_EQ(page[i].Place, place[want.Id]) << "id " << want.Id;
        }
    }
    constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();
    EXPECT_TRUE(store_->Page(EntryOrder::ByDate, kHuge, kHuge).empty());
    EXPECT_EQ(store_->Page(EntryOrder::ByDate, -5, kHuge).size(), model.size());
    const auto whole = store_->Page(EntryOrder::ByScore, 0, 100);
    ASSERT_EQ(whole.size(), byScore.size());
    for (std::size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(whole[i].Entry.Id, byScore[i].Id);
}

// Texts that break a statement made by pasting, or a page that does not
// escape, come back exactly as they went in.
TEST_P(StoreTest, KeepsHostileTextsExactly) {
    const std::string cities[] = {
        "'); DROP TABLE entries; --", "<script>alert(1)</script>", "\"Ромашка\" & 'Лютик'", "\\' \\\" \\\\ %s %n $1 ?1",
        "Город №1 — «Заря»",          "",                          "a\tb\r\nc",                  "Ё\xF0\x9F\x8F\x99",
    };
    std::vector<std::int64_t> ids;
    for (std::size_t i = 0; i < std::size(cities); ++i) {
        HallEntry entry = MakeEntry(int(i), 100 + int(i));
        entry.CityName = cities[i];
        // The index keeps the digests distinct and never empty: the empty city gets "#5".
        entry.GameDigest = cities[i] + "#" + std::to_string(i);
        ids.push_back(Add(entry));
    }
    EXPECT_EQ(store_->Count(), std::int64_t(std::size(cities)));
    for (std::size_t i = 0; i < std::size(cities); ++i) {
        const auto found = store_->Find(ids[i]);
        ASSERT_TRUE(found.has_value()) << i;
        EXPECT_EQ(found->Entry.CityName, cities[i]);
        EXPECT_EQ(found->Entry.GameDigest, cities[i] + "#" + std::to_string(i));
    }
    for (const EntryOrder order : {EntryOrder::ByScore, EntryOrder::ByDate}) {
        for (const RankedEntry& ranked : store_->Page(order, 0, 50)) {
            const auto at = std::find(ids.begin(), ids.end(), ranked.Entry.Id);
            // Must stop the test here: an unknown id would give index 8, past the last city.
            ASSERT_NE(at, ids.end());
            EXPECT_EQ(ranked.Entry.CityName, cities[at - ids.begin()]);
        }
    }
}

TEST_P(StoreTest, EntriesOutliveTheStore) {
    const std::int64_t id = Add(MakeEntry(1, 42), "r", "j");
    // Closed before the next opening; assigning alone would open the new store while the old one
    // was still there.
    store_.reset();
    store_ = OpenStore(address_);
    EXPECT_EQ(store_->Count(), 1);
    const auto files = store_->Files(id);
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(files->Journal, "j");
    // The digest must have survived as well, so the same game is still refused after reopening.
    EXPECT_EQ(store_->Insert(MakeEntry(1, 42), "r", "j").Outcome, InsertResult::Kind::Duplicate);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, testing::ValuesIn(test::StoreKinds()), test::StoreKindName);

}  // namespace
}  // namespace tg::hall
