// Not a test: walks through every screen of the game and saves a picture of
// each into the folder given, for the README and for looking at the screens.
// Run it under Xvfb: xvfb-run -s '-screen 0 1280x800x24' screenshot_tour docs/screenshots
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <iostream>

#include "help/dinamik_help.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/dialogs/modal_driver.h"
#include "ui/app/game_app.h"
#include "ui/app/game_folder.h"
#include "ui/app/game_window.h"
#include "ui/app/main_window.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/dialogs/victory_window.h"

namespace {

namespace fs = std::filesystem;
using namespace tg;
using namespace tg::ui;

// Queued events run first, so that layout and painting still waiting are done before the window is
// rendered.
void Save(QWidget& window, const fs::path& file) {
    QApplication::processEvents();
    window.grab().save(QString::fromStdString(file.string()));
    std::cout << file.string() << '\n';
}

// Sends a release alone, with no press, to the middle of the button, then flushes the repaint so
// that the next picture shows the result.
void Click(BufferedWindow& window, const TGameBut& b) {
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(b.Left + b.Width / 2, b.Top + b.Height / 2));
    window.FlushRepaint();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Made absolute before the working directory moves to the temporary folder; a relative path
    // would otherwise end up in there.
    const fs::path out = fs::absolute(argc > 1 ? argv[1] : "screenshots");
    fs::create_directories(out);
    const tg::test::TempFolder temp("tikhograd-tour-");
    const fs::path& folder = temp.Path();
    PrepareGameFolder(TG_SHIPPED_DIR, folder);
    fs::current_path(folder);

    GameApp game(folder, [](QWidget*, BoxKind, const QString&, bool yesNo) { return yesNo ? Answer::Yes : Answer::Ok; });
    game.StartUp();
    // Fixed clock and generator arguments, set before the new game starts, keep the played months
    // the same from run to run.
    game.State().Rng = Generator(SteppingClock(0, 1000), 3);
    Session& s = game.State();
    Save(game.Main(), out / "main-menu.png");
    Click(game.Main(), s.Buttons.Buttons[MenuNew]);
    Save(game.Main(), out / "naming-screen.png");
    Click(game.Main(), s.Buttons.Buttons[NamingStart]);
    GameWindow& city = game.Game();
    city.FlushRepaint();
    Save(city, out / "game-screen-stage0.png");
    for (int month = 0; month < 40; ++month) city.PlayMonth();
    city.FlushRepaint();
    Save(city, out / "game-screen-1903.png");
    // Only the background is switched, so later stages are pictured without playing on to them;
    // the city's own stage is put back afterwards.
    for (std::uint8_t stage = 1; stage <= 3; ++stage) {
        city.SetBackground(stage);
        city.RequestFullRepaint();
        city.FlushRepaint();
        Save(city, out / ("game-screen-stage" + std::to_string(stage) + ".png"));
    }
    city.SetBackground(s.City.Stage);
    city.RequestFullRepaint();
    city.FlushRepaint();
    // Takes the whole screen, not one widget, so other windows show too; the wait gives the window
    // system time to draw them.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QApplication::processEvents();
        QTest::qWait(200);
        screen->grabWindow(0).save(QString::fromStdString((out / "game-with-help.png").string()));
    }
    // Set up before the key is pressed: the open dialog holds up the call that opened it until the
    // handler closes it.
    testing::WhenModal<OptionsDialog>([&](OptionsDialog* dialog) {
        Save(*dialog, out / "options-dialog.png");
        dialog->reject();
    });
    QTest::keyClick(&city, Qt::Key_O);

    game.Victory().SetScore(4817);
    testing::WhenModal<VictoryWindow>([&](VictoryWindow* victory) {
        Save(*victory, out / "victory-window.png");
        victory->close();
    });
    game.Victory().ShowModal();

    // Escape has to bring the main menu back first, as the next click takes its place from the
    // menu's buttons.
    QTest::keyClick(&city, Qt::Key_Escape);
    Click(game.Main(), s.Buttons.Buttons[MenuRecords]);
    Save(game.Main(), out / "records.png");
    QTest::mouseRelease(&game.Main(), Qt::LeftButton, {}, QPoint(10, 10));
    game.Main().FlushRepaint();
    Click(game.Main(), s.Buttons.Buttons[MenuCredits]);
    Save(game.Main(), out / "credits.png");
    return 0;
}
