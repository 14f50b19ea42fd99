// The splash: a picture on screen while the other windows are being built.
// Showing it reads the options and, with a sound card, plays the jingle.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

namespace tg::ui {

class SplashWindow final : public QWidget {
public:
    SplashWindow(QImage picture, std::function<void()> onActivate);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QImage picture_;
    std::function<void()> onActivate_;
    bool activated_ = false;
};

}  // namespace tg::ui
