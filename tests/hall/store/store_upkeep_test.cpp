// A database of the schema before page chronicles, luck and identities by
// play gains them when a newer server opens it: the migration adds the
// columns and tables, the upkeep replays each stored journal once.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "hall/check/game_digest.h"
#include "hall/pages/game_chronicle.h"
#include "hall/store/entry_store.h"
#include "hall/store/store_upkeep.h"
#include "storage/journal_history.h"
#include "tests/hall/store/raw_database.h"
#include "tests/hall/store/test_entries.h"
#include "tests/hall/support/test_databases.h"
#include "simulator/finished_game.h"

namespace tg::hall {
namespace {

using simtool::FinishedGame;

// Two plays; the first also under another city's name (the same play).
const std::vector<FinishedGame>& Games() {
    static const std::vector<FinishedGame> games = [] {
        std::vector<FinishedGame> played;
        for (const auto& [city, seed] : {std::pair{"Первоград", 1u}, {"Другоград", 3u}, {"Копиград", 1u}}) {
            auto game = simtool::PlayFinishedGame(city, seed);
            if (!game) throw std::runtime_error(std::string("the game of ") + city + " did not finish");
            played.push_back(std::move(*game));
        }
        return played;
    }();
    return games;
}

std::string DigestOf(const std::string& journal) {
    return GameDigestOf(journal::ParseJournal(journal::InflateJournal(journal)));
}

GameChronicle ReplayedChronicle(const std::string& journal) {
    ChronicleHistory history;
    journal::ReplayIntoHistory(journal, history);
    return history;
}

class StoreUpkeepTest : public testing::TestWithParam<std::string> {};

TEST_P(StoreUpkeepTest, OldEntriesGainChroniclesAndIdentitiesAndAnOldCopyIsKept) {
    const std::string address = test::FreshAddress(GetParam());
    std::vector<std::int64_t> ids;
    {
        auto store = OpenStore(address);
        int n = 0;
        for (const FinishedGame& game : Games()) {
            HallEntry entry = test::MakeEntry(++n, game.Score);
            entry.CityName = game.CityName;
            entry.GameDigest = "old-form-" + std::to_string(n);
            ids.push_back(store->Insert(entry, game.RecordFile, game.Journal).Id);
        }
    }
    test::UndoIdentityLuckAndChronicles(address);
    auto store = OpenStore(address);
    EXPECT_EQ(store->StaleCount(), 3);
    for (const std::int64_t id : ids) EXPECT_FALSE(store->Chronicle(id).has_value()) << id;
    EXPECT_EQ(store->LuckWaiting(), 3);

    std::vector<std::string> log;
    const UpkeepSummary summary = UpkeepStoredEntries(*store, 2, [&](const std::string& line) { log.push_back(line); });
    EXPECT_EQ(summary.Entries, 3);
    EXPECT_EQ(summary.Copies, 1);
    ASSERT_GE(log.size(), 3u);
    EXPECT_NE(log.front().find("3 stored entries"), std::string::npos) << log.front();
    EXPECT_NE(log.back().find("done: 3 entries"), std::string::npos) << log.back();

    // The earlier keeps the identity; the later copy keeps its old one.
    const struct {
        std::string Digest;
        std::int64_t CopyOf;
    } expected[] = {{DigestOf(Games()[0].Journal), 0}, {DigestOf(Games()[1].Journal), 0}, {"old-form-3", ids[0]}};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const auto found = store->Find(ids[i]);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->Entry.GameDigest, expected[i].Digest) << i;
        EXPECT_EQ(found->Entry.CopyOf, expected[i].CopyOf) << i;
        const auto chronicle = store->Chronicle(ids[i]);
        ASSERT_TRUE(chronicle.has_value()) << i;
        const auto decoded = DecodeChronicle(*chronicle);
        ASSERT_TRUE(decoded.has_value()) << i;
        EXPECT_TRUE(*decoded == ReplayedChronicle(Games()[i].Journal)) << i;
        EXPECT_FALSE(decoded->Months().empty());
    }
    EXPECT_NE(log[1].find("entry " + std::to_string(ids[2]) + " is the same play as entry " + std::to_string(ids[0])),
              std::string::npos)
        << log[1];
    EXPECT_EQ(store->Count(), 3);

    // Done once: nothing is stale any more, also for the next start.
    EXPECT_EQ(store->StaleCount(), 0);
    EXPECT_EQ(UpkeepStoredEntries(*OpenStore(address), 2, [](const std::string&) {}).Entries, 0);
    // The play sent again is the first entry's, by its new identity.
    HallEntry again = test::MakeEntry(9, Games()[0].Score);
    again.GameDigest = DigestOf(Games()[2].Journal);
    const InsertResult result = store->Insert(again, "r", "j");
    EXPECT_EQ(result.Outcome, InsertResult::Kind::Duplicate);
    EXPECT_EQ(result.Id, ids[0]);
}

// Entries stored by this schema are never stale.
TEST_P(StoreUpkeepTest, NewEntriesNeedNoUpkeep) {
    auto store = OpenStore(test::FreshAddress(GetParam()));
    const FinishedGame& game = Games()[1];
    HallEntry entry = test::MakeEntry(1, game.Score);
    entry.GameDigest = DigestOf(game.Journal);
    store->Insert(entry, game.RecordFile, game.Journal, EncodeChronicle(ReplayedChronicle(game.Journal)));
    EXPECT_EQ(store->StaleCount(), 0);
    EXPECT_TRUE(store->StaleEntries(0, 10).empty());
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreUpkeepTest, testing::ValuesIn(test::StoreKinds()), test::StoreKindName);

}  // namespace
}  // namespace tg::hall
