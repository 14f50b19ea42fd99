// The dynamic help window: a translucent, always-on-top window beside the
// game window that shows one help topic at a time. The game creates it once,
// hidden; where and when it is shown is the game window's business. It is
// only read, never typed into, so it never takes the keyboard focus: the
// game's keys keep working however it is shown, refreshed or clicked.
#pragma once

#include <cstdint>
#include <filesystem>

#include <QPointer>
#include <QRect>
#include <QWidget>

#include "help/help_topic_file.h"

class QCloseEvent;
class QScrollBar;
class QTextEdit;

namespace tg {

class TDinamikHelp : public QWidget {
    Q_OBJECT

public:
    static constexpr int DesignWidth = 525;
    static constexpr int DesignHeight = 357;
    static constexpr int StartPosition = 50;  // of OpacityBar: opacity 205 of 255
    static constexpr int MaxPosition = 200;   // opacity 55: faint, never invisible
    // The strip left of the game window is empty when the game window stands
    // at the left edge of the screen; this is still enough for a few words.
    static constexpr int MinimumWidth = 200;

    explicit TDinamikHelp(QWidget* parent = nullptr);

    // Replaces the view's text with a loaded topic; an empty one leaves the
    // view empty.
    void ShowTopic(const HelpTopic& topic);
    // Reads the topic from the help file afresh and shows it.
    void ShowHelpTopic(std::uint8_t topic, const std::filesystem::path& file = HelpFileName);
    // Puts the window into the strip left of the game window, as tall as it.
    // When that strip is too narrow but the two windows fit side by side on
    // the screen, the game window moves so that they do not overlap. It may
    // be called before the help window is shown.
    void PlaceBeside(QWidget& gameWindow);
    // The window that keeps the keyboard while this one is on screen. A
    // platform that activates this window all the same (on showing it, on a
    // click) gets the activation handed straight back to that window.
    void KeepKeyboardWith(QWidget* window) { keyboardOwner_ = window; }

    QScrollBar* const OpacityBar;  // transparency
    QTextEdit* const TopicView;    // the topic

signals:
    // The player closed the window with its close box: the game switches the
    // dynamic help off in its options.
    void ClosedByPlayer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OnOpacityBarMoved(int position);
    QPointer<QWidget> keyboardOwner_;
};

// The outer rectangle of the help window for a game window with the outer
// rectangle `gameFrame` on a screen whose left edge is at `screenLeft`: the
// strip from the screen's edge to the game window, at least `minimumWidth`
// wide; when the strip is narrower the window keeps to the screen and lies
// over the game window's left part.
QRect DinamikHelpPlacement(const QRect& gameFrame, int screenLeft = 0,
                           int minimumWidth = TDinamikHelp::MinimumWidth);

// Where the two windows go on a screen whose available area is `screen`,
// for a game window whose outer rectangle is now `gameFrame`: the help
// window in the strip left of the game window (DinamikHelpPlacement). When
// that would cover the game window but a help window of `minimumWidth` and
// the game window fit side by side, the pair is centred on the screen
// instead; when they cannot fit, the help window lies over the game window
// as before.
struct HelpAndGamePlacement {
    QRect Help;
    QRect Game;
    friend bool operator==(const HelpAndGamePlacement&, const HelpAndGamePlacement&) = default;
};
HelpAndGamePlacement SideBySidePlacement(const QRect& screen, const QRect& gameFrame,
                                         int minimumWidth = TDinamikHelp::MinimumWidth);

// The text the view holds before the first topic.
HelpTopic DinamikHelpGreeting();

}  // namespace tg
