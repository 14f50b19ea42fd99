// The button painter, read back from the pixels of a back buffer: where the
// captions sit, their sizes and colours by state, and how a pass runs the
// animation and the actions.
#include "ui/buttons/button_painter.h"
#include "look/fonts_and_colours.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace tg::ui {
namespace {

enum class Window { Main, Game };

struct Recorder {
    std::vector<std::string> Events;
    std::function<void(int)> OnFire;

    ButtonPassCallbacks Callbacks() {
        ButtonPassCallbacks callbacks;
        callbacks.RequestRepaint = [this] { Events.push_back("repaint"); };
        callbacks.Fire = [this](int i) {
            Events.push_back("fire " + std::to_string(i));
            if (OnFire) OnFire(i);
        };
        return callbacks;
    }
    std::vector<int> Fired() const {
        std::vector<int> fired;
        for (const std::string& e : Events)
            if (e.rfind("fire ", 0) == 0) fired.push_back(std::stoi(e.substr(5)));
        return fired;
    }
    bool AskedForRepaint() const { return std::find(Events.begin(), Events.end(), "repaint") != Events.end(); }
};

QImage BlackBuffer(qreal ratio = 1.0) {
    QImage image(QSize(801, 600) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    return image;
}

void PassOver(QImage& image, ButtonPainter& painter, ButtonTable& table, Window window, Recorder& recorder) {
    const ButtonPassCallbacks callbacks = recorder.Callbacks();
    if (window == Window::Main) painter.PaintMainWindowButtons(image, table, callbacks);
    else painter.PaintGameWindowButtons(image, table, callbacks);
}

// One pass over a fresh black buffer, as a window's repaint timer runs it.
QImage Pass(ButtonPainter& painter, ButtonTable& table, Window window, Recorder& recorder, qreal ratio = 1.0) {
    QImage image = BlackBuffer(ratio);
    PassOver(image, painter, table, window, recorder);
    return image;
}

QImage Pass(ButtonPainter& painter, ButtonTable& table, Window window) {
    Recorder recorder;
    return Pass(painter, table, window, recorder);
}

QRect Area(const TGameBut& b, qreal ratio = 1.0) {
    return QRect(QPoint(b.Left, b.Top) * ratio, QSize(b.Width, b.Height) * ratio);
}

// The smallest rectangle holding every non-black pixel of the area.
QRect InkBox(const QImage& image, const QRect& area) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0) box |= QRect(x, y, 1, 1);
    return box;
}

struct Ink {
    int Exact = 0;        // pixels of exactly the colour
    bool Brighter = false;  // any channel above the colour's
};
// Over black, a caption's edges are blends of its colour with black, so no
// channel may exceed it and the glyphs' cores carry it exactly.
Ink InkOf(const QImage& image, const QRect& area, QColor colour) {
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.rgb() == colour.rgb()) ++ink.Exact;
            if (c.red() > colour.red() || c.green() > colour.green() || c.blue() > colour.blue()) ink.Brighter = true;
        }
    return ink;
}

ButtonTable Screen(void (*layOut)(ButtonTable&)) {
    ButtonTable table;
    LayOutMainMenu(table);
    layOut(table);
    return table;
}

// Drawn with its top-left corner at Left + Width div 2 - TextWidth div 2,
// Top + Height div 2 - TextHeight div 2. The caption has no descenders, so
// its ink ends on the base line, `ascent` below that corner.
void ExpectCentred(const QImage& image, const TGameBut& b, const QFont& font) {
    SCOPED_TRACE(b.Caption);
    const QFontMetrics metrics(font);
    const QString text = QString::fromStdString(b.Caption);
    const int x = b.Left + b.Width / 2 - metrics.horizontalAdvance(text) / 2;
    const int y = b.Top + b.Height / 2 - metrics.height() / 2;
    const QRect ink = InkBox(image, Area(b));
    ASSERT_FALSE(ink.isNull());
    EXPECT_GE(ink.left(), x - 1);
    EXPECT_LE(ink.right(), x + metrics.horizontalAdvance(text));
    EXPECT_GE(ink.top(), y);
    EXPECT_GE(ink.bottom(), y + metrics.ascent() - 1);
    EXPECT_LE(ink.bottom(), y + metrics.ascent());
    EXPECT_LE(std::abs(ink.center().x() - (b.Left + b.Width / 2)), 2);
}

