// Paints the buttons over the real background pictures so their placement
// can be looked at: button_snapshots [output folder, default /tmp].
// Not a test: it writes PNGs for a person to view.
#include "ui/buttons/button_painter.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

using namespace tg;

// TG_PICTURES_DIR has to be a string literal, since it is joined to the slash at compile time. A
// picture that can't be read gives a null image, which stays null through the conversion, so the
// run goes on after the message.
QImage Background(const char* file) {
    QImage image(QStringLiteral(TG_PICTURES_DIR "/") + QLatin1String(file));
    if (image.isNull()) std::fprintf(stderr, "cannot read %s\n", file);
    return image.convertToFormat(QImage::Format_RGB32);
}

// The file format follows from the name's suffix. The folder is not created here, so a missing one
// ends in "could not write" and false.
bool Save(const QImage& image, const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(name);
    const bool ok = image.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

// Paints on a copy, so one background serves every state. The table goes in by non-const
// reference, which is why callers lay out a fresh one for each picture.
QImage PaintOver(const QImage& background, ButtonTable& table, bool gameWindow) {
    QImage image = background.copy();
    ui::ButtonPainter buttons;
    const ui::ButtonPassCallbacks none;
    if (gameWindow) buttons.PaintGameWindowButtons(image, table, none);
    else buttons.PaintMainWindowButtons(image, table, none);
    return image;
}

// LastButtonIndex is itself a live entry, hence <=. Entries after it keep their state.
void SetStates(ButtonTable& table, std::uint8_t state) {
    for (std::size_t i = 0; i <= LastButtonIndex(table); ++i) table.Buttons[i].State = state;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");
    bool ok = true;
    const QImage menu = Background("menu.jpg");
    for (std::uint8_t state : {0, 1, 3, 5}) {
        ButtonTable table;
        LayOutMainMenu(table);
        SetStates(table, state);
        // &= keeps the loop going after a failed write; one failure is enough for exit code 1.
        ok &= Save(PaintOver(menu, table, false), folder, QStringLiteral("buttons-menu-s%1.png").arg(state));
    }
    ButtonTable naming;
    LayOutMainMenu(naming);
    LayOutNamingScreen(naming);
    naming.Buttons[NamingCancel].State = ButtonHighlighted;
    ok &= Save(PaintOver(Background("naming.jpg"), naming, false), folder, QStringLiteral("buttons-naming.png"));

    // The game screen's bar, once per state, stacked and enlarged.
    const QImage stage = Background("stage0.jpg");
    // Covers x 480 to 799 and y 552 to 599, around the three buttons. At three times the size, six
    // rows make a strip of 960 x 864, and state 2 starts at y 288.
    const QRect bar(480, 552, 320, 48);
    QImage strip(bar.width() * 3, bar.height() * 3 * 6, QImage::Format_RGB32);
    QPainter stack(&strip);
    for (std::uint8_t state = 0; state < 6; ++state) {
        ButtonTable table;
        LayOutGameScreen(table);
        SetStates(table, state);
        const QImage image = PaintOver(stage, table, true);
        if (state == 0) ok &= Save(image, folder, QStringLiteral("buttons-game.png"));
        stack.drawImage(QRect(0, bar.height() * 3 * state, bar.width() * 3, bar.height() * 3), image, bar);
    }
    // The painter has to let go of the strip before it is saved.
    stack.end();
    ok &= Save(strip, folder, QStringLiteral("buttons-game-states.png"));
    return ok ? 0 : 1;
}
