// Writes that fail during a game reach the player as error boxes: the
// January autosave and the high-score table at the game's end. Tests run as
// root, so a folder's mode stops nothing: the target's name is taken by a
// folder, or the game folder is missing.
#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>

#include "sim/event_message.h"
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
}

// A score that earned its place in a table that could not be written.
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

}  // namespace
}  // namespace tg::ui
