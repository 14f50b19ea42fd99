/*
 * Paints its picture unscaled in a small fixed window and runs the callback on the first show
 * event only.
 */
#include "ui/app/splash_window.h"

#include <QPainter>

#include "ui/dialogs/window_placement.h"

namespace tg::ui {

SplashWindow::SplashWindow(QImage picture, std::function<void()> onActivate)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      picture_(std::move(picture)),
      onActivate_(std::move(onActivate)) {
    setWindowTitle(QStringLiteral("Типа заставка ;)"));
    setFixedSize(320, 240);
    // Qt no longer clears the background, so paintEvent has to cover the window itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    CentreOnScreen(*this, CentreBy::ClientArea);
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (picture_.isNull()) painter.fillRect(rect(), QColor(40, 48, 72));
    else painter.drawImage(0, 0, picture_);
}

void SplashWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (activated_) return;
    // Set before the call, so a show event caused by the callback cannot run it again.
    activated_ = true;
    if (onActivate_) onActivate_();
}

}  // namespace tg::ui
