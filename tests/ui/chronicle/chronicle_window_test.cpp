// The chronicle window over a whole played game, offscreen.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include <memory>

#include "tests/support/temp_folder.h"
#include "tests/ui/chronicle/whole_game.h"
#include "ui/chronicle/chronicle_painter.h"
#include "ui/chronicle/chronicle_window.h"

namespace tg::ui {
namespace {

namespace L = chronicle_layout;

// Played once, on the first call, and then shared by the tests as const. They lean on what seed 62
// brings, such as a Nobel prize and a chart running from 1900 to 2025, so another seed may break
// them.
const ChronicleHistory& Game() {
    static const ChronicleHistory history = test::PlayWholeGame(62);
    return history;
}

// Opens a fresh window over the shared game for each test, with message boxes and the file dialog
// replaced by functions. The window is declared last so that it is destroyed first, while the
// members those functions use through this still exist.
struct ChronicleWindowTest : ::testing::Test {
    struct Box {
        BoxKind Kind;
        QString Text;
    };
    std::vector<Box> boxes;
    QString chosenPath;
    std::unique_ptr<ChronicleWindow> window;

    void SetUp() override {
        window = std::make_unique<ChronicleWindow>(Game());
        // Records the box and answers at once; a real modal box would wait for a person and hang
        // the test.
        window->SetMessageFunction([this](QWidget*, BoxKind kind, const QString& text, bool) {
            boxes.push_back({kind, text});
            return Answer::Ok;
        });
        // chosenPath is read when the dialog would open, so a test can set it after SetUp. Left
        // empty, it stands for a cancelled dialog.
        window->SetFileChooser([this](QWidget*, const QString&, const QString&, const QString&) { return chosenPath; });
        window->show();
        window->FlushRepaint();
    }

    QPoint At(double x, double y) const { return QPointF(x, y).toPoint(); }
    // Months are counted from January 1900, so 1910 gives 120 + 6 = 126. Aiming at the middle of
    // the year keeps rounding to whole pixels from landing in the year next to it.
    int YearX(int year) { return static_cast<int>(window->View().X((std::int64_t{year} - 1900) * 12 + 6)); }
    // Presses a painted button as a click does and lets its animation run out.
    void Press(ChronicleButton b) {
        const TGameBut& button = window->Buttons().Buttons[b];
        const QPoint centre(button.Left + button.Width / 2, button.Top + button.Height / 2);
        QTest::mouseMove(window.get(), centre);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre);
        window->FlushRepaint();
    }
};

// Pixels of the series' own colour on the plot of the saved picture.
int CurvePixels(const QImage& picture, ChronicleSeries s) {
    const QColor colour = SeriesColour(s);
    int count = 0;
    for (int y = L::Plot.top(); y <= L::Plot.bottom(); ++y)
        for (int x = L::Plot.left(); x <= L::Plot.right(); ++x)
            if (picture.pixelColor(x, y) == colour) ++count;
    return count;
}

TEST_F(ChronicleWindowTest, ClickingASeriesToggleHidesAndShowsItsCurve) {
    ChronicleView& view = window->View();
    // With the other series hidden, no other curve can cover the one being counted, and the later
    // zero speaks for the toggle alone.
    for (std::size_t i = 0; i < ChronicleSeriesCount; ++i) view.SetShown(static_cast<ChronicleSeries>(i), false);
    view.SetShown(ChronicleSeries::Treasury, true);
    EXPECT_GT(CurvePixels(window->ChartPicture(), ChronicleSeries::Treasury), 100);
    const QPoint toggle = ChronicleView::ToggleRect(ChronicleSeries::Treasury).center();
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, toggle);
    EXPECT_FALSE(view.Shown(ChronicleSeries::Treasury));
    EXPECT_EQ(CurvePixels(window->ChartPicture(), ChronicleSeries::Treasury), 0);
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, toggle);
    EXPECT_TRUE(view.Shown(ChronicleSeries::Treasury));
}

