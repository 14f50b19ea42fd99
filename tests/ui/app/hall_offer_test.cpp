// A whole game played to its end in the windows, with and without a hall of
// fame: the victory window's boxes as they always were when there is none,
// and with one (a stand-in on 127.0.0.1) the question, the sending and the
// answer, the files always left where they are.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressDialog>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#if TG_HALL_CHECK
#include "hall/check/submission_check.h"
#endif
#include "storage/record_file.h"
#include "tests/submit/answering_server.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/app/game_to_its_end.h"
#include "tests/ui/dialogs/modal_driver.h"
#include "ui/app/command_line.h"
#include "ui/app/game_app.h"
#include "ui/app/game_folder.h"
#include "ui/app/game_window.h"
#include "ui/app/main_window.h"
#include "ui/dialogs/hall_submission.h"
#include "ui/dialogs/victory_window.h"

namespace tg::ui {
namespace {

namespace fs = std::filesystem;
using tg::testing::AnsweringServer;

// A missing or empty file gives an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Throws instead of asserting because it returns a value; googletest reports the exception as a
// failure of the running test.
submit::HallAddress AddressOf(const std::string& text) {
    auto address = submit::ParseHallAddress(text);
    if (!address) throw std::runtime_error(text + ": " + address.Problem().Text);
    return *address;
}

// Plays a real GameApp in a temporary folder, with a callback that records each message box and
// answers it at once. A test sets the hall and HallAnswer first, then calls PlayToTheEnd and
// compares the boxes it returns. The paths and expected boxes depend on the final score and tally,
// so they are valid only after that call.
class HallOfferTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PrepareGameFolder(TG_SHIPPED_DIR, folder_).Problem.empty());
        UseHallClient(TG_HALL_MODULE);
        fs::current_path(folder_);
        app_ = std::make_unique<GameApp>(folder_, [this](QWidget*, BoxKind kind, const QString& text, bool yesNo) {
            boxes_.push_back({kind, text.toStdString(), yesNo});
            // HallAnswer is read when the question comes up, so a test can still change it after
            // SetUp. This check stands before the general rule, which would say Yes.
            if (text.toStdString().starts_with("Отправить рекорд")) return HallAnswer;
            return yesNo ? Answer::Yes : Answer::Ok;
        });
        app_->StartUp();
        // Seeded after StartUp, so draws made while starting cannot shift the game. The fixed seed
        // is what lets a test below know the score in advance.
        testing::SeedAsTheSimulatorDoes(*app_);
    }
    void TearDown() override {
        // The callback writes to boxes_, which is declared after app_ and so destroyed before it.
        // Ending the app here keeps boxes_ alive for anything it shows while closing.
        app_.reset();
        // Leaves the temporary folder before temp_ is destroyed along with the fixture.
        fs::current_path(home_);
    }

    // A new game played month by month until the victory window, clicked;
    // returns the boxes shown from the victory window on.
    std::vector<std::string> PlayToTheEnd() {
        std::size_t first = 0;
        // The count is taken while the victory window is up and not yet clicked, so boxes from the
        // months before are left out of the result.
        testing::PlayToTheEnd(*app_, QStringLiteral("Иван-град"), [&] { first = boxes_.size(); });
        EXPECT_TRUE(app_->Main().isVisible());
        // EXPECT and not ASSERT, because googletest's fatal checks can only be used in functions
        // that return void.
        EXPECT_EQ(app_->State().City.Year, 2025) << "the game did not finish";
        score_ = app_->Victory().ScoreLabel()->text().toInt();
        std::vector<std::string> texts;
        for (std::size_t i = first; i < boxes_.size(); ++i) texts.push_back(boxes_[i].Text);
        return texts;
    }
    fs::path RecordPath() const { return folder_ / RecordFileName("Иван-град", score_); }
    fs::path JournalPath() const { return folder_ / RecordJournalFileName("Иван-град", score_); }
    // The two boxes shown with or without a hall, in order: the incidents, then the record file's
    // name.
    std::vector<std::string> VictoryBoxes() const {
        return {IncidentsMessage(app_->State().City.Tally), RecordFileReadyMessage(RecordPath().filename().string())};
    }

    struct Box {
        BoxKind Kind;
        std::string Text;
        bool YesNo;
    };
    // Initialised when the fixture is constructed, before SetUp changes the working folder. The
    // order of the next two members matters as well: folder_ is taken from temp_.
    const fs::path home_ = fs::current_path();
    const test::TempFolder temp_{"hall-"};
    const fs::path folder_ = temp_.Path();
    std::unique_ptr<GameApp> app_;
    std::vector<Box> boxes_;
    Answer HallAnswer = Answer::Yes;
    std::int32_t score_ = 0;
};

