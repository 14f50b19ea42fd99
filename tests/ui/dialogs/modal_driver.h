// Modal boxes and dialogs run their own event loop; a test acts on them from
// a timer that waits for the window to come up.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace tg::ui::testing {

// Calls `act` once with the first visible modal window of type T (found by
// its C++ type, so windows without a meta-object of their own are found
// too). If none comes up within a minute, however busy the machine, every
// modal window is closed so that a broken test fails instead of hanging.
template <typename T>
void WhenModal(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    const QDeadlineTimer limit(60'000);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, limit, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* window = dynamic_cast<T*>(modal); window != nullptr && window->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(window);
        } else if (limit.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            while (QWidget* stuck = QApplication::activeModalWidget()) stuck->close();
        }
    });
    timer->start(5);
}

}  // namespace tg::ui::testing