TEST_F(ChronicleWindowTest, TheMarkUnderThePointerTellsItsMessage) {
    const ChronicleView& view = window->View();
    const ChronicleMark* nobel = nullptr;
    // There is no break, so with several such marks the last one is used. Only a mark's first
    // event is looked at, and that is also the one whose date the message must start with.
    for (const ChronicleMark& m : view.Marks())
        if (m.Events.front()->Kind == ChronicleEventKind::Nobel) nobel = &m;
    ASSERT_NE(nobel, nullptr);
    const QString before = window->MessageText();
    // Slightly off the centre, to show that a mark answers over an area and not at one exact
    // pixel.
    QTest::mouseMove(window.get(), At(nobel->Centre.x() + 2, nobel->Centre.y() + 1));
    const QString told = window->MessageText();
    EXPECT_TRUE(told.startsWith(MonthYearText(nobel->Events.front()->Year, nobel->Events.front()->Month) +
                                QStringLiteral(" — Нобелевская премия")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("получил Нобелевскую премию"))) << told.toStdString();
    // Off the lanes the note comes back.
    QTest::mouseMove(window.get(), QPoint(L::Plot.left() + 5, L::Plot.top() + 5));
    EXPECT_EQ(window->MessageText(), before);
    EXPECT_NE(before, told);
}

TEST_F(ChronicleWindowTest, DraggingOverTheChartZoomsToThoseYearsAndTheButtonGoesBack) {
    ChronicleView& view = window->View();
    EXPECT_EQ(view.FirstYear(), 1900);
    EXPECT_EQ(view.LastYear(), 2025);
    const int y = L::Plot.center().y();
    // Both end years belong to the selection: pressing in 1910 and letting go in 1919 leaves ten
    // years.
    QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(YearX(1910), y));
    QTest::mouseMove(window.get(), QPoint(YearX(1919), y));
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(YearX(1919), y));
    EXPECT_EQ(view.FirstYear(), 1910);
    EXPECT_EQ(view.LastYear(), 1919);
    EXPECT_TRUE(view.Zoomed());
    for (const ChronicleMark& m : view.Marks()) {
        // Ordinals count months from January 1900, so 1910 to 1919 is 120 to 239 and 240 is
        // already January 1920.
        EXPECT_GE(m.Ordinal, 10 * 12);
        EXPECT_LT(m.Ordinal, 20 * 12);
    }
    QTest::keyClick(window.get(), Qt::Key_Plus);
    // Plus halves the ten years shown to five, and Minus doubles them back to ten.
    EXPECT_EQ(view.LastYear() - view.FirstYear() + 1, 5);
    QTest::keyClick(window.get(), Qt::Key_Minus);
    EXPECT_EQ(view.LastYear() - view.FirstYear() + 1, 10);
    Press(ChronicleWhole);
    EXPECT_FALSE(view.Zoomed());
    EXPECT_EQ(view.FirstYear(), 1900);
}

