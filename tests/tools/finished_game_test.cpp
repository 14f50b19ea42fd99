// Whole finished games for the hall's tests: what a player would send, made
// without touching the working folder, the same from any thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <stdlib.h>

#include "storage/journal_file.h"
#include "storage/journal_replay.h"
#include "tools/finished_game.h"

namespace tg::test {

namespace {

// Counts occurrences that do not overlap: "aa" is found twice in "aaaa". `what` must not be empty,
// or the search would never move on.
std::size_t CountOf(const std::string& text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

}  // namespace

// The score, line count and months are fixed results for seed 1, so a change in the game's rules
// or its random draws shows up here.
TEST(FinishedGame, SeedOneIsTheKnownGameWithItsFiles) {
    const auto game = simtool::PlayFinishedGame("Город", 1);
    ASSERT_TRUE(game.has_value());
    EXPECT_EQ(game->CityName, "Город");
    EXPECT_EQ(game->Score, 204);
    // The record file: 54 lines of CR LF, the city's name in Windows-1251 on line 18.
    EXPECT_EQ(CountOf(game->RecordFile, "\r\n"), 54u);
    // Every CR LF holds one LF, so equal counts prove that no line ends in a bare LF.
    EXPECT_EQ(CountOf(game->RecordFile, "\n"), 54u);
    EXPECT_NE(game->RecordFile.find("\r\n\xC3\xEE\xF0\xEE\xE4\r\n204\r\n"), std::string::npos);

    // The journal travels compressed: it is inflated, parsed and then replayed, and the replay has
    // to reach the same end as the game itself.
    const journal::Journal parsed = journal::ParseJournal(journal::InflateJournal(game->Journal));
    ASSERT_TRUE(parsed.Fault.empty()) << parsed.Fault;
    ASSERT_TRUE(parsed.Finished);
    journal::ReplayObserver quiet;
    const journal::ReplayOutcome replay = journal::ReplayJournal(parsed, quiet);
    ASSERT_TRUE(replay.Agrees) << journal::ReplayProblemText(replay);
    EXPECT_TRUE(replay.FromNewGame);
    // Both the first and the last January count, hence the + 1: 1501 months.
    EXPECT_EQ(replay.Months, 125 * 12 + 1);  // January 1900 to January 2025
    ASSERT_TRUE(replay.End.has_value());
    EXPECT_EQ(replay.End->How, "finished");
    EXPECT_EQ(replay.End->Score, 204);
    EXPECT_EQ(replay.Final.CityName, "Город");
}

// Not every seed leads to a finished game; for these the result is an empty optional, not a
// partial game.
TEST(FinishedGame, GamesThatDoNotFinishGiveNothing) {
    for (const std::uint32_t seed : {2u, 4u}) EXPECT_FALSE(simtool::PlayFinishedGame("Город", seed)) << seed;
}

TEST(FinishedGame, ThreadsAtOnceGetTheSameGamesAndLeaveNoFiles) {
    // Our own temporary base, to see that every private folder is gone after.
    const std::filesystem::path base =
        std::filesystem::path(::testing::TempDir()) / ("finished-game-" + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left, which would look like a
    // folder left behind.
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    // Copied before setenv, which may invalidate the pointer from getenv. From then on `before`
    // only tells whether the variable was set at all.
    const std::string saved = before != nullptr ? before : "";
    // The environment belongs to the whole process, so it is changed before the threads start and
    // put back after the last one is done.
    ASSERT_EQ(setenv("XDG_RUNTIME_DIR", base.c_str(), 1), 0);
    const std::filesystem::path cwd = std::filesystem::current_path();

    // One run with no others beside it is the reference for the parallel ones. The name is made of
    // markup characters and quotes, which must come back unchanged.
    const auto alone = simtool::PlayFinishedGame("<b>&\"'", 3);
    std::vector<std::future<std::optional<simtool::FinishedGame>>> runs;
    // std::launch::async forces real threads; the default policy could run the games one by one
    // inside get().
    for (int i = 0; i < 4; ++i)
        runs.push_back(std::async(std::launch::async, [] { return simtool::PlayFinishedGame("<b>&\"'", 3); }));
    std::vector<std::optional<simtool::FinishedGame>> games;
    // get() waits for each game, so all four are over before the folder is looked at.
    for (auto& run : runs) games.push_back(run.get());
    // Only noted here and checked at the end: an assertion failing now would skip restoring the
    // variable and removing the folder.
    const bool leftBehind = !std::filesystem::is_empty(base);

    if (before != nullptr) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(base);

    ASSERT_TRUE(alone.has_value());
    EXPECT_EQ(alone->CityName, "<b>&\"'");
    for (const auto& game : games) {
        ASSERT_TRUE(game.has_value());
        EXPECT_EQ(game->Score, alone->Score);
        EXPECT_EQ(game->RecordFile, alone->RecordFile);
        EXPECT_EQ(game->Journal, alone->Journal);
    }
    EXPECT_FALSE(leftBehind);
    // The working folder is shared by all threads, so a game that changed it would disturb the
    // others.
    EXPECT_EQ(std::filesystem::current_path(), cwd);
}

}  // namespace tg::test
