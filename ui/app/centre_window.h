// Places a window that has not been shown yet in the middle of the screen,
// from its client size: asking the platform for the frame would create the
// native window early and slow the start-up for nothing.
#pragma once

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tg::ui {

inline void CentreBeforeShowing(QWidget& window) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window.move(area.x() + (area.width() - window.width()) / 2, area.y() + (area.height() - window.height()) / 2);
    }
}

}  // namespace tg::ui
