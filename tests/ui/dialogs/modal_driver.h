// Modal boxes and dialogs run their own event loop; a test acts on them from
// a timer that waits for the window to come up.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace tg::ui::testing {

// Calls `act` once with the first visible modal window of type T. If none
// comes up within a few seconds, every modal window is closed so that a
// broken test fails instead of hanging.
template <typename T>
void WhenModal(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* window = qobject_cast<T*>(modal); window != nullptr && window->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(window);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            while (QWidget* stuck = QApplication::activeModalWidget()) stuck->close();
        }
    });
    timer->start(5);
}

}  // namespace tg::ui::testing
