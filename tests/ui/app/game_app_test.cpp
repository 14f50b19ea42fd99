// The whole program, driven as a player drives it: clicks on the painted
// buttons, keys, boxes answered, a game played to its end.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QKeyEvent>
#include <QTest>

#include <deque>
#include <filesystem>

#include <unistd.h>
#include <fstream>

#include "help/dinamik_help.h"
#include "sim/event_message.h"
#include "sim/final_score.h"
#include "sim/messages.h"
#include "storage/saved_game.h"
#include "tests/ui/app/game_app_fixture.h"
#include "tests/ui/dialogs/modal_driver.h"
#include "ui/app/game_app.h"
#include "ui/app/game_folder.h"
#include "ui/app/game_window.h"
#include "ui/app/main_window.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/dialogs/victory_window.h"
#include "ui/game_screen/spin_edit_widget.h"

namespace tg::ui {
namespace {

using testing::GameAppTest;
namespace fs = std::filesystem;

TEST_F(GameAppTest, StartsOnTheMainMenu) {
    EXPECT_TRUE(app_->Main().isVisible());
    EXPECT_FALSE(app_->Game().isVisible());
    EXPECT_EQ(app_->Main().size(), QSize(801, 600));
    EXPECT_EQ(app_->Main().windowTitle(), QStringLiteral("Тихоград"));
    EXPECT_EQ(app_->State().MenuState, MainMenu);
    EXPECT_EQ(app_->State().Buttons.ButtonCount, 5);
    // Read from the shipped options file, which counts the shipped tracks.
    int tracks = 0;
    for (const auto& entry : fs::directory_iterator(TG_SHIPPED_DIR)) {
        const std::string name = entry.path().filename().string();
        // rfind from position 0 can match only at the start of the name, so this counts files that
        // begin with "Track" and end in ".mid".
        tracks += name.rfind("Track", 0) == 0 && entry.path().extension() == ".mid" ? 1 : 0;
    }
    // Without this, a folder with no tracks and an option of 0 would agree and the next check
    // would prove nothing.
    EXPECT_GT(tracks, 0);
    EXPECT_EQ(app_->State().Options.MusicCount, tracks);
    EXPECT_TRUE(app_->Main().MusicTimer().isActive());
}

// The right button opens the naming screen and the middle one starts the game, so the painted
// buttons are shown to take more than the left button.
TEST_F(GameAppTest, ANewGameFromTheNamingScreen) {
    Click(app_->Main(), ButtonCentre(MenuNew), Qt::RightButton);
    // Stops here if the screen did not change: ButtonCentre reads the button list in the state at
    // the moment of the call, so the next click needs the naming screen's buttons in place.
    ASSERT_EQ(app_->State().MenuState, NamingScreen);
    EXPECT_TRUE(app_->Main().NameField().isVisible());
    EXPECT_EQ(app_->Main().NameField().text(), QStringLiteral("Иван-град"));
    app_->Main().NameField().setText(QStringLiteral("Речной"));
    Click(app_->Main(), ButtonCentre(NamingStart), Qt::MiddleButton);

    GameWindow& game = app_->Game();
    ASSERT_TRUE(game.isVisible());
    EXPECT_FALSE(app_->Main().isVisible());
    EXPECT_EQ(app_->State().City.CityName, "Речной");
    EXPECT_EQ(app_->State().MenuState, RecordsOrGame);
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(game.FieldWidget(n).FontColour(), QColor(0, 128, 0));
    EXPECT_EQ(game.FieldWidget(1).Text(), QStringLiteral("5"));
    EXPECT_EQ(game.FieldWidget(6).Text(), QStringLiteral("1"));
    EXPECT_TRUE(game.PlayMinutesTimer().isActive());
    EXPECT_FALSE(game.AutoTurnTimer().isActive());
    EXPECT_FALSE(game.AutoTurnBox().isChecked());
    EXPECT_TRUE(game.AutoTurnBox().isEnabled());
    EXPECT_TRUE(app_->Help().isVisible());  // the shipped options turn the help on
}

TEST_F(GameAppTest, KeysWorkWhileASpinFieldHasFocus) {
    StartNewGame();
    GameWindow& game = app_->Game();
    game.FieldWidget(9).setFocus();
    QTest::keyClick(&game.FieldWidget(9), Qt::Key_N);
    EXPECT_EQ(app_->State().City.Month, 1);
    // The same key under a Cyrillic layout: another letter, the same place.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        // The key code is the Cyrillic letter's, so only the native scan code, 57, is left to lead
        // to N's action. Press and release are both sent, as keyClick does above.
        QKeyEvent cyrillic(type, 0x0422, Qt::NoModifier, 57, 0, 0, QStringLiteral("т"));
        QApplication::sendEvent(&game.FieldWidget(9), &cyrillic);
    }
    // One press and release make one step: the month goes from 1 to 2, not to 3.
    EXPECT_EQ(app_->State().City.Month, 2);
    EXPECT_EQ(app_->State().Buttons.Buttons[GameNextStep].State, ButtonHighlighted);
}

TEST_F(GameAppTest, EscapeAsksAndNoLeavesTheGameAsItWas) {
    StartNewGame();
    GameWindow& game = app_->Game();
    // click() acts as the player does and emits clicked, which setChecked() would not; the timer
    // is then expected to run without being started by hand.
    game.AutoTurnBox().click();
    ASSERT_TRUE(game.AutoTurnTimer().isActive());
    // The No has to be queued, because the fixture answers Yes to a yes/no box once its queue is
    // empty, and that would end the game here.
    Answers = {Answer::No};
    QTest::keyClick(&game, Qt::Key_Escape);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_TRUE(Boxes[0].startsWith(QStringLiteral("Все не сохранённые данные будут утеряны.")));
    EXPECT_TRUE(game.isVisible());
    EXPECT_TRUE(game.AutoTurnTimer().isActive());  // the box was answered: automatic turns go on

    Answers = {Answer::Yes};
    QTest::keyClick(&game, Qt::Key_Escape);
    EXPECT_FALSE(game.isVisible());
    EXPECT_TRUE(app_->Main().isVisible());
    EXPECT_FALSE(game.AutoTurnTimer().isActive());
    EXPECT_FALSE(game.PlayMinutesTimer().isActive());
    EXPECT_FALSE(app_->Help().isVisible());
    EXPECT_EQ(app_->State().MenuState, MainMenu);
    EXPECT_FALSE(app_->Main().NameField().isVisible());
}

TEST_F(GameAppTest, AutomaticTurnsAroundMessageBoxes) {
    StartNewGame();
    GameWindow& game = app_->Game();
    game.AutoTurnBox().click();
    struct Case {
        Answer Closed;
        Resume Rule;
        bool Running;
    };
    // An OK lets the turns go on under either rule tried here with it or not; a box closed without
    // an answer stops them under AfterOk and lets them run under Always.
    for (const Case& c : {Case{Answer::Ok, Resume::AfterOk, true}, Case{Answer::Closed, Resume::AfterOk, false},
                          Case{Answer::Closed, Resume::Always, true}}) {
        // Box and timer are set anew in each round, since the second case leaves the timer stopped
        // and the third must begin with it running.
        game.AutoTurnBox().setChecked(true);
        game.AutoTurnTimer().start();
        Answers = {c.Closed};
        ShowEventMessage(game, "Событие", NoHelpTopic, c.Rule);
        EXPECT_EQ(game.AutoTurnTimer().isActive(), c.Running);
    }
}

TEST_F(GameAppTest, ASavedGameLoadsBackOntoTheGameScreen) {
    StartNewGame(QStringLiteral("Загорск"));
    GameWindow& game = app_->Game();
    for (int i = 0; i < 3; ++i) game.NextStep();
    const std::string saved = (folder_ / "город.tgr").string();
    // Set up before the key is pressed, because the modal dialog holds up keyClick until something
    // closes it. accept() is protected in QFileDialog, so it is called by name through the
    // meta-object.
    testing::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        dialog->selectFile(QString::fromStdString(saved));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::keyClick(&game, Qt::Key_S);
    ASSERT_TRUE(fs::exists(saved));
    // Back to the menu first, so that the game screen seen after loading was opened by the load
    // and not left over from the play before.
    Answers = {Answer::Yes};
    QTest::keyClick(&game, Qt::Key_Escape);
    ASSERT_TRUE(app_->Main().isVisible());

    app_->LoadGameFile(saved);
    ASSERT_TRUE(game.isVisible());
    EXPECT_EQ(app_->State().City.CityName, "Загорск");
    // A new game starts at month 0, and the three steps before the save bring it to 3. The count
    // of 1 below means that the file includes its own save.
    EXPECT_EQ(app_->State().City.Month, 3);
    EXPECT_EQ(app_->State().City.Chronicle.SaveCount, 1);
    EXPECT_EQ(game.FieldWidget(1).Text(), QString::number(app_->State().City.PollTax));
    EXPECT_EQ(app_->State().Names[7], "Авто канцерн");
}

TEST_F(GameAppTest, ADamagedFileLeavesTheMenuInPlace) {
    std::ofstream(folder_ / "bad.tgr", std::ios::binary) << std::string(4000, '\x42');
    app_->LoadGameFile((folder_ / "bad.tgr").string());
    // Checked with ASSERT before the first elements are read. Boxes and Kinds are filled together
    // by the fixture, so the same index in both speaks of the same box.
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Kinds[0], BoxKind::Error);
    EXPECT_TRUE(Boxes[0].startsWith(QStringLiteral("Файл сохранения игры повреждён")));
    EXPECT_TRUE(app_->Main().isVisible());
    EXPECT_FALSE(app_->Game().isVisible());
    EXPECT_EQ(app_->State().MenuState, MainMenu);
}

