// Start-up time to the main menu on screen, next to a bare Qt window that
// paints one picture and a line of text. bench/startup.sh runs both in turn.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <functional>
#include <utility>
#include <filesystem>
#include <iostream>

#include "ui/app/game_app.h"
#include "ui/app/game_folder.h"
#include "ui/app/main_window.h"

namespace {

class BareWindow final : public QWidget {
public:
    explicit BareWindow(QImage picture) : picture_(std::move(picture)) { setFixedSize(800, 600); }
    bool Painted = false;

    std::function<void()> Done;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, picture_);
        p.drawText(20, 40, QStringLiteral("Тихоград"));
        if (Done) QTimer::singleShot(0, this, std::exchange(Done, {}));
    }

private:
    QImage picture_;
};

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    const bool bare = argc > 1 && std::strcmp(argv[1], "--bare") == 0;
    QApplication app(argc, argv);
    std::unique_ptr<BareWindow> window;
    std::unique_ptr<tg::ui::GameApp> game;
    // Done once the first frame of the window has reached the screen.
    auto done = [&] {
        std::cout << (bare ? "bare " : "game ") << clock.nsecsElapsed() / 1e6 << '\n';
        app.quit();
    };
    if (bare) {
        window = std::make_unique<BareWindow>(QImage(QStringLiteral(TG_SOURCE_DIR "/assets/pictures/menu.jpg")));
        window->Done = done;
        window->show();
    } else {
        const auto folder = std::filesystem::temp_directory_path() / "tikhograd-startup";
        tg::ui::PrepareGameFolder(TG_SHIPPED_DIR, folder);
        std::filesystem::current_path(folder);
        game = std::make_unique<tg::ui::GameApp>(folder);
        game->StartUp();
        game->Main().AfterFirstFrame(done);
    }
    return app.exec();
}
