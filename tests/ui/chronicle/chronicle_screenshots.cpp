// Plays a whole game, opens its chronicle offscreen and saves the window as
// a PNG, with the first Nobel prize's mark told (and, given two years, only
// the years between them):
//   QT_QPA_PLATFORM=offscreen chronicle_screenshots docs/screenshots/chronicle.png
//   QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 chronicle_screenshots docs/screenshots/chronicle-2x.png
//   QT_QPA_PLATFORM=offscreen chronicle_screenshots zoomed.png 1950 1960
#include <QApplication>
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
    const tg::ChronicleHistory history = tg::test::PlayWholeGame(62);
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
    return 0;
}