TEST_F(GameAppTest, RecordsAndCreditsReturnOnAnyClick) {
    Click(app_->Main(), ButtonCentre(MenuRecords));
    EXPECT_TRUE(app_->State().RecordsShown);
    // With no painted buttons left, the click at 20, 20 can hit none, so it is the screen itself
    // that answers it.
    EXPECT_EQ(app_->State().Buttons.ButtonCount, 0);
    Click(app_->Main(), {20, 20}, Qt::RightButton);
    EXPECT_FALSE(app_->State().RecordsShown);
    EXPECT_EQ(app_->State().MenuState, MainMenu);
    Click(app_->Main(), ButtonCentre(MenuCredits));
    EXPECT_EQ(app_->State().MenuState, CreditsScreen);
    Click(app_->Main(), {790, 590});
    EXPECT_EQ(app_->State().MenuState, MainMenu);
}

TEST_F(GameAppTest, AWholeGameEndsOnTheVictoryWindowAndTheMenu) {
    StartNewGame();
    GameWindow& game = app_->Game();
    bool victoryShown = false;
    // The victory window opens inside one of the PlayMonth calls below and blocks it, so the click
    // that closes it must be arranged before the loop.
    testing::WhenModal<VictoryWindow>([&](VictoryWindow* victory) {
        victoryShown = true;
        QTest::mouseRelease(victory->PictureWidget(), Qt::LeftButton, {}, QPoint(20, 20));
    });
    // From 1900 to 2025 is 125 years, or 1500 months, and one more call leaves room for the end.
    // The limit keeps a game that never finishes from hanging the test; normally the hidden window
    // ends the loop.
    for (int month = 0; month < 1501 && game.isVisible(); ++month) game.PlayMonth();
    EXPECT_TRUE(victoryShown);
    EXPECT_EQ(app_->State().City.Year, 2025);
    EXPECT_FALSE(game.isVisible());
    EXPECT_TRUE(app_->Main().isVisible());
    EXPECT_EQ(app_->State().MenuState, MainMenu);
    // A score enters the table (and the table is written) only when it beats an empty row's 0.
    const int score = app_->Victory().ScoreLabel()->text().toInt();
    // The city's data must outlast the return to the menu, as the score is worked out again from
    // it and compared with the label.
    EXPECT_EQ(score, FinalScore(app_->State().City));
    EXPECT_EQ(fs::exists(folder_ / "Top7.top"), score > 0);
    bool recordFile = false;
    for (const auto& entry : fs::directory_iterator(folder_))
        recordFile |= entry.path().extension() == ".txt" && entry.path().filename().string().rfind("Иван-град", 0) == 0;
    EXPECT_TRUE(recordFile);
    ASSERT_GE(Boxes.size(), 2u);
    EXPECT_EQ(Kinds.back(), BoxKind::Warning);
}

TEST_F(GameAppTest, KeyOOpensTheOptionsOverTheGame) {
    StartNewGame();
    GameWindow& game = app_->Game();
    game.AutoTurnBox().click();
    // The checks inside the callback run only if the dialog comes up, so this flag keeps the test
    // from passing when it does not.
    bool opened = false;
    testing::WhenModal<OptionsDialog>([&](OptionsDialog* dialog) {
        opened = true;
        EXPECT_FALSE(game.AutoTurnTimer().isActive());
        // Turns stand still while the dialog is open and go on even after it is rejected, so
        // leaving the options without accepting them does not cost the player automatic play.
        dialog->reject();
    });
    QTest::keyClick(&game, Qt::Key_O);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(game.AutoTurnTimer().isActive());
}

}  // namespace
}  // namespace tg::ui