TEST(ButtonPainter, MainMenuCaptionsAreCentredAtEverySize) {
    ButtonPainter painter;
    ButtonTable game = Screen(LayOutGameScreen);
    Pass(painter, game, Window::Game);  // the captions it measured must not linger
    for (std::uint8_t state : {0, 1, 3, 5}) {
        SCOPED_TRACE(int(state));
        ButtonTable table = Screen(LayOutMainMenu);
        table.Buttons[MenuNew].State = state;
        const QImage image = Pass(painter, table, Window::Main);
        const MainCaptionFont look = MainWindowCaptionFont(state);
        ExpectCentred(image, table.Buttons[MenuNew], SansFont(look.Points, look.Bold));
    }
}

TEST(ButtonPainter, NamingAndGameCaptionsAreCentred) {
    ButtonPainter painter;
    ButtonTable naming = Screen(LayOutNamingScreen);
    ExpectCentred(Pass(painter, naming, Window::Main), naming.Buttons[NamingStart], SansFont(12));
    ButtonTable game = Screen(LayOutGameScreen);
    ExpectCentred(Pass(painter, game, Window::Game), game.Buttons[GameMainMenu], SansFont(GameCaptionPoints, true));
}

// At twice the pixel density the caption lands at the same place, drawn
// with twice the pixels.
TEST(ButtonPainter, HighDensityBuffersKeepTheLayout) {
    ButtonPainter painter;
    ButtonTable table = Screen(LayOutMainMenu);
    Recorder recorder;
    const QRect single = InkBox(Pass(painter, table, Window::Main, recorder), Area(table.Buttons[MenuNew]));
    const QRect twice = InkBox(Pass(painter, table, Window::Main, recorder, 2.0),
                               Area(table.Buttons[MenuNew], 2.0));
    EXPECT_NEAR(twice.left(), single.left() * 2, 3);
    EXPECT_NEAR(twice.top(), single.top() * 2, 3);
    EXPECT_NEAR(twice.width(), single.width() * 2, 4);
    EXPECT_NEAR(twice.height(), single.height() * 2, 4);
}

TEST(ButtonPainter, GameCaptionColoursByState) {
    const QColor colours[] = {{0, 183, 0}, {0, 225, 0}, {0, 253, 0}, {101, 252, 1}, {185, 255, 53}, {240, 255, 157}};
    ButtonPainter painter;
    for (std::uint8_t state = 0; state < 6; ++state) {
        SCOPED_TRACE(int(state));
        ButtonTable table = Screen(LayOutGameScreen);
        table.Buttons[GameSave].State = state;
        Recorder recorder;
        const QImage image = Pass(painter, table, Window::Game, recorder);
        const Ink ink = InkOf(image, Area(table.Buttons[GameSave]), colours[state]);
        EXPECT_GE(ink.Exact, 10);
        EXPECT_FALSE(ink.Brighter);
        EXPECT_GE(InkOf(image, Area(table.Buttons[GameNextStep]), colours[0]).Exact, 10);  // idle beside it
        EXPECT_EQ(recorder.AskedForRepaint(), state >= 2);
        EXPECT_EQ(table.Buttons[GameSave].State, state < 2 ? state : state == 5 ? 7 : state + 1);
    }
}

TEST(ButtonPainter, MainCaptionColourFollowsTheScreen) {
    struct Case {
        void (*LayOut)(ButtonTable&);
        QColor Colour;
    };
    // A game on screen leaves the colour as it was: the naming screen's green.
    const Case cases[] = {{LayOutMainMenu, QColor(255, 0, 0)},
                          {LayOutNamingScreen, QColor(0, 128, 0)},
                          {LayOutGameScreen, QColor(0, 128, 0)}};
    ButtonPainter painter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Colour.name().toStdString());
        ButtonTable table = Screen(c.LayOut);
        table.Buttons[1].State = 4;  // a growing caption keeps the colour too
        Recorder recorder;
        const QImage image = Pass(painter, table, Window::Main, recorder);
        for (std::size_t i : {0, 1}) {
            const Ink ink = InkOf(image, Area(table.Buttons[i]), c.Colour);
            EXPECT_GE(ink.Exact, 5) << i;  // 12 pt regular strokes are thin
            EXPECT_FALSE(ink.Brighter) << i;
        }
    }
}

