// Windows of the game open in the middle of the screen, not over their
// parent, whichever window happens to be on screen at the time.
#pragma once

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace tg::ui {

// What is centred: the client area alone, for the big windows built at
// start-up (asking the platform for their frame would create the native
// window early and slow the start-up for nothing), or the window with its
// frame, for the dialogs opened later.
enum class CentreBy { ClientArea, Frame };

inline void CentreOnScreen(QWidget& window, CentreBy by = CentreBy::Frame) {
    QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    QSize outer = window.size();
    if (by == CentreBy::Frame) {
        // The platform knows the frame only once the window exists; a window
        // manager that adds its frame later leaves the client size as the
        // best guess.
        if (window.windowHandle() == nullptr) window.winId();
        outer = window.frameGeometry().size();
    }
    window.move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
}

}  // namespace tg::ui
