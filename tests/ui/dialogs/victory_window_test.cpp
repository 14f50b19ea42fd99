/*
 * Follows the victory window from its look to its end: a click on the picture shows the incidents,
 * writes the record file, shows a notice and closes the window. The fixture replaces the message
 * function with one that records each box and replies from a queue, so a test can stop the
 * sequence at a chosen step and look at the folder. Its window, city and temporary folder are
 * shared by the helpers, which work out file names from the current city name and a score. Tests
 * show the window before clicking, except for the modal one, which arms WhenModal and lets
 * ShowModal do it.
 */
#include "ui/dialogs/victory_window.h"

#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "storage/cp1251_codec.h"
#include "storage/record_file.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/dialogs/modal_driver.h"
#include "tests/ui/dialogs/qstring_printer.h"
#include "look/fonts_and_colours.h"

namespace tg::ui {
namespace {

using testing::WhenModal;

// Decodes the CP1251 file to UTF-8, so lines compare directly with the literals here, and splits
// it at "\r\n". Empty lines are kept, which holds the line indices steady; text after the last
// "\r\n" is dropped.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = DecodeCp1251(bytes.str());
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
        lines.push_back(text.substr(from, at - from));
        from = at + 2;
    }
    return lines;
}

struct Box {
    BoxKind Kind;
    QString Text;
    bool YesNo;
};

// Each test gets its own folder, city and window, so a record left by one cannot count as another
// game's file in the next.
class VictoryWindowTest : public ::testing::Test {
protected:
    VictoryWindowTest() {
        city.CityName = "Иван-град";
        city.Stage = 3;
        // The tally's values all differ from one another, so a field written in another's place
        // shows up in the text.
        city.Tally = TTally{.TotalPopulation = 90000, .TotalScience = 400, .TotalCulture = 300, .TotalSport = 200,
                            .TotalMedicine = 100, .CrimeMonths = 12, .NobelCount = 2, .OlympicCount = 3,
                            .EpidemicCount = 1, .TerrorCount = 4, .EscapeCount = 5};
        city.Chronicle = TChronicle{.PlayMinutes = 95, .SaveCount = 3, .Stage1Year = 1930, .Stage2Year = 1970,
                                    .Stage3Year = 2010};
        QImage picture(580, 200, QImage::Format_RGB32);
        picture.fill(QColor(20, 40, 90));
        window = std::make_unique<VictoryWindow>(city, rng, dir.Path(), picture);
        window->SetMessageFunction([this](QWidget* parent, BoxKind kind, const QString& text, bool yesNo) {
            // Each box must have the victory window as its parent, so that it belongs to the
            // window and stands over it.
            EXPECT_EQ(parent, window.get());
            boxes.push_back({kind, text, yesNo});
            // With nothing queued the answer is Ok, which carries the sequence through to its end.
            // Tests queue answers only where they want something else.
            if (answers.empty()) return Answer::Ok;
            const Answer answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }

    // Takes the name from the same function as the window does: "Иван-град" with 1234 gives
    // "Иван-град1234.txt".
    std::filesystem::path RecordFile(std::int32_t score) const {
        return dir.Path() / RecordFileName(city.CityName, score);
    }
    // The point (40, 30) is clear of the score label, which starts at (232, 104) and does not
    // answer clicks.
    void ClickPicture(Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(window->PictureWidget(), button, {}, QPoint(40, 30));
    }

    const tg::test::TempFolder dir;
    TSity city;
    // A constant source in place of chance, so what is drawn from it is the same on every run.
    Generator rng{[] { return 4242u; }};
    // Declared after city, rng and dir, so it is destroyed before them. Keep this order.
    std::unique_ptr<VictoryWindow> window;
    std::vector<Box> boxes;
    std::deque<Answer> answers;
};

TEST_F(VictoryWindowTest, WindowLooksAsDesigned) {
    EXPECT_EQ(window->size(), QSize(580, 200));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Типа победа"));
    EXPECT_EQ(window->PictureWidget()->geometry(), QRect(0, 0, 580, 200));

    QLabel* label = window->ScoreLabel();
    EXPECT_EQ(label->pos(), QPoint(232, 104));
    EXPECT_EQ(label->text(), QStringLiteral("0000"));
    EXPECT_EQ(label->font().pixelSize(), 19);
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->font().families(), NarrowFamilies());  // the narrow face, resolved
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 255, 255));
    // Without a filled background the picture shows through around the digits.
    EXPECT_FALSE(label->autoFillBackground());
    EXPECT_TRUE(window->PictureWidget()->geometry().contains(label->geometry()));
}