TEST(ButtonPainter, MainCaptionsGrowThroughThePress) {
    ButtonPainter painter;
    std::vector<QRect> boxes;
    for (std::uint8_t state : {0, 1, 2, 3, 4, 5}) {
        ButtonTable table = Screen(LayOutMainMenu);
        table.Buttons[MenuLoad].State = state;
        boxes.push_back(InkBox(Pass(painter, table, Window::Main), Area(table.Buttons[MenuLoad])));
    }
    EXPECT_EQ(boxes[1], boxes[2]);  // the first step looks like the highlight
    for (std::size_t i : {1, 3, 4, 5}) {
        const std::size_t before = i == 3 ? 1 : i - 1;
        EXPECT_GT(boxes[i].width(), boxes[before].width()) << i;
        EXPECT_GT(boxes[i].height(), boxes[before].height()) << i;
    }
}

// Runs passes while the buttons ask for them, on fresh buffers.
std::vector<QImage> RunAnimation(ButtonPainter& painter, ButtonTable& table, Window window, Recorder& recorder) {
    std::vector<QImage> passes;
    for (int pass = 0; pass < 20; ++pass) {
        const std::size_t before = recorder.Events.size();
        passes.push_back(Pass(painter, table, window, recorder));
        if (std::find(recorder.Events.begin() + before, recorder.Events.end(), "repaint") == recorder.Events.end()) break;
    }
    return passes;
}

TEST(ButtonPainter, ThePressAnimatesAndFiresOnce) {
    ButtonPainter painter;
    ButtonTable table = Screen(LayOutGameScreen);
    ASSERT_TRUE(PressGameWindow(table, 550, 577));
    Recorder recorder;
    const std::vector<QImage> passes = RunAnimation(painter, table, Window::Game, recorder);
    ASSERT_EQ(passes.size(), 6u);  // 2, 3, 4, 5, 7, then the lit caption asks for nothing
    EXPECT_EQ(recorder.Fired(), std::vector<int>{0});
    EXPECT_EQ(recorder.Events.size(), 6u);
    EXPECT_EQ(recorder.Events[4], "repaint");  // asked for before the action runs
    EXPECT_EQ(recorder.Events[5], "fire 0");
    EXPECT_TRUE(InkBox(passes[4], Area(table.Buttons[GameNextStep])).isNull());  // state 7 draws nothing
    EXPECT_GE(InkOf(passes[5], Area(table.Buttons[GameNextStep]), QColor(0, 225, 0)).Exact, 10);
    EXPECT_EQ(table.Buttons[GameNextStep].State, ButtonHighlighted);
}

TEST(ButtonPainter, LeavingTheButtonCancelsThePress) {
    ButtonPainter painter;
    ButtonTable table = Screen(LayOutGameScreen);
    PressGameWindow(table, 650, 577);
    Recorder recorder;
    Pass(painter, table, Window::Game, recorder);
    Pass(painter, table, Window::Game, recorder);
    EXPECT_TRUE(HighlightAt(table, 100, 100));
    recorder.Events.clear();
    for (int pass = 0; pass < 6; ++pass) Pass(painter, table, Window::Game, recorder);
    EXPECT_TRUE(recorder.Events.empty());
}

TEST(ButtonPainter, WithoutGraphicsTheMainWindowActsOnTheNextPass) {
    ButtonPainter painter;
    ButtonTable table = Screen(LayOutMainMenu);
    ASSERT_TRUE(PressMainWindow(table, 400, 530, false));
    Recorder recorder;
    const QImage image = Pass(painter, table, Window::Main, recorder);
    EXPECT_EQ(recorder.Fired(), std::vector<int>{MenuExit});
    EXPECT_TRUE(InkBox(image, Area(table.Buttons[MenuExit])).isNull());
    EXPECT_EQ(table.Buttons[MenuExit].State, ButtonHighlighted);
}

