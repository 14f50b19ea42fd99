// A fixed-size window that paints only from its one-shot repaint timer into a
// back buffer; the toolkit's paint event just copies the buffer to the screen.
// Several requests before the timer fires give one pass. The buffer is kept
// at the screen's pixel ratio, so text and lines stay crisp on a high-density
// screen while every coordinate stays that of the fixed layout.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

namespace tg::ui {

class BufferedWindow : public QWidget {
public:
    BufferedWindow(int width, int height, QWidget* parent = nullptr);

    // The repaint timer: the only painter.
    void RequestRepaint() { repaintTimer_.start(); }
    // For tests and screenshots: run a pending pass now.
    void FlushRepaint();
    // Runs once, just after the window's first frame has reached the screen.
    void AfterFirstFrame(std::function<void()> action) { firstFrame_.push_back(std::move(action)); }

protected:
    // One pass of the repaint timer, painting into the buffer.
    virtual void PaintPass(QImage& buffer, bool freshBuffer) = 0;
    // The window came on screen, was restored or activated.
    virtual void Exposed() { RequestRepaint(); }
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RunPass();
    bool EnsureBuffer();
    QImage buffer_;
    QTimer repaintTimer_;
    std::vector<std::function<void()>> firstFrame_;
};

}  // namespace tg::ui
