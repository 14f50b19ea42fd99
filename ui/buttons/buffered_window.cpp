/*
 * Drawing happens in RunPass, into buffer_, and paintEvent only copies from there to the screen.
 * The single-shot timer starts a pass from the event loop, while FlushRepaint runs a pending one
 * at once. PaintPass is told when the buffer is new, since that one holds nothing but the window
 * colour.
 */
#include "ui/buttons/buffered_window.h"

#include <QPaintEvent>
#include <QPainter>

#include <utility>

namespace tg::ui {

BufferedWindow::BufferedWindow(int width, int height, QWidget* parent) : QWidget(parent) {
    setFixedSize(width, height);
    setAttribute(Qt::WA_OpaquePaintEvent);
    repaintTimer_.setSingleShot(true);
    repaintTimer_.setInterval(1);
    connect(&repaintTimer_, &QTimer::timeout, this, &BufferedWindow::RunPass);
}

bool BufferedWindow::EnsureBuffer() {
    const qreal ratio = devicePixelRatioF();
    // In device pixels: 800 by 600 at ratio 1.5 needs 1200 by 900.
    const QSize pixels = size() * ratio;
    if (buffer_.size() == pixels && buffer_.devicePixelRatio() == ratio) return false;
    QImage fresh(pixels, QImage::Format_RGB32);
    fresh.setDevicePixelRatio(ratio);
    fresh.fill(palette().color(QPalette::Window));
    buffer_ = fresh;
    return true;
}

void BufferedWindow::RunPass() {
    // Stopped first, so that a repaint requested during PaintPass stays pending.
    repaintTimer_.stop();
    const bool fresh = EnsureBuffer();
    PaintPass(buffer_, fresh);
    update();
}

void BufferedWindow::FlushRepaint() {
    while (repaintTimer_.isActive()) RunPass();
}

void BufferedWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Exposed();
}

void BufferedWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    const bool restored = event->type() == QEvent::WindowStateChange && !isMinimized();
    if (restored || event->type() == QEvent::ActivationChange) Exposed();
}

void BufferedWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (buffer_.isNull()) {
        painter.fillRect(event->rect(), palette().color(QPalette::Window));
        return;
    }
    // The target is in logical units, the source in buffer pixels: at ratio 2, x 5 reads from 10.
    painter.drawImage(event->rect(), buffer_, QRectF(event->rect().topLeft() * buffer_.devicePixelRatio(),
                                                     event->rect().size() * buffer_.devicePixelRatio()));
    // The actions run once, after this paint event has returned.
    if (!firstFrame_.empty())
        QTimer::singleShot(0, this, [actions = std::exchange(firstFrame_, {})] {
            for (const auto& action : actions) action();
        });
}

}  // namespace tg::ui