// An action at index 0 lays out the main menu in the middle of a pass; the
// pass goes on over the new table but still ends at index 2.
TEST(ButtonPainter, ThePassScansAsManyButtonsAsItStartedWith) {
    ButtonPainter painter;
    ButtonTable table = Screen(LayOutGameScreen);
    table.Buttons[GameNextStep].State = ButtonComplete;
    Recorder recorder;
    recorder.OnFire = [&](int) {
        LayOutMainMenu(table);
        table.Buttons[MenuCredits].State = ButtonComplete;
    };
    const QImage image = Pass(painter, table, Window::Game, recorder);
    EXPECT_EQ(recorder.Fired(), std::vector<int>{0});
    EXPECT_FALSE(InkBox(image, Area(table.Buttons[MenuLoad])).isNull());
    EXPECT_FALSE(InkBox(image, Area(table.Buttons[MenuOptions])).isNull());
    EXPECT_TRUE(InkBox(image, Area(table.Buttons[MenuRecords])).isNull());
    EXPECT_TRUE(InkBox(image, Area(table.Buttons[MenuExit])).isNull());
    recorder.Events.clear();
    recorder.OnFire = nullptr;
    Pass(painter, table, Window::Main, recorder);
    EXPECT_EQ(recorder.Fired(), std::vector<int>{MenuCredits});
}

// "Новая" opens the naming screen mid-pass: "Отмена", still idle, is drawn in
// the new screen's green and the menu's other buttons are gone.
TEST(ButtonPainter, IdleCaptionsAfterAnActionTakeTheNewColour) {
    ButtonPainter painter;
    ButtonTable table = Screen(LayOutMainMenu);
    table.Buttons[MenuNew].State = ButtonComplete;
    Recorder recorder;
    recorder.OnFire = [&](int) { LayOutNamingScreen(table); };
    const QImage image = Pass(painter, table, Window::Main, recorder);
    const Ink ink = InkOf(image, Area(table.Buttons[NamingCancel]), QColor(0, 128, 0));
    EXPECT_GE(ink.Exact, 10);
    EXPECT_FALSE(ink.Brighter);
    for (std::size_t i = 2; i < ButtonSlots; ++i) EXPECT_TRUE(InkBox(image, Area(table.Buttons[i])).isNull()) << i;
}

// Passes that leave the background alone draw the captions again; with the
// background put back under them first, any number of passes looks like one.
TEST(ButtonPainter, RestoredCaptionsDoNotThickenOverRepeatedPasses) {
    QImage background(801, 600, QImage::Format_RGB32);
    for (int y = 0; y < background.height(); ++y)
        for (int x = 0; x < background.width(); ++x) background.setPixel(x, y, qRgb(x % 97, y % 89, (x + y) % 61));
    ButtonPainter painter;
    std::vector<QRect> restored;
    ButtonPassCallbacks callbacks;
    callbacks.RestoreBackground = [&](QPainter& p, const QRect& area) {
        restored.push_back(area);
        p.drawImage(area, background, area);
    };
    const auto paint = [&](QImage& image, int passes, std::uint8_t firstState) {
        ButtonTable table = Screen(LayOutGameScreen);
        for (int pass = 0; pass < passes; ++pass) {
            for (TGameBut& b : table.Buttons) b.State = pass + 1 < passes ? firstState : ButtonIdle;
            painter.PaintGameWindowButtons(image, table, callbacks);
        }
    };
    QImage once = background.copy();
    paint(once, 1, ButtonIdle);
    QImage many = background.copy();
    paint(many, 12, 4);
    EXPECT_EQ(once, many);

    const ButtonTable table = Screen(LayOutGameScreen);
    ASSERT_GE(restored.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const QRect plate = Area(table.Buttons[i]);
        EXPECT_TRUE(plate.contains(restored[i])) << i;
        QImage black = BlackBuffer();
        ButtonTable alone = table;
        ButtonPainter fresh;
        fresh.PaintGameWindowButtons(black, alone, {});
        EXPECT_TRUE(restored[i].contains(InkBox(black, plate))) << i;
    }
}

