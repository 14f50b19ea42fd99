// The keyboard as a player uses it: the game's keys act only on a press the
// game window saw, the game window holds the focus after a start or a load,
// and every screen can be worked without a mouse.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <QTextEdit>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "help/dinamik_help.h"
#include "storage/saved_game.h"
#include "tests/ui/app/game_app_fixture.h"
#include "tests/ui/dialogs/modal_driver.h"
#include "ui/app/game_window.h"
#include "ui/app/main_window.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/game_screen/spin_edit_widget.h"

namespace tg::ui {
namespace {

using testing::BecomesActive;
using testing::GameAppTest;
using testing::HoldsFocus;
using testing::ModalWatch;
namespace fs = std::filesystem;

// A key pressed and released where the keyboard focus is, as a player types it.
void Type(Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key);
}

// Presses Esc inside a modal dialog (on its focused field, as the player
// would), which closes it; the release is left for the test to send.
void PressEscIn(QWidget* dialog) {
    QWidget* focus = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
    QTest::keyPress(focus, Qt::Key_Escape);
}

class KeysTest : public GameAppTest {
protected:
    GameWindow& StartGame() {
        StartNewGame();
        EXPECT_TRUE(BecomesActive(app_->Game()));
        return app_->Game();
    }
    std::optional<std::size_t> MainFocus() { return app_->Main().Focus().Focused(); }
};

TEST_F(KeysTest, AReleaseWithoutItsPressDoesNothing) {
    GameWindow& game = StartGame();
    const int saves = app_->State().City.Chronicle.SaveCount;
    ModalWatch modals;
    for (const Qt::Key key : {Qt::Key_N, Qt::Key_S, Qt::Key_O, Qt::Key_Escape}) {
        for (QWidget* target : std::vector<QWidget*>{&game, &game.FieldWidget(4)}) {
            QTest::keyRelease(target, key);
            game.FlushRepaint();
        }
    }
    EXPECT_EQ(app_->State().City.Month, 0);
    EXPECT_EQ(app_->State().City.Chronicle.SaveCount, saves);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(modals.Seen, 0);
    EXPECT_TRUE(game.isVisible());
    // With its press the same key acts.
    QTest::keyClick(&game.FieldWidget(4), Qt::Key_N);
    EXPECT_EQ(app_->State().City.Month, 1);
}

// The dialog the key opened is closed with Esc; the Esc release then reaches
// the game window, which never had the press: no "leave the game" box.
template <typename Dialog>
void EscClosingADialogLeavesTheGameAlone(const std::vector<QString>& boxes, GameWindow& game, Qt::Key opener) {
    bool shown = false;
    ui::testing::WhenModal<Dialog>([&](Dialog* dialog) {
        shown = true;
        PressEscIn(dialog);
    });
    QTest::keyClick(&game, opener);
    ASSERT_TRUE(shown);
    QTest::keyRelease(&game, Qt::Key_Escape);
    game.FlushRepaint();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(game.isVisible());
}

TEST_F(KeysTest, EscClosingTheSaveDialogDoesNotAskToLeave) {
    GameWindow& game = StartGame();
    EscClosingADialogLeavesTheGameAlone<QFileDialog>(Boxes, game, Qt::Key_S);
    EXPECT_EQ(app_->State().City.Chronicle.SaveCount, 0);  // cancelled
}

TEST_F(KeysTest, EscClosingTheOptionsDialogDoesNotAskToLeave) {
    GameWindow& game = StartGame();
    EscClosingADialogLeavesTheGameAlone<OptionsDialog>(Boxes, game, Qt::Key_O);
}

TEST_F(KeysTest, EscInsideTheLeaveBoxDoesNotOpenItAgain) {
    GameWindow& game = StartGame();
    RealBoxes = true;
    int shown = 0;
    ui::testing::WhenModal<QMessageBox>([&](QMessageBox* box) {
        ++shown;
        PressEscIn(box);  // Esc answers No
    });
    QTest::keyClick(&game, Qt::Key_Escape);
    ASSERT_EQ(shown, 1);
    ModalWatch modals;
    QTest::keyRelease(&game, Qt::Key_Escape);  // the release of the Esc pressed in the box
    EXPECT_EQ(modals.Seen, 0);
    EXPECT_EQ(Boxes.size(), 1u);
    EXPECT_TRUE(game.isVisible());
}

TEST_F(KeysTest, TheGameWindowHasTheFocusAfterAStartAndAfterALoad) {
    GameWindow& game = StartGame();
    TDinamikHelp& help = app_->Help();
    ASSERT_TRUE(help.isVisible());
    EXPECT_TRUE(HoldsFocus(game));
    // N works at once, month after month, while the help window is refreshed.
    for (int month = 1; month <= 3; ++month) {
        Type(Qt::Key_N);
        EXPECT_EQ(app_->State().City.Month, month);
        EXPECT_EQ(QApplication::activeWindow(), &game);
        EXPECT_TRUE(HoldsFocus(game));
    }
    // Shown again, in either order, it still leaves the keys to the game.
    help.hide();
    help.show();
    help.raise();
    EXPECT_TRUE(BecomesActive(game));
    help.activateWindow();  // even a platform that activates it anyway
    EXPECT_TRUE(BecomesActive(game));
    EXPECT_TRUE(HoldsFocus(game));

    const fs::path saved = folder_ / "focus.tgr";
    ASSERT_TRUE(SaveGame(app_->State().City, app_->State().Rng, folder_, saved.string()));
    Answers = {Answer::Yes};
    Type(Qt::Key_Escape);
    ASSERT_TRUE(app_->Main().isVisible());
    ASSERT_TRUE(BecomesActive(app_->Main()));
    app_->LoadGameFile(saved.string());
    ASSERT_TRUE(game.isVisible());
    EXPECT_TRUE(BecomesActive(game));
    EXPECT_TRUE(HoldsFocus(game));
    Type(Qt::Key_N);
    EXPECT_EQ(app_->State().City.Month, 4);
}

TEST_F(KeysTest, ALoadedCityGetsAHintOfItsOwn) {
    GameWindow& game = StartGame();
    for (int i = 0; i < 3; ++i) game.NextStep();
    const TSity& city = app_->State().City;
    ASSERT_GT(city.Food, 0);  // none of the alarms holds: a general hint is due
    ASSERT_GE(city.Finance, 0);
    ASSERT_GT(city.Population, 10);
    const fs::path saved = folder_ / "hint.tgr";
    ASSERT_TRUE(SaveGame(app_->State().City, app_->State().Rng, folder_, saved.string()));

    const auto topicText = [&](std::uint8_t topic) {
        TDinamikHelp scratch;
        scratch.ShowHelpTopic(topic, folder_ / HelpFileName);
        return scratch.TopicView->toPlainText();
    };
    // The last game ended with its food gone.
    app_->Help().ShowHelpTopic(2, folder_ / HelpFileName);
    ASSERT_EQ(app_->Help().TopicView->toPlainText(), topicText(2));
    Answers = {Answer::Yes};
    Type(Qt::Key_Escape);
    app_->LoadGameFile(saved.string());
    ASSERT_TRUE(game.isVisible());

    std::set<QString> general;
    for (std::uint8_t topic = 11; topic <= 16; ++topic) general.insert(topicText(topic));
    EXPECT_TRUE(general.count(app_->Help().TopicView->toPlainText()));
}

TEST_F(KeysTest, TabAndTheArrowsWalkTheMenuInScreenOrder) {
    ASSERT_TRUE(BecomesActive(app_->Main()));
    EXPECT_EQ(MainFocus(), MenuNew);
    const std::vector<std::size_t> down = {MenuLoad, MenuRecords, MenuOptions, MenuCredits, MenuExit, MenuNew};
    for (const std::size_t expected : down) {
        Type(Qt::Key_Tab);
        EXPECT_EQ(MainFocus(), expected);
    }
    Type(Qt::Key_Up);  // from the top round to the bottom
    EXPECT_EQ(MainFocus(), MenuExit);
    Type(Qt::Key_Left);
    EXPECT_EQ(MainFocus(), MenuCredits);
    Type(Qt::Key_Down);
    Type(Qt::Key_Right);
    EXPECT_EQ(MainFocus(), MenuNew);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(MainFocus(), MenuExit);
}

TEST_F(KeysTest, EnterAndSpacePressTheFocusedButtonAndEscComesBack) {
    ASSERT_TRUE(BecomesActive(app_->Main()));
    MainWindow& menu = app_->Main();
    struct Case {
        int Downs;
        Qt::Key Press;
        std::uint8_t Screen;
    };
    for (const Case& c : {Case{2, Qt::Key_Return, RecordsOrGame}, Case{4, Qt::Key_Space, CreditsScreen}}) {
        menu.Focus().FocusFirst();
        for (int i = 0; i < c.Downs; ++i) Type(Qt::Key_Down);
        Type(c.Press);
        // The press animates as a click does.
        EXPECT_EQ(app_->State().Buttons.Buttons[*MainFocus()].State, ButtonPressed);
        menu.FlushRepaint();
        EXPECT_EQ(app_->State().MenuState, c.Screen);
        Type(Qt::Key_Escape);
        menu.FlushRepaint();
        EXPECT_EQ(app_->State().MenuState, MainMenu);
        EXPECT_FALSE(app_->State().RecordsShown);
        EXPECT_EQ(MainFocus(), MenuNew);
    }
}

TEST_F(KeysTest, TheNamingScreenByKeyboard) {
    ASSERT_TRUE(BecomesActive(app_->Main()));
    MainWindow& menu = app_->Main();
    Type(Qt::Key_Space);  // "Новая"
    menu.FlushRepaint();
    ASSERT_EQ(app_->State().MenuState, NamingScreen);
    EXPECT_EQ(QApplication::focusWidget(), &menu.NameField());
    Type(Qt::Key_Tab);
    EXPECT_EQ(MainFocus(), NamingStart);
    Type(Qt::Key_Tab);
    EXPECT_EQ(MainFocus(), NamingCancel);
    Type(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &menu.NameField());
    Type(Qt::Key_Escape);  // back, through "Отмена"
    menu.FlushRepaint();
    ASSERT_EQ(app_->State().MenuState, MainMenu);

    Type(Qt::Key_Return);
    menu.FlushRepaint();
    ASSERT_EQ(app_->State().MenuState, NamingScreen);
    menu.NameField().selectAll();
    QTest::keyClicks(&menu.NameField(), QStringLiteral("Svetly"));  // keyClicks types Latin letters only
    Type(Qt::Key_Return);
    menu.FlushRepaint();
    ASSERT_TRUE(app_->Game().isVisible());
    EXPECT_EQ(app_->State().City.CityName, "Svetly");
}

TEST_F(KeysTest, TabReachesTheBoxAndTheButtonsAfterTheFields) {
    GameWindow& game = StartGame();
    game.FieldWidget(17).setFocus();
    Type(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &game.AutoTurnBox());
    for (const std::size_t button : {GameNextStep, GameSave, GameMainMenu}) {
        Type(Qt::Key_Tab);
        EXPECT_EQ(game.Focus().Focused(), button);
    }
    Type(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &game.FieldWidget(1));

    game.Focus().FocusFirst();
    Type(Qt::Key_Return);  // "Ход >>"
    EXPECT_EQ(app_->State().Buttons.Buttons[GameNextStep].State, ButtonPressed);
    game.FlushRepaint();
    EXPECT_EQ(app_->State().City.Month, 1);
    Type(Qt::Key_Right);
    Type(Qt::Key_Right);
    Answers = {Answer::No};
    Type(Qt::Key_Space);  // "Гл. меню"
    game.FlushRepaint();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_TRUE(Boxes[0].startsWith(QStringLiteral("Все не сохранённые данные")));
}

// Saves the main menu with its focused button to the folder named by
// TG_FOCUS_SCREENSHOTS, for looking at the focus mark; checks the mark's
// pixels either way.
TEST_F(KeysTest, TheFocusMarkIsPainted) {
    MainWindow& menu = app_->Main();
    ASSERT_TRUE(BecomesActive(menu));
    menu.RequestRepaint();
    menu.FlushRepaint();
    const QImage marked = menu.grab().toImage();
    Type(Qt::Key_Down);
    menu.FlushRepaint();
    const QImage moved = menu.grab().toImage();
    const TGameBut& first = app_->State().Buttons.Buttons[MenuNew];
    const QRect plate(first.Left, first.Top, first.Width, first.Height);
    EXPECT_NE(marked.copy(plate), moved.copy(plate));  // the mark left "Новая"
    Type(Qt::Key_Up);
    Type(Qt::Key_Space);
    menu.FlushRepaint();
    Type(Qt::Key_Tab);  // from the name field to "Начать"
    menu.FlushRepaint();
    const QImage naming = menu.grab().toImage();
    Type(Qt::Key_Escape);
    menu.FlushRepaint();

    GameWindow& game = StartGame();
    game.Focus().FocusFirst();
    game.FlushRepaint();
    const QImage gameMarked = game.grab().toImage();
    game.FieldWidget(1).setFocus();
    game.FlushRepaint();
    const TGameBut& next = app_->State().Buttons.Buttons[GameNextStep];
    const QRect gamePlate(next.Left, next.Top, next.Width, next.Height);
    EXPECT_NE(gameMarked.copy(gamePlate), game.grab().toImage().copy(gamePlate));

    if (const char* dir = std::getenv("TG_FOCUS_SCREENSHOTS")) {
        moved.save(QString::fromLocal8Bit(dir) + "/menu-focus.png");
        naming.save(QString::fromLocal8Bit(dir) + "/naming-focus.png");
        gameMarked.save(QString::fromLocal8Bit(dir) + "/game-focus.png");
    }
}

}  // namespace
}  // namespace tg::ui
