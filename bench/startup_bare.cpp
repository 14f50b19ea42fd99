// The yardstick for the game's start: a bare Qt window that paints one
// JPEG picture and a line of text, nothing else. bench/startup.sh starts it
// in turn with the game.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <utility>

namespace {

class BareWindow final : public QWidget {
public:
    explicit BareWindow(QImage picture) : picture_(std::move(picture)) { setFixedSize(800, 600); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, picture_);
        p.drawText(20, 40, QStringLiteral("Тихоград"));
    }

private:
    QImage picture_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window(QImage(QString::fromLocal8Bit(argc > 1 ? argv[1] : TG_SOURCE_DIR "/assets/pictures/menu.jpg")));
    window.show();
    return app.exec();
}