// The button holding the keyboard focus carries a dotted frame inside its
// rectangle, in the colour of its captions (red on the menu, green on the
// naming screen, the lit green on the game screen); the others carry none.
TEST(ButtonPainter, TheFocusedButtonCarriesADottedFrame) {
    struct Case {
        void (*LayOut)(ButtonTable&);
        Window Where;
        std::size_t Focused;
        QColor Colour;
        QRect (*Frame)(const TGameBut&);
    };
    const Case cases[] = {
        {LayOutMainMenu, Window::Main, MenuRecords, QColor(255, 0, 0), &ButtonPainter::MainFocusFrame},
        {LayOutNamingScreen, Window::Main, NamingCancel, QColor(0, 128, 0), &ButtonPainter::MainFocusFrame},
        {LayOutGameScreen, Window::Game, GameSave, QColor(0, 225, 0), &ButtonPainter::GameFocusFrame},
    };
    for (const Case& c : cases) {
        ButtonTable table = Screen(c.LayOut);
        ButtonPainter painter;
        QImage image = BlackBuffer();
        if (c.Where == Window::Main) painter.PaintMainWindowButtons(image, table, {}, c.Focused);
        else painter.PaintGameWindowButtons(image, table, {}, c.Focused);
        for (std::size_t i = 0; i <= table.ButtonCount; ++i) {
            const TGameBut& b = table.Buttons[i];
            const QRect frame = c.Frame(b);
            // Two runs of the frame that stand away from the caption: the
            // oval's top and bottom, the square frame's sides.
            const bool oval = c.Where == Window::Main;
            const QRect left = oval ? QRect(frame.left(), frame.top(), frame.width(), 3)
                                    : QRect(frame.left(), frame.top(), 3, frame.height());
            const QRect right = oval ? QRect(frame.left(), frame.bottom() - 2, frame.width(), 3)
                                     : QRect(frame.right() - 2, frame.top(), 3, frame.height());
            const Ink ink = InkOf(image, left, c.Colour);
            const bool marked = i == c.Focused;
            EXPECT_EQ(!InkBox(image, left).isNull(), marked) << i;
            EXPECT_EQ(!InkBox(image, right).isNull(), marked) << i;
            EXPECT_FALSE(ink.Brighter) << i;
            if (marked) {
                EXPECT_GE(InkOf(image, right, c.Colour).Exact + ink.Exact, 4) << i;
                EXPECT_TRUE(Area(b).contains(frame));
            }
        }
    }
}

// On the game screen a pass may leave the background alone: the frame the
// focus has left is put back, so the buffer looks as if it was never there.
TEST(ButtonPainter, TheGameFrameGoesWithTheFocus) {
    QImage background(801, 600, QImage::Format_RGB32);
    for (int y = 0; y < background.height(); ++y)
        for (int x = 0; x < background.width(); ++x) background.setPixel(x, y, qRgb(x % 97, y % 89, (x + y) % 61));
    ButtonPassCallbacks callbacks;
    callbacks.RestoreBackground = [&](QPainter& p, const QRect& area) { p.drawImage(area, background, area); };
    ButtonTable table = Screen(LayOutGameScreen);
    ButtonPainter painter;
    QImage never = background.copy();
    painter.PaintGameWindowButtons(never, table, callbacks);

    ButtonPainter moving;
    QImage image = background.copy();
    for (const std::size_t focused : {GameNextStep, GameMainMenu}) {
        moving.PaintGameWindowButtons(image, table, callbacks, focused);
        EXPECT_NE(image, never);
    }
    moving.PaintGameWindowButtons(image, table, callbacks);
    EXPECT_EQ(image, never);
}

// An action shows a modal box and the repaint timer paints the buffer again
// inside it; the pass that fired must have let go of the buffer, and it goes
// on drawing once the action returns.
TEST(ButtonPainter, AnActionCanRepaintTheBufferItWasFiredFrom) {
    ButtonPainter painter;
    ButtonTable table = Screen(LayOutMainMenu);
    table.Buttons[MenuLoad].State = ButtonComplete;
    QImage image = BlackBuffer();
    Recorder outer;
    bool nestedPainted = false;
    outer.OnFire = [&](int) {
        QPainter window(&image);  // the window's own background, as its repaint handler draws it
        nestedPainted = window.isActive();
        window.fillRect(image.rect(), Qt::black);
        window.end();
        Recorder nested;
        PassOver(image, painter, table, Window::Main, nested);
    };
    PassOver(image, painter, table, Window::Main, outer);
    EXPECT_TRUE(nestedPainted);
    EXPECT_EQ(outer.Fired(), std::vector<int>{MenuLoad});
    for (std::size_t i = 0; i < ButtonSlots; ++i) EXPECT_FALSE(InkBox(image, Area(table.Buttons[i])).isNull()) << i;
}

}  // namespace
}  // namespace tg::ui
