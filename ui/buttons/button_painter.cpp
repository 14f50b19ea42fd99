#include "ui/buttons/button_painter.h"

#include "look/fonts_and_colours.h"

#include <QColor>
#include <QPainter>

#include <utility>

namespace tg::ui {
namespace {

QPen PenOf(Rgb colour) { return QPen(QColor(colour.R, colour.G, colour.B)); }

}  // namespace

ButtonPainter::FontLook ButtonPainter::MakeFontLook(std::size_t slot) {
    QFont font = slot == GameSlot ? SansFont(GameCaptionPoints, true) : [slot] {
        const MainCaptionFont look = MainWindowCaptionFont(static_cast<std::uint8_t>(slot));
        return SansFont(look.Points, look.Bold);
    }();
    QFontMetrics metrics(font);
    const int ascent = metrics.ascent();
    const int height = metrics.height();
    return FontLook{std::move(font), std::move(metrics), ascent, height};
}

std::array<ButtonPainter::FontLook, ButtonPainter::FontSlots> ButtonPainter::MakeFontLooks() {
    return {MakeFontLook(0), MakeFontLook(1), MakeFontLook(2), MakeFontLook(3),
            MakeFontLook(4), MakeFontLook(5), MakeFontLook(GameSlot)};
}

ButtonPainter::ButtonPainter()
    : fonts_(MakeFontLooks()),
      redPen_(PenOf(*MainWindowCaptionColour(CaptionRed))),
      greenPen_(PenOf(*MainWindowCaptionColour(CaptionGreen))) {
    for (std::size_t look = 0; look < gamePens_.size(); ++look)
        gamePens_[look] = PenOf(GameWindowCaptionColour(static_cast<std::uint8_t>(look)));
}

// Captions change only when a screen is laid out, so each slot converts and
// measures its text once per caption rather than once per pass.
const ButtonPainter::CaptionText& ButtonPainter::Caption(std::size_t index, const std::string& caption) {
    CaptionText& cached = captions_[index];
    if (!cached.Ready || cached.Source != caption) {
        cached.Ready = true;
        cached.Source = caption;
        cached.Text = QString::fromStdString(caption);
        cached.Width.fill(-1);
    }
    return cached;
}

int ButtonPainter::TextWidth(std::size_t index, std::size_t slot) {
    CaptionText& cached = captions_[index];
    if (cached.Width[slot] < 0) cached.Width[slot] = fonts_[slot].Metrics.horizontalAdvance(cached.Text);
    return cached.Width[slot];
}

void ButtonPainter::BeginOn(QPaintDevice& buffer) {
    if (painter_.isActive()) return;
    painter_.begin(&buffer);
    painter_.setBackgroundMode(Qt::TransparentMode);
}

void ButtonPainter::DrawCaption(QPaintDevice& buffer, const TGameBut& button, std::size_t index, std::size_t slot,
                                const QPen& pen, const Restore* restore) {
    BeginOn(buffer);
    const CaptionText& caption = Caption(index, button.Caption);
    const FontLook& font = fonts_[slot];
    const int width = TextWidth(index, slot);
    const CaptionPoint at = CaptionTopLeft(button, width, font.Height);
    if (restore && *restore) {
        // A little beyond the text box for the glyphs' overhang, but never
        // outside the button's own plate.
        const QRect box = QRect(at.X, at.Y, width, font.Height).adjusted(-2, -2, 2, 2) &
                          QRect(button.Left, button.Top, button.Width, button.Height);
        (*restore)(painter_, box);
    }
    painter_.setPen(pen);
    painter_.setFont(font.Font);
    // The caption's top-left corner goes at `at`; Qt places text by its base line.
    painter_.drawText(QPoint(at.X, at.Y + font.Ascent), caption.Text);
}

QRect ButtonPainter::MainFocusFrame(const TGameBut& button) {
    // Within the rim of the menu's tall ovals and of the naming screen's flat ones.
    const int down = button.Height / 6;
    return QRect(button.Left, button.Top, button.Width, button.Height).adjusted(14, down, -14, -down);
}

QRect ButtonPainter::GameFocusFrame(const TGameBut& button) {
    return QRect(button.Left, button.Top, button.Width, button.Height).adjusted(5, 4, -5, -4);
}

// The menu's plates are ovals: the frame is an oval inside their rim.
void ButtonPainter::DrawMainFocusMark(QPaintDevice& buffer, const TGameBut& button) {
    BeginOn(buffer);
    const QRectF frame = QRectF(MainFocusFrame(button)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPen pen(mainPen_.color(), 1.5, Qt::DotLine);
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawEllipse(frame);
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

// The game's plates are square: a plain one-pixel dotted frame, drawn the
// same on every pass (so it never thickens). The frame the focus has left is
// put back from the background.
void ButtonPainter::DrawGameFocusMark(QPaintDevice& buffer, const TGameBut& button, bool focused,
                                      const Restore& restore) {
    const QRect frame = GameFocusFrame(button);
    if (!focused) {
        if (!restore) return;
        BeginOn(buffer);
        restore(painter_, QRect(frame.left(), frame.top(), frame.width(), 1));
        restore(painter_, QRect(frame.left(), frame.bottom(), frame.width(), 1));
        restore(painter_, QRect(frame.left(), frame.top(), 1, frame.height()));
        restore(painter_, QRect(frame.right(), frame.top(), 1, frame.height()));
        return;
    }
    BeginOn(buffer);
    painter_.setPen(QPen(gamePens_[ButtonHighlighted].color(), 1, Qt::DotLine));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(frame.adjusted(0, 0, -1, -1));
}

void ButtonPainter::Fire(const ButtonPassCallbacks& callbacks, std::size_t index) {
    if (painter_.isActive()) painter_.end();
    if (callbacks.Fire) callbacks.Fire(static_cast<int>(index));
}

void ButtonPainter::PaintMainWindowButtons(QPaintDevice& buffer, ButtonTable& table,
                                           const ButtonPassCallbacks& callbacks, std::optional<std::size_t> focused) {
    // With a game on screen the captions keep the colour they last had.
    const auto takeScreenColour = [&] {
        if (table.CaptionColour == CaptionRed) mainPen_ = redPen_;
        else if (table.CaptionColour == CaptionGreen) mainPen_ = greenPen_;
    };
    takeScreenColour();
    // An action may lay out a screen with more buttons; this pass still
    // stops where the old screen ended.
    const std::size_t last = LastButtonIndex(table);
    for (std::size_t i = 0; i <= last; ++i) {
        const ButtonPassStep step = StepButton(table.Buttons[i]);
        if (step.Draw) {
            // Idle captions read the colour again: an action earlier in this
            // pass may have switched screens.
            if (MainWindowCaptionFont(step.Look).ReapplyColour) takeScreenColour();
            DrawCaption(buffer, table.Buttons[i], i, step.Look, mainPen_);
        }
        if (focused == i && table.Buttons[i].Shown == 1) DrawMainFocusMark(buffer, table.Buttons[i]);
        if (step.Repaint && callbacks.RequestRepaint) callbacks.RequestRepaint();
        if (step.Fire) Fire(callbacks, i);
    }
    if (painter_.isActive()) painter_.end();
}

void ButtonPainter::PaintGameWindowButtons(QPaintDevice& buffer, ButtonTable& table,
                                           const ButtonPassCallbacks& callbacks, std::optional<std::size_t> focused) {
    const std::size_t last = LastButtonIndex(table);
    for (std::size_t i = 0; i <= last; ++i) {
        const ButtonPassStep step = StepButton(table.Buttons[i]);
        if (step.Draw)
            DrawCaption(buffer, table.Buttons[i], i, GameSlot, gamePens_[step.Look], &callbacks.RestoreBackground);
        const bool marked = focused == i && table.Buttons[i].Shown == 1;
        if (marked || gameMarked_ == i)
            DrawGameFocusMark(buffer, table.Buttons[i], marked, callbacks.RestoreBackground);
        if (step.Repaint && callbacks.RequestRepaint) callbacks.RequestRepaint();
        if (step.Fire) Fire(callbacks, i);
    }
    gameMarked_ = focused;
    if (painter_.isActive()) painter_.end();
}

}  // namespace tg::ui
