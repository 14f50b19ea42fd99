// Whole finished games for the hall's tests: what a player would send, made
// without touching the working folder, the same from any thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <stdlib.h>

#include "sim/month_step.h"
#include "sim/quiet_host.h"
#include "storage/game_journal.h"
#include "storage/journal_file.h"
#include "storage/journal_replay.h"
#include "storage/saved_game.h"
#include "tests/support/temp_folder.h"
#include "simulator/finished_game.h"

namespace tg::test {

namespace {

std::size_t CountOf(const std::string& text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

}  // namespace

TEST(FinishedGame, SeedOneIsTheKnownGameWithItsFiles) {
    const auto game = simtool::PlayFinishedGame("Город", 1);
    ASSERT_TRUE(game.has_value());
    EXPECT_EQ(game->CityName, "Город");
    EXPECT_EQ(game->Score, 204);
    // The record file: 54 lines of CR LF, the city's name in Windows-1251 on line 18.
    EXPECT_EQ(CountOf(game->RecordFile, "\r\n"), 54u);
    EXPECT_EQ(CountOf(game->RecordFile, "\n"), 54u);
    EXPECT_NE(game->RecordFile.find("\r\n\xC3\xEE\xF0\xEE\xE4\r\n204\r\n"), std::string::npos);

    const journal::Journal parsed = journal::ParseJournal(journal::InflateJournal(game->Journal));
    ASSERT_TRUE(parsed.Outcome) << parsed.Outcome.Text;
    ASSERT_TRUE(parsed.Finished);
    journal::ReplayObserver quiet;
    const journal::ReplayOutcome replay = journal::ReplayJournal(parsed, quiet);
    ASSERT_TRUE(replay.Outcome) << replay.Outcome.Text;
    EXPECT_TRUE(replay.FromNewGame);
    EXPECT_EQ(replay.Months, 125 * 12 + 1);  // January 1900 to January 2025
    ASSERT_TRUE(replay.End.has_value());
    EXPECT_EQ(replay.End->How, journal::GameEnd::Finished);
    EXPECT_EQ(replay.End->Score, 204);
    EXPECT_EQ(replay.Final.CityName, "Город");
}

TEST(FinishedGame, GamesThatDoNotFinishGiveNothing) {
    for (const std::uint32_t seed : {2u, 4u}) EXPECT_FALSE(simtool::PlayFinishedGame("Город", seed)) << seed;
}

TEST(FinishedGame, ThreadsAtOnceGetTheSameGamesAndLeaveNoFiles) {
    // Our own temporary base, to see that every private folder is gone after.
    const TempFolder temp("finished-game-");
    const std::filesystem::path& base = temp.Path();
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = before != nullptr ? before : "";
    ASSERT_EQ(setenv("XDG_RUNTIME_DIR", base.c_str(), 1), 0);
    const std::filesystem::path cwd = std::filesystem::current_path();

    const auto alone = simtool::PlayFinishedGame("<b>&\"'", 3);
    std::vector<std::future<std::optional<simtool::FinishedGame>>> runs;
    for (int i = 0; i < 4; ++i)
        runs.push_back(std::async(std::launch::async, [] { return simtool::PlayFinishedGame("<b>&\"'", 3); }));
    std::vector<std::optional<simtool::FinishedGame>> games;
    for (auto& run : runs) games.push_back(run.get());
    const bool leftBehind = !std::filesystem::is_empty(base);

    if (before != nullptr) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");

    ASSERT_TRUE(alone.has_value());
    EXPECT_EQ(alone->CityName, "<b>&\"'");
    for (const auto& game : games) {
        ASSERT_TRUE(game.has_value());
        EXPECT_EQ(game->Score, alone->Score);
        EXPECT_EQ(game->RecordFile, alone->RecordFile);
        EXPECT_EQ(game->Journal, alone->Journal);
    }
    EXPECT_FALSE(leftBehind);
    EXPECT_EQ(std::filesystem::current_path(), cwd);
}

}  // namespace tg::test

namespace tg::test {

namespace {

// A game that lives to 2025 with its January autosaves, the last one made by
// the step that finished it.
const std::optional<simtool::FinishedGame>& AutoSavedGame() {
    static const std::optional<simtool::FinishedGame> game = simtool::PlayFinishedGame("Город", 2, true);
    return game;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

// The January autosave of a finished game, loaded again and played on, as
// the game once let it be: the chain is refused at the load, where the game
// was already over; the journal of the autosave itself is whole.
TEST(FinishedGame, AChainPlayedOnFromItsLastAutosaveIsRefusedAtTheLoad) {
    const auto& game = AutoSavedGame();
    ASSERT_TRUE(game.has_value());
    journal::ReplayObserver quiet;
    const journal::ReplayOutcome autoSaved =
        journal::ReplayJournal(journal::ParseJournal(journal::InflateJournal(game->AutoSaveJournal)), quiet);
    ASSERT_TRUE(autoSaved.Outcome) << autoSaved.Outcome.Text;
    EXPECT_EQ(autoSaved.Months, 1500) << "the cut month does not count";

    const auto playedOn = simtool::PlayedOnPastItsEnd(*game);
    ASSERT_TRUE(playedOn.has_value());
    const journal::Journal parsed = journal::ParseJournal(journal::InflateJournal(*playedOn));
    ASSERT_TRUE(parsed.Outcome) << parsed.Outcome.Text;
    ASSERT_TRUE(parsed.Finished);
    ASSERT_TRUE(std::holds_alternative<journal::LoadLine>(parsed.Lines[parsed.Lines.size() - 3]));
    const journal::ReplayOutcome replay = journal::ReplayJournal(parsed, quiet);
    EXPECT_FALSE(replay.Outcome);
    EXPECT_EQ(replay.Outcome.Kind, Fault::PastTheEnd);
    EXPECT_TRUE(replay.Outcome.Text.ends_with(": the load starts where the game was over")) << replay.Outcome.Text;
    EXPECT_EQ(replay.Outcome.Line, parsed.Lines.size() - 2) << "the load line";
    EXPECT_EQ(replay.Months, autoSaved.Months);
    EXPECT_FALSE(replay.End.has_value());
}

// The game takes that autosave in as a finished game: only looked at, its
// journal held for the chronicle, no file written; and should a game be
// started from it all the same, it goes on from no chain.
TEST(FinishedGame, ItsLastAutosaveIsOnlyLookedAtAndStartsNoChain) {
    const auto& game = AutoSavedGame();
    ASSERT_TRUE(game.has_value());
    const TempFolder temp("finished-autosave-");
    const std::filesystem::path& folder = temp.Path();
    WriteFile(folder / "AutoSave.tgr", game->AutoSave);
    WriteFile(folder / "AutoSave.tgj", game->AutoSaveJournal);
    TSity city;
    EnterpriseNameList names;
    PolicyFields fields(city);
    QuietHost host;
    ASSERT_TRUE(LoadGameIntoPlay(city, names, fields, host, folder, "AutoSave.tgr"));
    ASSERT_TRUE(GameIsOver(city));

    Generator generator;
    GameJournal journal(generator, "finished_game_test");
    journal.OpenFinishedGame(folder / "AutoSave.tgr", city);
    EXPECT_EQ(journal.Bytes(), game->AutoSaveJournal);
    EXPECT_FALSE(journal.Writing());
    const std::filesystem::path live = folder / std::string(journal::LiveName);
    EXPECT_FALSE(std::filesystem::exists(live));

    ASSERT_TRUE(journal.StartLoadedGame(live, folder / "AutoSave.tgr", city));
    EXPECT_FALSE(journal.ContinuedChain());
    const journal::Journal started = journal::ParseJournal(journal::ReadJournalFile(live));
    ASSERT_EQ(started.Lines.size(), 1u);
    EXPECT_EQ(std::get<journal::StartLine>(started.Lines[0]).From, journal::StartLine::Kind::LoadedGame);

    // Without its journal beside it, nothing is held.
    std::filesystem::remove(folder / "AutoSave.tgj");
    journal.OpenFinishedGame(folder / "AutoSave.tgr", city);
    EXPECT_TRUE(journal.Bytes().empty());
}

}  // namespace tg::test
