/*
 * Builds a window of two parts, an opacity bar above a read-only text view, and works out where it
 * stands beside the game window. Topics reach the view by one path, whether they come from the
 * help file or are the built-in greeting. The placement is plain rectangle arithmetic in two free
 * functions, which PlaceBeside applies to the real windows. Keyboard focus is refused by the
 * window flags and both child widgets, and an activation that comes anyway is passed on to the
 * keyboard owner.
 */
#include "help/dinamik_help.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include "look/fonts_and_colours.h"
#include "help/help_topic_view.h"

namespace tg {
namespace {

constexpr int ScrollBarHeight = 12;
constexpr int FontPixels = 13;

QFont HelpFont() {
    QFont font;
    font.setFamilies(SansFamilies());
    font.setPixelSize(FontPixels);
    return font;
}

QScrollBar* MakeScrollBar(QWidget* parent) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(QStringLiteral("OpacityBar"));
    bar->setFixedHeight(ScrollBarHeight);
    bar->setRange(0, TDinamikHelp::MaxPosition);
    // With no page step, a click in the trough does not make the opacity jump.
    bar->setPageStep(0);
    bar->setValue(TDinamikHelp::StartPosition);
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

QTextEdit* MakeRichEdit(QWidget* parent) {
    auto* edit = new QTextEdit(parent);
    edit->setObjectName(QStringLiteral("TopicView"));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setUndoRedoEnabled(false);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setLineWrapMode(QTextEdit::WidgetWidth);
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit->setFont(HelpFont());
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, HelpViewBackground());
    palette.setColor(QPalette::Text, HelpTextColour(HelpColour::Navy));
    edit->setPalette(palette);
    return edit;
}

}  // namespace

HelpTopic DinamikHelpGreeting() {
    const char* const lines[] = {
        "Это окно динамической помощи. Здесь будут появляться подсказки по мере ",
        "изменения ситуации. Если вы опытный игрок - можете отключить её в ",
        "окне настроек.",
        "Удачной игры!",
    };
    HelpTopic greeting;
    for (const char* line : lines) greeting.push_back(HelpParagraph{.Text = line});
    return greeting;
}

TDinamikHelp::TDinamikHelp(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      OpacityBar(MakeScrollBar(this)),
      TopicView(MakeRichEdit(this)) {
    setObjectName(QStringLiteral("DinamikHelp"));
    setWindowTitle(QStringLiteral("Динамическая подсказка"));
    // The help window alone must not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(DesignWidth, DesignHeight);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(OpacityBar);
    layout->addWidget(TopicView, 1);

    connect(OpacityBar, &QScrollBar::valueChanged, this, &TDinamikHelp::OnOpacityBarMoved);
    // The bar got its start value before the connection was made, so no signal reported it; this
    // call applies the starting opacity.
    OnOpacityBarMoved(OpacityBar->value());
    ShowTopic(DinamikHelpGreeting());
}

void TDinamikHelp::ShowTopic(const HelpTopic& topic) {
    RenderHelpTopic(*TopicView->document(), topic);
}

// A file that cannot be read, or lacks the topic, loads as an empty topic and so clears the
// previous text.
void TDinamikHelp::ShowHelpTopic(std::uint8_t topic, const std::filesystem::path& file) {
    ShowTopic(LoadHelpTopic(file, topic));
}

void TDinamikHelp::PlaceBeside(QWidget& gameWindow) {
    const QScreen* screen = gameWindow.screen();
    const QRect gameFrame = gameWindow.frameGeometry();
    // Without a screen the left edge counts as 0 and the game window is never moved.
    QRect outer = DinamikHelpPlacement(gameFrame, screen ? screen->availableGeometry().left() : 0);
    if (screen) {
        const HelpAndGamePlacement pair = SideBySidePlacement(screen->availableGeometry(), gameFrame);
        outer = pair.Help;
        // Moved only when the pair had to be rearranged, so a game window with enough room stays
        // where the player put it.
        if (pair.Game != gameFrame) gameWindow.move(pair.Game.topLeft());
    }
    // Positions of a window count its frame, sizes do not. Before its first
    // showing the window has no frame yet; the game window's frame, drawn by
    // the same window manager, is the best guess then.
    const QWidget& framed = isVisible() ? static_cast<const QWidget&>(*this) : gameWindow;
    // The difference is what the frame adds: an outer size of 808 by 627 around a client area of
    // 800 by 600 gives 8 by 27, which is taken off the outer rectangle before resizing.
    const QSize frame = framed.frameGeometry().size() - framed.size();
    move(outer.topLeft());
    resize(outer.size() - frame);
}

// Any close event ends up here, including one from close() called in code; hide() sends none and
// so does not emit the signal.
void TDinamikHelp::closeEvent(QCloseEvent* event) {
    event->accept();
    emit ClosedByPlayer();
}

// Acts only when this window has just become active and an owner is set. The queued call is bound
// to the owner, so it is dropped if the owner is destroyed first, and visibility and modal boxes
// are checked when it runs, since both may have changed by then.
void TDinamikHelp::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || keyboardOwner_.isNull()) return;
    // Later, not inside the activation itself; and never past a modal box,
    // which keeps the keyboard until it closes.
    QMetaObject::invokeMethod(
        keyboardOwner_.data(),
        [owner = keyboardOwner_] {
            if (owner && owner->isVisible() && QApplication::activeModalWidget() == nullptr) owner->activateWindow();
        },
        Qt::QueuedConnection);
}

void TDinamikHelp::OnOpacityBarMoved(int position) {
    // The bar measures transparency: position 0 is fully opaque, 200 gives 55/255, about 0.22.
    setWindowOpacity((255 - position) / 255.0);
}

QRect DinamikHelpPlacement(const QRect& gameFrame, int screenLeft, int minimumWidth) {
    const int width = std::max(gameFrame.left() - screenLeft, minimumWidth);
    // With the screen's edge at 0 and a minimum of 200, a game window at 300 gets a strip from 0,
    // 300 wide. One at 120 gets 200 wide, also from 0, covering its first 80 pixels.
    const int left = std::max(gameFrame.left() - width, screenLeft);
    return QRect(left, gameFrame.top(), width, gameFrame.height());
}

HelpAndGamePlacement SideBySidePlacement(const QRect& screen, const QRect& gameFrame, int minimumWidth) {
    const QRect strip = DinamikHelpPlacement(gameFrame, screen.left(), minimumWidth);
    const int pairWidth = minimumWidth + gameFrame.width();
    const bool fits = pairWidth <= screen.width() && gameFrame.height() <= screen.height();
    // A strip that ends exactly where the game window begins does not intersect it, so that pair
    // is left alone.
    if (!strip.intersects(gameFrame) || !fits) return {strip, gameFrame};
    // On a screen 1280 wide from 0, a game window 800 wide at 100 makes a pair of 1000: help goes
    // to 140 and the game to 340. Only the horizontal position changes; the top is kept.
    const int left = screen.left() + (screen.width() - pairWidth) / 2;
    const QRect game(left + minimumWidth, gameFrame.top(), gameFrame.width(), gameFrame.height());
    return {QRect(left, gameFrame.top(), minimumWidth, gameFrame.height()), game};
}

}  // namespace tg