TEST_F(ChronicleWindowTest, ThePictureAndTheTableAreWrittenWhereThePlayerChose) {
    const test::TempFolder dir;
    chosenPath = QString::fromStdString((dir / "летопись").string());  // the suffix is added
    ASSERT_TRUE(window->SavePicture());
    const QImage saved(chosenPath + QStringLiteral(".png"));
    EXPECT_EQ(saved.size(), QSize(L::Picture.width(), L::Picture.height()));
    EXPECT_TRUE(window->MessageText().contains(QStringLiteral("Рисунок летописи сохранён")));
    ASSERT_TRUE(window->SaveTable());
    QFile table(chosenPath + QStringLiteral(".csv"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    // Opened without text mode, so line ends are not translated and the file is compared with the
    // CSV byte for byte.
    EXPECT_EQ(table.readAll().toStdString(), ChronicleCsv(Game()));
    // A successful save is told in the message line only; boxes are kept for failures.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ChronicleWindowTest, AFailedWriteIsToldInAnErrorBox) {
    struct Case {
        // A pointer to member lets one loop run both saves, which share the same contract: false
        // and a single error box when the file can't be written.
        bool (ChronicleWindow::*Save)();
        const char* Start;
    };
    const Case cases[] = {{&ChronicleWindow::SavePicture, "Не удалось сохранить рисунок «x.png»: "},
                          {&ChronicleWindow::SaveTable, "Не удалось сохранить таблицу «x.csv»: "}};
    const test::TempFolder dir;
    // The folder in this path is never made, so opening the file fails. The message is expected to
    // name just the file, with its suffix, and not the whole path.
    chosenPath = QString::fromStdString((dir / "нет такой папки/x").string());
    for (const Case& c : cases) {
        boxes.clear();
        // unique_ptr has no ->* operator, so the window is dereferenced first.
        EXPECT_FALSE(((*window).*c.Save)()) << c.Start;
        ASSERT_EQ(boxes.size(), 1u) << c.Start;
        EXPECT_EQ(boxes[0].Kind, BoxKind::Error);
        EXPECT_TRUE(boxes[0].Text.startsWith(QString::fromUtf8(c.Start))) << boxes[0].Text.toStdString();
        EXPECT_GT(boxes[0].Text.size(), QString::fromUtf8(c.Start).size() + 3);  // the reason follows
    }
    chosenPath.clear();  // a cancelled dialog writes nothing and tells nothing
    boxes.clear();
    EXPECT_FALSE(window->SavePicture());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ChronicleWindowTest, TheKeyboardTogglesSeriesWalksTheEventsAndCloses) {
    ChronicleView& view = window->View();
    window->activateWindow();
    // hasFocus is true only in an active window, so the focus checks below would fail without this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 60'000));  // however busy the machine
    QWidget& population = window->ToggleStandIn(ChronicleSeries::Population);
    population.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(view.Shown(ChronicleSeries::Population));
    QTest::keyClick(&population, Qt::Key_Space);
    EXPECT_FALSE(view.Shown(ChronicleSeries::Population));
    // Down moves the focus to the next toggle and switches nothing; Space is the key that
    // switches.
    QTest::keyClick(&population, Qt::Key_Down);
    EXPECT_TRUE(window->ToggleStandIn(ChronicleSeries::Urban).hasFocus());

    QWidget& chart = window->ChartStandIn();
    chart.setFocus(Qt::TabFocusReason);
    // With no event chosen yet, the first Right goes to the earliest event.
    QTest::keyClick(&chart, Qt::Key_Right);
    const ChronicleEvent& first = Game().Events().front();
    EXPECT_TRUE(window->MessageText().startsWith(MonthYearText(first.Year, first.Month)))
        << window->MessageText().toStdString();
    // An event's text may run over several lines, while the message line shows it with spaces in
    // their place.
    EXPECT_TRUE(window->MessageText().contains(QString::fromStdString(first.Text).replace('\n', ' ')));

    QTest::keyClick(&chart, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

// A game not a month old: nothing to draw, and the window says so.
TEST(ChronicleWindowEmpty, AGameWithoutMonthsSaysItsChronicleIsEmpty) {
    ChronicleHistory history;
    history.Start(TSity{});
    ChronicleWindow window(history);
    window.show();
    window.FlushRepaint();
    EXPECT_TRUE(window.MessageText().contains(QStringLiteral("пуста"))) << window.MessageText().toStdString();
    // Pointing, walking the events and zooming would each need a month or an event to act on. With
    // none, they must leave both the cursor and the told mark unset.
    QTest::mouseMove(&window, L::Plot.center());
    QTest::keyClick(&window.ChartStandIn(), Qt::Key_Right);
    QTest::keyClick(&window, Qt::Key_Plus);
    window.FlushRepaint();
    EXPECT_FALSE(window.View().CursorMonth.has_value());
    EXPECT_FALSE(window.View().ToldMark().has_value());
    // Even an empty chronicle gives a picture of the full size.
    EXPECT_EQ(window.ChartPicture().size(), QSize(L::Picture.width(), L::Picture.height()));
}

TEST(ChronicleKey, LOrTheKeyInItsPlace) {
    EXPECT_TRUE(IsChronicleKey(Qt::Key_L, 0));
    EXPECT_TRUE(IsChronicleKey(0x414, 46));  // Д on a Russian layout
    // A Latin letter other than L is taken at its word even in L's place. The next line is the
    // reverse case: the right Russian letter with another key's code is refused too.
    EXPECT_FALSE(IsChronicleKey(Qt::Key_N, 46));
    EXPECT_FALSE(IsChronicleKey(0x414, 57));
}

}  // namespace
}  // namespace tg::ui