TEST_F(VictoryWindowTest, ScoreIsWrittenInDecimal) {
    for (const auto& [score, text] : std::vector<std::pair<std::int32_t, QString>>{
             {1234, "1234"}, {-57, "-57"}, {0, "0"}, {987654, "987654"}}) {
        window->SetScore(score);
        EXPECT_EQ(window->ScoreLabel()->text(), text);
        EXPECT_EQ(window->ScoreLabel()->pos(), QPoint(232, 104));
        // The label must widen with its text: "987654" needs more room than the opening "0000" and
        // would otherwise be cut off.
        EXPECT_GE(window->ScoreLabel()->width(), window->ScoreLabel()->fontMetrics().horizontalAdvance(text));
    }
}

TEST_F(VictoryWindowTest, AClickShowsBothMessagesWritesTheFileAndCloses) {
    window->SetScore(1234);
    window->show();
    // Connected before the click, since a spy counts only the signals sent after it is made.
    QSignalSpy finished(window.get(), &QDialog::finished);
    ClickPicture();

    // ASSERT rather than EXPECT, because the lines below index into boxes and would read past its
    // end.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].Kind, BoxKind::Warning);
    EXPECT_FALSE(boxes[0].YesNo);
    EXPECT_EQ(boxes[0].Text, QString::fromStdString(IncidentsMessage(city.Tally)));
    EXPECT_TRUE(boxes[0].Text.startsWith("Знайте, что у вас случилось: Нобелевская премия: 2; "));
    EXPECT_EQ(boxes[1].Kind, BoxKind::Warning);
    EXPECT_FALSE(boxes[1].YesNo);
    EXPECT_EQ(boxes[1].Text, QString::fromStdString(RecordFileReadyMessage("Иван-град1234.txt")));

    const std::vector<std::string> lines = ReadLines(RecordFile(1234));
    ASSERT_EQ(lines.size(), 54u);
    // Indices count from 0: 17 is the city name, 18 the score, 19 the total population and 30 the
    // minutes played.
    EXPECT_EQ(lines[17], "Иван-град");
    EXPECT_EQ(lines[18], "1234");
    EXPECT_EQ(lines[19], "90000");
    EXPECT_EQ(lines[30], "95");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(VictoryWindowTest, ANegativeScoreNamesTheFileWithItsSign) {
    window->SetScore(-50);
    window->show();
    ClickPicture(Qt::RightButton);  // any button will do
    ASSERT_EQ(boxes.size(), 2u);
    // The minus sign is the number's own, not a separator: -50 after the name gives
    // "Иван-град-50.txt".
    EXPECT_EQ(boxes[1].Text, QString::fromStdString(RecordFileReadyMessage("Иван-град-50.txt")));
    const std::vector<std::string> lines = ReadLines(RecordFile(-50));
    ASSERT_EQ(lines.size(), 54u);
    EXPECT_EQ(lines[18], "-50");
}

TEST_F(VictoryWindowTest, ClosingAMessageByItsCloseBoxKeepsTheWindow) {
    window->SetScore(1234);
    window->show();
    QSignalSpy finished(window.get(), &QDialog::finished);

    // Closing the first box stops the sequence before the write, so there is one box and no file.
    answers = {Answer::Closed};
    ClickPicture();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(RecordFile(1234)));
    // Ok passes the incidents and Closed then answers the notice. Boxes are not cleared between
    // clicks, so the count goes from 1 to 3.
    answers = {Answer::Ok, Answer::Closed};
    ClickPicture();  // starts again with the incidents
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1].Text, boxes[0].Text);
    // The notice comes after the file is written, so the file is there.
    EXPECT_TRUE(std::filesystem::exists(RecordFile(1234)));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(finished.count(), 0);

    // The queue is empty now, so both boxes get Ok: two more make 5, and this time the window
    // finishes. The file from the second click is this game's own and does not stand in the way.
    ClickPicture();
    EXPECT_EQ(boxes.size(), 5u);
    EXPECT_TRUE(std::filesystem::exists(RecordFile(1234)));
    EXPECT_EQ(finished.count(), 1);
}

