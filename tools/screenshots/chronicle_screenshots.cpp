// Plays a whole game, opens its chronicle offscreen and saves the window as
// a PNG, with the first Nobel prize's mark told (and, given two years, only
// the years between them):
//   QT_QPA_PLATFORM=offscreen chronicle_screenshots docs/screenshots/chronicle.png
//   QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 chronicle_screenshots docs/screenshots/chronicle-2x.png
//   QT_QPA_PLATFORM=offscreen chronicle_screenshots zoomed.png 1950 1960
// It also tells how long the game and its history took, and a repaint of
// the window as the pointer moves over the chart (the mean of 200) and as a
// series is shown or hidden (the mean of 40).
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

#include "tests/ui/chronicle/whole_game.h"
#include "ui/chronicle/chronicle_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: chronicle_screenshots OUTPUT.png [FROM TO]\n");
        return 2;
    }
    // Seed 62 under the careful policy: two stages, a prize and a gold,
    // epidemics, escapes, attacks, nineteen enterprises and a debt crisis
    // that ends.
    QElapsedTimer clock;
    clock.start();
    const tg::ChronicleHistory history = tg::test::PlayWholeGame(62);
    const double playMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    tg::ui::ChronicleWindow window(history);
    auto& view = window.View();
    view.SetShown(tg::ChronicleSeries::Police, true);
    if (argc == 4) view.ShowYears(std::atoi(argv[2]), std::atoi(argv[3]));
    for (std::size_t i = 0; i < view.Marks().size(); ++i)
        if (view.Marks()[i].Events.front()->Kind == tg::ChronicleEventKind::Nobel) view.Chosen = i;
    window.show();
    window.FlushRepaint();
    const QPixmap shot = window.grab();
    if (!shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %dx%d, %zu months, %zu events\n", argv[1], shot.width(), shot.height(), history.Months().size(),
                history.Events().size());
    constexpr int moves = 200;
    clock.restart();
    for (int i = 0; i < moves; ++i) {
        const QPointF at(100 + (i * 517) % 510, 200);
        QMouseEvent move(QEvent::MouseMove, at, window.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &move);
        window.FlushRepaint();
    }
    const double moveMs = static_cast<double>(clock.nsecsElapsed()) / 1e6 / moves;
    // A click on a toggle paints the whole chart anew.
    constexpr int clicks = 40;
    const QPointF toggle = tg::ui::ChronicleView::ToggleRect(tg::ChronicleSeries::Crime).center();
    clock.restart();
    for (int i = 0; i < clicks; ++i) {
        QMouseEvent release(QEvent::MouseButtonRelease, toggle, window.mapToGlobal(toggle), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &release);
        window.FlushRepaint();
    }
    std::printf("whole game and its history: %.1f ms; a repaint on a pointer move: %.2f ms, on a toggle: %.1f ms\n",
                playMs, moveMs, static_cast<double>(clock.nsecsElapsed()) / 1e6 / clicks);
    return 0;
}