TEST_F(HallOfferTest, WithoutAHallTheVictoryWindowIsAsItWas) {
    const std::vector<std::string> shown = PlayToTheEnd();
    EXPECT_EQ(shown, VictoryBoxes());
    EXPECT_TRUE(fs::exists(RecordPath()));
    EXPECT_TRUE(fs::exists(JournalPath()));
}

TEST_F(HallOfferTest, YesSendsBothFilesAndShowsThePlace) {
    AnsweringServer hall({201, R"({"id":5,"place":1,"address":"/game/5"})"});
    // The hall has to be set before the game ends, since the question follows the victory boxes.
    app_->SetHall(AddressOf(hall.Address()));
    const std::vector<std::string> shown = PlayToTheEnd();
    std::vector<std::string> expected = VictoryBoxes();
    expected.push_back("Отправить рекорд и журнал игры в Зал славы (" + hall.Address() + ")?");
    // The reply's fields appear in the text: place 1 becomes "1-е место", and "/game/5" is joined
    // to the hall's own address.
    expected.push_back("Рекорд принят в Зал славы: 1-е место. Страница партии: " + hall.Address() + "/game/5");
    EXPECT_EQ(shown, expected);
    // Four boxes end the game, so the last but one is the question and the last is the hall's
    // answer.
    EXPECT_TRUE(boxes_[boxes_.size() - 2].YesNo);
    EXPECT_EQ(boxes_.back().Kind, BoxKind::Plain);
    ASSERT_EQ(hall.Requests(), 1);
    // The files are read from disk after the sending, so this also shows that they were left in
    // place unchanged.
    EXPECT_EQ(hall.Files()["record"], ReadAll(RecordPath()));
    EXPECT_EQ(hall.Files()["journal"], ReadAll(JournalPath()));
    EXPECT_EQ(hall.Files()["journal"], app_->State().Journal.Bytes());  // the whole game, its end line too
#if TG_HALL_CHECK
    // What the window sends is what a hall proves.
    const hall::SubmissionVerdict verdict = hall::CheckSubmission(hall.Files()["record"], hall.Files()["journal"]);
    EXPECT_TRUE(verdict.Outcome) << verdict.Outcome.Text;
    EXPECT_EQ(verdict.Entry.Score, score_);
#endif
}

TEST_F(HallOfferTest, NoSendsNothing) {
    // The server would accept a record, so a request sent in spite of the No would be counted.
    AnsweringServer hall({201, R"({"id":5,"place":1,"address":"/game/5"})"});
    app_->SetHall(AddressOf(hall.Address()));
    HallAnswer = Answer::No;
    const std::vector<std::string> shown = PlayToTheEnd();
    // The two victory boxes and the question; nothing follows a No.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown.back().starts_with("Отправить рекорд и журнал игры в Зал славы"));
    EXPECT_EQ(hall.Requests(), 0);
    EXPECT_TRUE(fs::exists(RecordPath()));
}

TEST_F(HallOfferTest, AHallThatCannotBeReachedIsToldAndTheFilesStay) {
    const tg::testing::RefusingPort closed;
    // Port 0 would mean that no port was obtained, and the test could not run.
    ASSERT_NE(closed.Port(), 0);
    app_->SetHall(AddressOf(closed.Address()));
    const std::vector<std::string> shown = PlayToTheEnd();
    // The two victory boxes, the question and the error. The port is not fixed here, so the error
    // is compared by its beginning and its end.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_TRUE(shown.back().starts_with("Не удалось связаться с Залом славы (сервер http://127.0.0.1:"));
    EXPECT_TRUE(shown.back().ends_with("их можно отправить позже командой tikhograd-sim --submit."));
    EXPECT_EQ(boxes_.back().Kind, BoxKind::Error);
    EXPECT_EQ(ReadAll(JournalPath()), app_->State().Journal.Bytes());
    EXPECT_TRUE(fs::exists(RecordPath()));
}