// Another game's record under the same name (a game of the same city and
// score) is kept with its journal before the new one is written, and the
// notice says where.
TEST_F(VictoryWindowTest, AnotherGamesRecordIsKeptAndNamedInTheNotice) {
    TTally other = city.Tally;
    // One more inhabitant is enough to make the record another game's, while the city name and
    // score, and so the file name, stay the same.
    other.TotalPopulation += 1;
    const std::string earlier = BuildRecordFile(city.Chronicle, other, city.CityName, 1234, city.Stage, rng);
    // The stream is a temporary and is closed at the end of the statement, so the earlier record
    // is complete on the disk before the click.
    std::ofstream(RecordFile(1234), std::ios::binary) << earlier;
    const std::filesystem::path folder = dir.Path();
    std::ofstream(folder / "Иван-град1234.tgj", std::ios::binary) << "the other game's journal";
    window->SetScore(1234);
    window->show();
    ClickPicture();

    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].Kind, BoxKind::Warning);
    EXPECT_TRUE(boxes[1].Text.startsWith(QStringLiteral(
        "Успешно сгенерирован файл \"Иван-град1234.txt\"! Файл другой игры с тем же именем сохранён как "
        "\"Иван-град1234.1.txt\", а её журнал — как \"Иван-град1234.1.tgj\". Вы можете отправить свой рекорд")))
        << boxes[1].Text.toStdString();
    std::ifstream kept(folder / "Иван-град1234.1.txt", std::ios::binary);
    // The kept copy must match the earlier record byte for byte: it is moved aside, not written
    // anew.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), earlier);
    EXPECT_TRUE(std::filesystem::exists(folder / "Иван-град1234.1.tgj"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Иван-град1234.tgj")) << "the new journal is the game's to write";
    // 90000 is this game's total; the other game's record has 90001, so this tells which of the
    // two now has the plain name.
    EXPECT_EQ(ReadLines(RecordFile(1234)).at(19), "90000");

    // A second click writes the same game again: it is replaced, nothing more kept.
    boxes.clear();
    // The first click closed the window, so it has to be shown again.
    window->show();
    ClickPicture();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].Text, QString::fromStdString(RecordFileReadyMessage("Иван-град1234.txt")));
    EXPECT_FALSE(std::filesystem::exists(folder / "Иван-град1234.2.txt"));
}

// The notice of success is shown only once the file is on the disk.
TEST_F(VictoryWindowTest, TheFileIsWrittenBeforeTheNotice) {
    window->SetScore(1234);
    window->show();
    bool writtenAtNotice = false;
    // Replaces the fixture's function for this test, to look at the disk at the very moment the
    // second box is asked for.
    window->SetMessageFunction([&](QWidget*, BoxKind kind, const QString& text, bool yesNo) {
        boxes.push_back({kind, text, yesNo});
        if (boxes.size() == 2) writtenAtNotice = std::filesystem::exists(RecordFile(1234));
        return Answer::Ok;
    });
    ClickPicture();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(writtenAtNotice);
}

