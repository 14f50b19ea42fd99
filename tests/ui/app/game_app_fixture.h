// The whole program on the offscreen platform, in a game folder of its own,
// with every message box recorded and answered as the test says.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "ui/app/game_app.h"
#include "ui/app/game_folder.h"
#include "ui/app/main_window.h"
#include "ui/dialogs/message_box.h"

namespace tg::ui::testing {

// Closes every modal window that comes up while it lives and counts them:
// for tests where none should come up (a test that expects none must not
// hang when one does).
class ModalWatch {
public:
    ModalWatch() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++Seen;
                modal->close();
            }
        });
        timer_.start(5);
    }
    int Seen = 0;

private:
    QTimer timer_;
};

// Waits until `window` is the active window: within a minute, however busy
// the machine.
inline bool BecomesActive(QWidget& window) {
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 60'000);
}

// The keyboard focus lies in `window` (on it or one of its children).
inline bool HoldsFocus(const QWidget& window) {
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && (focus == &window || window.isAncestorOf(focus));
}

class GameAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PrepareGameFolder(TG_SHIPPED_DIR, folder_).Problem.empty());
        std::filesystem::current_path(folder_);
        app_ = std::make_unique<GameApp>(folder_, [this](QWidget* parent, BoxKind kind, const QString& text, bool yesNo) {
            Boxes.push_back(text);
            Kinds.push_back(kind);
            if (RealBoxes) return ShowMessage(parent, kind, text, yesNo);
            if (Answers.empty()) return yesNo ? Answer::Yes : Answer::Ok;
            const Answer a = Answers.front();
            Answers.pop_front();
            return a;
        });
        app_->StartUp();
        app_->State().Rng = Generator(SteppingClock(0, 1000), 7);  // the same game every run
    }
    void TearDown() override {
        app_.reset();
        std::filesystem::current_path(home_);
    }

    // A release of a mouse button on a painted button, then every pass the
    // animation asks for.
    static void Click(BufferedWindow& window, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(&window, button, {}, at);
        window.FlushRepaint();
    }
    static QPoint Centre(const TGameBut& b) { return {b.Left + b.Width / 2, b.Top + b.Height / 2}; }
    QPoint ButtonCentre(int index) const { return Centre(app_->State().Buttons.Buttons[static_cast<std::size_t>(index)]); }

    void StartNewGame(const QString& name = QStringLiteral("Иван-град")) {
        Click(app_->Main(), ButtonCentre(MenuNew));
        app_->Main().NameField().setText(name);
        Click(app_->Main(), ButtonCentre(NamingStart));
    }

    const std::filesystem::path home_ = std::filesystem::current_path();
    const tg::test::TempFolder temp_{"app-"};
    const std::filesystem::path folder_ = temp_.Path();
    std::unique_ptr<GameApp> app_;
    std::vector<QString> Boxes;
    std::vector<BoxKind> Kinds;
    std::deque<Answer> Answers;
    bool RealBoxes = false;  // real modal boxes, for tests that drive them with keys
};

}  // namespace tg::ui::testing