// A record file that could not be written was told in its own box; there is
// nothing to send.
TEST_F(HallOfferTest, NoRecordFileNoOffer) {
    AnsweringServer hall({201, R"({"id":5,"place":1,"address":"/game/5"})"});
    app_->SetHall(AddressOf(hall.Address()));
    // A folder that already has the record's name makes the write of that file fail.
    fs::create_directory(folder_ / RecordFileName("Иван-град", 204));  // where this game's record file goes
    const std::vector<std::string> shown = PlayToTheEnd();
    // The blocking folder was named for a score of 204. With another score it would stand in
    // nobody's way, so the checks below would prove nothing.
    ASSERT_EQ(score_, 204);
    // The incidents and the failed write; the question is never put.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown.back().starts_with("Не удалось записать файл")) << shown.back();
    EXPECT_EQ(hall.Requests(), 0);
}

// The busy box is up while the hall takes its time, the windows behind it
// are painted meanwhile, and the player cannot close it with Esc.
TEST_F(HallOfferTest, TheBusyBoxStaysUpUntilTheAnswer) {
    AnsweringServer hall({422, R"({"reason":"журнал игры не сходится"})"});
    // The reply is held until the callback has looked at the box; an instant answer could close it
    // first.
    hall.Hold();
    bool seen = false;
    // Set up before the send, which does not return until the answer is in.
    testing::WhenModal<QProgressDialog>([&](QProgressDialog* box) {
        seen = true;
        EXPECT_EQ(box->labelText().toStdString(), HallSendingText);
        EXPECT_EQ(box->maximum(), 0);  // a busy bar
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_TRUE(box->isVisible());
        hall.Release();
    });
    // The contents can be anything, because the server gives its prepared answer.
    const submit::SubmitAnswer answer = SendWithBusyBox(&app_->Main(), AddressOf(hall.Address()), "r", "j",
                                                        tg::testing::AnswerWait);
    // Without this, a box that never appeared would skip the checks in the callback unnoticed.
    EXPECT_TRUE(seen);
    EXPECT_EQ(submit::SubmitAnswerText(answer), "Зал славы отклонил рекорд: журнал игры не сходится.");
}

TEST(GameHallOption, NamesTheAddressOrIsRefusedWithTheReason) {
    const auto parse = [](QStringList words) {
        // The parser expects the program's name as the first word, as on a real command line.
        words.prepend(QStringLiteral("tikhograd"));
        return ParseCommandLine(words);
    };
    EXPECT_FALSE(parse({}).Hall);
    const CommandLine given = parse({QStringLiteral("--hall"), QStringLiteral("https://Hall.example:8443/t/")});
    EXPECT_TRUE(given.Error.isEmpty()) << given.Error.toStdString();
    ASSERT_TRUE(given.Hall);
    // The host is put in lower case and the closing slash dropped, while the port and the path
    // stay.
    EXPECT_EQ(given.Hall->Text(), "https://hall.example:8443/t");
    // The value may also follow an equals sign, and the option after it is still accepted.
    EXPECT_EQ(parse({QStringLiteral("--hall=http://127.0.0.1:9"), QStringLiteral("--here")}).Hall->Port, 9);
    const CommandLine bad = parse({QStringLiteral("--hall"), QStringLiteral("hall.example")});
    EXPECT_FALSE(bad.Hall);
    EXPECT_EQ(bad.Error.toStdString(), "--hall: \"hall.example\" is not http:// or https://");
    EXPECT_FALSE(parse({QStringLiteral("--hall")}).Error.isEmpty());
}

}  // namespace
}  // namespace tg::ui
