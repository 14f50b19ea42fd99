// What the start-up decodes and builds before the menu's first frame: only
// what is on screen by then (the splash's picture and the menu's, the splash
// and the main window). The rest comes just behind that frame, and a picture
// spoilt there is still told.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "help/dinamik_help.h"
#include "tests/support/temp_folder.h"
#include "ui/app/game_app.h"
#include "ui/app/game_folder.h"
#include "ui/app/game_window.h"
#include "ui/app/main_window.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/dialogs/victory_window.h"

namespace tg::ui {
namespace {

// The windows other than the splash and the main window that exist now.
int OtherWindowsBuilt() {
    int built = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        const bool other = dynamic_cast<GameWindow*>(top) || dynamic_cast<VictoryWindow*>(top) ||
                           dynamic_cast<OptionsDialog*>(top) || dynamic_cast<TDinamikHelp*>(top);
        built += other ? 1 : 0;
    }
    return built;
}

// What had happened when the main window's first paint came.
struct AtFirstPaint {
    std::vector<Picture> Decoded;
    int OtherWindows = 0;
    std::size_t Boxes = 0;
};

class StartUpPictures : public ::testing::Test, public QObject {
protected:
    void SetUp() override {
        ASSERT_TRUE(PrepareGameFolder(TG_SHIPPED_DIR, folder_).Problem.empty());
        std::filesystem::current_path(folder_);
        app_ = std::make_unique<GameApp>(folder_, [this](QWidget*, BoxKind, const QString& text, bool yesNo) {
            boxes_.push_back(text);
            return yesNo ? Answer::Yes : Answer::Ok;
        });
    }
    void TearDown() override {
        app_.reset();
        std::filesystem::current_path(home_);
    }

    // Every decode is counted as it begins, on whichever core; `spoilt`, if
    // any, comes out as damaged bytes do.
    void StartUp(std::optional<Picture> spoilt = std::nullopt) {
        app_->Pictures().SetDecoder([this, spoilt](Picture picture, qreal ratio) {
            {
                const std::scoped_lock lock(mutex_);
                decoded_.push_back(picture);
            }
            if (picture == spoilt) return DecodePicture(QByteArray("not a picture"), QStringLiteral("victory.jpg"));
            return LoadPictureAtRatio(picture, ratio);
        });
        app_->StartUp();
        app_->Main().installEventFilter(this);
        ASSERT_TRUE(QTest::qWaitFor([this] { return first_.has_value() && Decoded().size() >= 3; }, 60'000));
        // Past the menu's first frame, whatever else was queued behind it.
        QTest::qWait(0);
    }

    std::vector<Picture> Decoded() {
        const std::scoped_lock lock(mutex_);
        std::vector<Picture> sorted = decoded_;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !first_) first_ = AtFirstPaint{Decoded(), OtherWindowsBuilt(), boxes_.size()};
        return false;
    }

    const std::filesystem::path home_ = std::filesystem::current_path();
    const tg::test::TempFolder temp_{"startup-"};
    const std::filesystem::path folder_ = temp_.Path();
    std::unique_ptr<GameApp> app_;
    std::vector<QString> boxes_;
    std::optional<AtFirstPaint> first_;
    std::mutex mutex_;
    std::vector<Picture> decoded_;
};

TEST_F(StartUpPictures, BeforeTheMenusFirstFrameOnlyTheSplashAndTheMenuAreDecoded) {
    StartUp();
    ASSERT_TRUE(first_);
    EXPECT_EQ(first_->Decoded, (std::vector<Picture>{Picture::Menu, Picture::Splash}));
    EXPECT_EQ(first_->OtherWindows, 0);
    // Behind the frame: the other windows, and of their pictures only the one a window holds from the start.
    EXPECT_EQ(OtherWindowsBuilt(), 4);
    EXPECT_EQ(Decoded(), (std::vector<Picture>{Picture::Menu, Picture::Splash, Picture::Victory}));
    EXPECT_TRUE(app_->Main().isVisible());
    EXPECT_FALSE(app_->Game().isVisible());
    EXPECT_FALSE(app_->Help().isVisible());
    EXPECT_EQ(app_->State().MenuState, MainMenu);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(StartUpPictures, APictureSpoiltBehindTheFirstFrameIsStillTold) {
    StartUp(Picture::Victory);
    ASSERT_TRUE(first_);
    EXPECT_EQ(first_->Boxes, 0U);
    const QString told = DecodePicture(QByteArray("not a picture"), QStringLiteral("victory.jpg")).Error;
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(std::count(boxes_.begin(), boxes_.end(), told), 1) << boxes_.size();
    // The window still has a picture to draw: a plain field in its place.
    EXPECT_FALSE(app_->Victory().PictureWidget() == nullptr);
}

}  // namespace
}  // namespace tg::ui
