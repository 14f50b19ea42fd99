// Writes that fail during a game reach the player as error boxes: the
// January autosave and the high-score table at the game's end. Tests run as
// root, so a folder's mode stops nothing: the target's name is taken by a
// folder, or the game folder is missing.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "sim/event_message.h"
#include "storage/high_scores.h"
#include "tests/support/recording_host.h"
#include "tests/ui/app/game_app_fixture.h"
#include "tests/ui/dialogs/modal_driver.h"
#include "ui/app/game_window.h"
#include "ui/dialogs/victory_window.h"

namespace tg::ui {
namespace {

using testing::GameAppTest;
namespace fs = std::filesystem;

// Automatic turns wait for the box and go on only after its OK.
TEST_F(GameAppTest, AFailedAutosaveIsToldAndPausesAutomaticTurns) {
    StartNewGame();
    GameWindow& game = app_->Game();
    fs::create_directory(folder_ / "AutoSave.tgr");
    for (const auto& [answer, running] : {std::pair{Answer::Ok, true}, std::pair{Answer::Closed, false}}) {
        Boxes.clear();
        Kinds.clear();
        game.AutoTurnBox().setChecked(true);
        game.AutoTurnTimer().start();
        Answers = {answer};
        game.AutoSave();
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Kinds[0], BoxKind::Error);
        EXPECT_TRUE(Boxes[0].startsWith(QStringLiteral("Не удалось записать автосохранение "))) << Boxes[0].toStdString();
        EXPECT_TRUE(Boxes[0].contains(QStringLiteral("AutoSave.tgr")));
        EXPECT_EQ(game.AutoTurnTimer().isActive(), running);
    }
    fs::remove(folder_ / "AutoSave.tgr");
    Boxes.clear();
    game.AutoSave();  // a save that works says nothing
    EXPECT_TRUE(Boxes.empty());
    EXPECT_TRUE(fs::is_regular_file(folder_ / "AutoSave.tgr"));
}

// The January of a real game goes the same way: December's step autosaves.
TEST_F(GameAppTest, TheJanuaryAutosaveOfAGameIsToldWhenItFails) {
    StartNewGame();
    GameWindow& game = app_->Game();
    app_->State().Options.AutoSaveOn = 1;
    fs::create_directory(folder_ / "AutoSave.tgr");
    for (int month = 0; month < 13; ++month) game.PlayMonth();
    ASSERT_EQ(app_->State().City.Year, 1901);
    int told = 0;
    for (const QString& box : Boxes) told += box.contains(QStringLiteral("AutoSave.tgr")) ? 1 : 0;
    EXPECT_EQ(told, 1);
    // The save that did not happen does not divide the score.
    EXPECT_EQ(app_->State().City.Chronicle.SaveCount, 0);
    fs::remove(folder_ / "AutoSave.tgr");
    for (int month = 0; month < 12; ++month) game.PlayMonth();
    EXPECT_EQ(app_->State().City.Chronicle.SaveCount, 1);
    EXPECT_TRUE(fs::is_regular_file(folder_ / "AutoSave.tgr"));
}

// A score that earned its place in a table that could not be changed: no
// folder for its lock file or its new file.
TEST_F(GameAppTest, AFailedTableWriteAtTheEndIsTold) {
    StartNewGame();
    GameWindow& game = app_->Game();
    app_->State().Folder = folder_ / "gone";  // no table to read, none can be written
    testing::WhenModal<VictoryWindow>([](VictoryWindow* victory) { victory->close(); });
    game.FinishGame(1000);
    int told = 0;
    for (std::size_t i = 0; i < Boxes.size(); ++i)
        if (Boxes[i].contains(QStringLiteral("Top7.top"))) {
            ++told;
            EXPECT_EQ(Kinds[i], BoxKind::Error);
        }
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(app_->Main().isVisible());
}

// A damaged table at the end of a game is kept beside the new one, and the
// box says under which name.
TEST_F(GameAppTest, ADamagedTableAtTheEndIsKeptAndTheBoxNamesTheCopy) {
    StartNewGame();
    GameWindow& game = app_->Game();
    std::ofstream(folder_ / "Top7.top", std::ios::binary) << "garbage";
    testing::WhenModal<VictoryWindow>([](VictoryWindow* victory) { victory->close(); });
    game.FinishGame(1000);
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(folder_))
        if (entry.path().filename().string().starts_with("Top7.top.damaged-")) copies.push_back(entry.path());
    ASSERT_EQ(copies.size(), 1u);
    std::ifstream copy(copies[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "garbage");
    const QString told = QStringLiteral("Файл лучшей семёрки Top7.top был повреждён. Он сохранён как ") +
                         QString::fromStdString(copies[0].filename().string()) +
                         QStringLiteral(", а таблица начата заново.");
    ASSERT_EQ(std::count(Boxes.begin(), Boxes.end(), told), 1) << Boxes.size();
    EXPECT_EQ(Kinds[static_cast<std::size_t>(std::find(Boxes.begin(), Boxes.end(), told) - Boxes.begin())],
              BoxKind::Error);
    HighScoreTable table;
    test::RecordingHost quiet;
    ASSERT_TRUE(ReadHighScoresForRecords(table, quiet, GameHighScoreFile(folder_)));
    EXPECT_EQ(table[0].Score, 1000);
    EXPECT_EQ(table[1].Score, 0);
}

}  // namespace
}  // namespace tg::ui