// A file that cannot be made is told with its reason, never as a success;
// the window then closes as usual. The folder is missing, or the file's name
// is taken by a folder.
TEST_F(VictoryWindowTest, AFailedWriteIsReportedNotCalledASuccess) {
    const std::filesystem::path root = dir.Path();
    // A folder with the record's name makes the write fail in root itself, while in "missing" it
    // fails because the parent folder is not there.
    std::filesystem::create_directory(root / RecordFileName(city.CityName, 1234));
    for (const std::filesystem::path& folder : {root / "missing", root}) {
        boxes.clear();
        // A window of its own for each pass, since the folder is fixed when it is built. It is
        // given no picture and must still take the click.
        VictoryWindow failing(city, rng, folder);
        failing.SetMessageFunction([this](QWidget*, BoxKind kind, const QString& text, bool yesNo) {
            boxes.push_back({kind, text, yesNo});
            return Answer::Ok;
        });
        failing.SetScore(1234);
        failing.show();
        QSignalSpy finished(&failing, &QDialog::finished);
        QTest::mouseClick(failing.PictureWidget(), Qt::LeftButton, {}, QPoint(40, 30));
        ASSERT_EQ(boxes.size(), 2u) << folder;
        EXPECT_EQ(boxes[1].Kind, BoxKind::Error);
        EXPECT_TRUE(boxes[1].Text.startsWith(QStringLiteral("Не удалось записать файл \"Иван-град1234.txt\": ")))
            << boxes[1].Text.toStdString();
        // Longer than the fixed opening alone, so some reason follows the colon. Its wording
        // depends on the system and is not compared.
        EXPECT_GT(boxes[1].Text.size(), QStringLiteral("Не удалось записать файл \"Иван-град1234.txt\": ").size());
        EXPECT_FALSE(boxes[1].Text.contains(QStringLiteral("Успешно")));
        EXPECT_FALSE(failing.isVisible());
        EXPECT_EQ(finished.count(), 1);
    }
}

// Enter and Space are the click for a player without a mouse; Esc still
// does nothing.
TEST_F(VictoryWindowTest, EnterOrSpaceIsTheClick) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        boxes.clear();
        // Removes the file of the previous key, so each key has to write it again. The spy is made
        // anew in each pass for the same reason, to count to 1 every time.
        std::filesystem::remove(RecordFile(1234));
        window->SetScore(1234);
        window->show();
        QSignalSpy finished(window.get(), &QDialog::finished);
        QTest::keyClick(window.get(), key);
        EXPECT_EQ(boxes.size(), 2u) << key;
        EXPECT_TRUE(std::filesystem::exists(RecordFile(1234))) << key;
        EXPECT_EQ(finished.count(), 1) << key;
    }
}

TEST_F(VictoryWindowTest, TheScoreLabelHasNoHandler) {
    window->show();
    // Qt passes a mouse press that a widget ignores on to its parent, so this also checks that a
    // click on the digits does not end up as a click on the picture.
    QTest::mouseClick(window->ScoreLabel(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(VictoryWindowTest, EscDoesNotCloseButAnyOtherClosingFinishes) {
    window->show();
    QSignalSpy finished(window.get(), &QDialog::finished);
    // A plain QDialog rejects itself on Esc. Here the key must have no effect, so the record is
    // not lost by a stray press.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(finished.count(), 0);
    window->close();  // the system's close key
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(finished.count(), 1);
    // Closing the window this way skips the messages; finished still comes, so whoever waits for
    // it goes on.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(VictoryWindowTest, ShownModallyUntilTheClickEndsIt) {
    window->SetScore(777);
    QSignalSpy finished(window.get(), &QDialog::finished);
    bool wasModal = false;
    QPoint offCentre(-1, -1);
    WhenModal<VictoryWindow>([&](VictoryWindow* shown) {
        wasModal = shown->isModal();
        offCentre = shown->frameGeometry().center() - shown->screen()->availableGeometry().center();
        // Near the bottom right corner of the 580 by 200 picture, so the far end answers as well
        // as the corner the other tests click.
        QTest::mouseClick(shown->PictureWidget(), Qt::LeftButton, {}, QPoint(500, 180));
    });
    // Blocks until the click in the callback has run the whole sequence. The recorded message
    // function opens no boxes of its own, so the victory window is the only modal one.
    window->ShowModal();
    EXPECT_TRUE(wasModal);
    EXPECT_LE(offCentre.manhattanLength(), 2);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(RecordFile(777)));
    EXPECT_EQ(finished.count(), 1);
}

}  // namespace
}  // namespace tg::ui
