// F1 opens the manual from every window of the game, and says so when it
// cannot.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTest>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "help/dinamik_help.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/dialogs/modal_driver.h"
#include "ui/app/game_app.h"
#include "ui/app/game_folder.h"
#include "ui/app/game_window.h"
#include "ui/app/main_window.h"
#include "ui/app/manual_opener.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/dialogs/victory_window.h"

namespace tg::ui {
namespace {

namespace fs = std::filesystem;

// Drives ManualKey as an event filter on the whole application, with both of its outside effects
// replaced by callbacks that record into Opened and Boxes. No browser or message box is needed,
// and a test reads the two lists after sending the key.
class ManualKeyTest : public ::testing::Test {
protected:
    // Both folders start without a manual, so a test decides with PutManual which of them has one.
    void SetUp() override {
        fs::create_directories(root_ / "folder");
        fs::create_directories(root_ / "shipped");
    }
    // The filter comes off qApp while the ManualKey still exists. Qt ignores the request if a test
    // has already removed it.
    void TearDown() override {
        if (key_) qApp->removeEventFilter(key_.get());
    }
    // Replaces key_, so an earlier filter has to be off qApp first when a test installs more than
    // once. The order of the two folders is the search order the tests rely on.
    void Install(bool browserStarts = true) {
        key_ = std::make_unique<ManualKey>(
            std::vector<fs::path>{root_ / "folder", root_ / "shipped"},
            [this](QWidget*, BoxKind kind, const QString& text, bool) {
                Boxes.push_back(text);
                EXPECT_EQ(kind, BoxKind::Error);
                return Answer::Ok;
            },
            [this, browserStarts](const QUrl& url) {
                // Recorded before the answer is given, so a browser that refuses to start still
                // leaves its URL in Opened.
                Opened.push_back(url);
                return browserStarts;
            });
        qApp->installEventFilter(key_.get());
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // key is sent.
    void PutManual(const fs::path& folder) { std::ofstream(folder / "Help.html") << "<html></html>"; }
    QUrl Page(const fs::path& folder) const { return QUrl::fromLocalFile(QString::fromStdString((folder / "Help.html").string())); }

    // Must stay declared before root_, which is initialised from it.
    const test::TempFolder temp_{"manual-"};
    const fs::path root_ = temp_.Path();
    std::unique_ptr<ManualKey> key_;
    std::vector<QUrl> Opened;
    std::vector<QString> Boxes;
};

TEST_F(ManualKeyTest, F1InAnyKindOfWidgetOpensTheGameFoldersManual) {
    // With a manual in both folders, the expected page also shows that the first folder wins.
    PutManual(root_ / "folder");
    PutManual(root_ / "shipped");
    Install();
    QWidget plain;
    QLineEdit line;
    QSpinBox spin;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), QStringLiteral("Текст"));
    QFileDialog files;
    files.setOption(QFileDialog::DontUseNativeDialog);
    for (QWidget* w : std::initializer_list<QWidget*>{&plain, &line, &spin, &box, &files}) {
        SCOPED_TRACE(w->metaObject()->className());
        Opened.clear();
        QTest::keyClick(w, Qt::Key_F1);
        ASSERT_EQ(Opened.size(), 1u);
        EXPECT_EQ(Opened[0], Page(root_ / "folder"));
    }
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(ManualKeyTest, F1InsideAModalBoxOpensIt) {
    PutManual(root_ / "folder");
    Install();
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Тихоград"), QStringLiteral("Текст"), QMessageBox::Ok);
    // Set up before exec(), which blocks until the box closes; accept() is what lets the test go
    // on.
    testing::WhenModal<QMessageBox>([](QMessageBox* shown) {
        QTest::keyClick(shown, Qt::Key_F1);
        shown->accept();
    });
    box.exec();
    EXPECT_EQ(Opened.size(), 1u);
}

TEST_F(ManualKeyTest, F1InEveryWindowOfTheGame) {
    fs::path folder = root_ / "game";
    ASSERT_TRUE(PrepareGameFolder(TG_SHIPPED_DIR, folder).Problem.empty());
    ASSERT_TRUE(fs::exists(folder / "Help.html"));
    const fs::path home = fs::current_path();
    // The game runs with its own folder as the working directory; the old one is restored only
    // after the block has destroyed the GameApp.
    fs::current_path(folder);
    {
        // The game's own boxes are answered here and not recorded, so Boxes holds only what the
        // manual key says.
        GameApp game(folder, [](QWidget*, BoxKind, const QString&, bool yesNo) { return yesNo ? Answer::No : Answer::Ok; });
        game.StartUp();
        key_ = std::make_unique<ManualKey>(
            std::vector<fs::path>{folder},
            [this](QWidget*, BoxKind, const QString& text, bool) {
                Boxes.push_back(text);
                return Answer::Ok;
            },
            [this](const QUrl& url) {
                Opened.push_back(url);
                return true;
            });
        qApp->installEventFilter(key_.get());
        for (QWidget* w : std::initializer_list<QWidget*>{&game.Main(), &game.Game(), &game.Help(), &game.Victory(),
                                                           &game.Options()}) {
            SCOPED_TRACE(w->metaObject()->className());
            Opened.clear();
            QTest::keyClick(w, Qt::Key_F1);
            ASSERT_EQ(Opened.size(), 1u);
            EXPECT_EQ(Opened[0], Page(folder));
        }
        qApp->removeEventFilter(key_.get());
    }
    fs::current_path(home);
    EXPECT_TRUE(Boxes.empty());
}

// Where the manual comes from, and what the player reads when it cannot open.
TEST_F(ManualKeyTest, TheManualIsLookedForInTurnAndAFailureIsTold) {
    struct Case {
        bool InFolder, InShipped, BrowserStarts;
        const char* OpensFrom;  // "folder", "shipped" or ""
        const char* Told;       // the start of the box's text, or ""
    };
    // The third case finds no file, so nothing is opened and one box appears. The fourth hands
    // over a URL, is refused, and shows a box too. Their texts part right after the shared words,
    // at a colon or a space, so neither prefix matches the other's message.
    const Case cases[] = {
        {true, true, true, "folder", ""},
        {false, true, true, "shipped", ""},
        {false, false, true, "", "Не удалось открыть руководство: нет файла "},
        {true, false, false, "folder", "Не удалось открыть руководство "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.OpensFrom) + c.Told);
        // Clears what the previous case left; removing a file that is not there is no error.
        fs::remove(root_ / "folder" / "Help.html");
        fs::remove(root_ / "shipped" / "Help.html");
        if (c.InFolder) PutManual(root_ / "folder");
        if (c.InShipped) PutManual(root_ / "shipped");
        Install(c.BrowserStarts);
        Opened.clear();
        Boxes.clear();
        QWidget w;
        QTest::keyClick(&w, Qt::Key_F1);
        qApp->removeEventFilter(key_.get());
        const std::string from = c.OpensFrom;
        ASSERT_EQ(Opened.size(), from.empty() ? 0u : 1u);
        if (!from.empty()) {
            EXPECT_EQ(Opened[0], Page(root_ / from));
        }
        // The first character of an empty text is zero, so a case with no text expects no box.
        ASSERT_EQ(Boxes.size(), *c.Told ? 1u : 0u);
        if (*c.Told) {
            EXPECT_TRUE(Boxes[0].startsWith(QString::fromUtf8(c.Told))) << Boxes[0].toStdString();
            EXPECT_TRUE(Boxes[0].contains(QStringLiteral("Help.html")));
        }
    }
}

TEST_F(ManualKeyTest, AHeldKeyOpensItOnceAndNoWindowSeesF1) {
    PutManual(root_ / "folder");
    Install();
    struct Seen : QWidget {
        int Keys = 0;
        void keyPressEvent(QKeyEvent*) override { ++Keys; }
        void keyReleaseEvent(QKeyEvent*) override { ++Keys; }
    } w;
    QTest::keyPress(&w, Qt::Key_F1);
    // Built by hand because the last argument marks it as an auto-repeat, as a held key sends.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&w, &repeat);
    QTest::keyRelease(&w, Qt::Key_F1);
    EXPECT_EQ(Opened.size(), 1u);
    EXPECT_EQ(w.Keys, 0);
    QTest::keyClick(&w, Qt::Key_N);  // other keys go on to the window
    // One press and one release of N; the three F1 events before it added nothing.
    EXPECT_EQ(w.Keys, 2);
}

}  // namespace
}  // namespace tg::ui
