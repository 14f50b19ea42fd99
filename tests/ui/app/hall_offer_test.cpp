// A whole game played to its end in the windows, with and without a hall of
// fame: the victory window's boxes as they always were when there is none,
// and with one (a stand-in on 127.0.0.1) the question, the sending and the
// answer, the files always left where they are.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QProgressDialog>
#include <QTest>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#if TG_HALL_CHECK
#include "hall/check/submission_check.h"
#endif
#include "sim/month_step.h"
#include "storage/record_file.h"
#include "tests/submit/answering_server.h"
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

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

submit::HallAddress AddressOf(const std::string& text) {
    submit::AddressProblem problem;
    return submit::ParseHallAddress(text, problem).value();
}

class HallOfferTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = fs::current_path();
        folder_ = fs::path(::testing::TempDir()) /
                  ("hall-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                   std::to_string(getpid()));
        fs::remove_all(folder_);
        ASSERT_TRUE(PrepareGameFolder(TG_SHIPPED_DIR, folder_).Problem.empty());
        fs::current_path(folder_);
        app_ = std::make_unique<GameApp>(folder_, [this](QWidget* parent, BoxKind kind, const QString& text, bool yesNo) {
            boxes_.push_back({kind, text.toStdString(), yesNo});
            if (shots_ != nullptr && shooting_) return ShowAndShoot(parent, kind, text, yesNo);
            if (text.toStdString().starts_with("Отправить рекорд")) return HallAnswer;
            return yesNo ? Answer::Yes : Answer::Ok;
        });
        app_->StartUp();
        // The same game every run: the generator and clock of tikhograd-sim --seed 1.
        Generator pick([] { return 0u; }, 1);
        app_->State().Rng = Generator(SteppingClock(static_cast<std::uint32_t>(pick.Random(24 * 60 * 60 * 1000)), 1000), 1);
    }
    void TearDown() override {
        app_.reset();
        fs::current_path(home_);
        fs::remove_all(folder_);
    }

    // A new game played month by month until the victory window, clicked;
    // returns the boxes shown from the victory window on.
    std::vector<std::string> PlayToTheEnd() {
        Click(MenuNew);
        app_->Main().NameField().setText(QStringLiteral("Иван-град"));
        Click(NamingStart);
        std::size_t first = 0;
        testing::WhenModal<VictoryWindow>([&](VictoryWindow* victory) {
            first = boxes_.size();
            if (shots_ != nullptr) {
                shooting_ = true;
                Shoot();
            }
            QTest::mouseRelease(victory->PictureWidget(), Qt::LeftButton, {}, QPoint(20, 20));
        });
        for (int month = 0; month < 1501 && app_->Game().isVisible() && CanPlayMonth(app_->State().City); ++month) {
            TypePolicy();
            app_->Game().PlayMonth();
        }
        EXPECT_TRUE(app_->Main().isVisible());
        EXPECT_EQ(app_->State().City.Year, 2025) << "the game did not finish";
        score_ = app_->Victory().ScoreLabel()->text().toInt();
        std::vector<std::string> texts;
        for (std::size_t i = first; i < boxes_.size(); ++i) texts.push_back(boxes_[i].Text);
        return texts;
    }
    // The policy under which the city lives to 2025, typed into the fields
    // before every month as the simulator types it.
    void TypePolicy() {
        static constexpr std::array<const char*, SpinFieldCount> Policy = {"4", "6", "5", "6", "3", "4", "1", "5", "3",
                                                                           "12", "0", "3", "0", "12", "2", "0", "2"};
        for (int f = 1; f <= SpinFieldCount; ++f) app_->State().Fields.Field(f).Type(Policy[static_cast<std::size_t>(f - 1)]);
    }
    // A painted button acts in the window's paint pass after the release.
    void Click(int index) {
        const TGameBut& b = app_->State().Buttons.Buttons[static_cast<std::size_t>(index)];
        QTest::mouseRelease(&app_->Main(), Qt::LeftButton, {}, {b.Left + b.Width / 2, b.Top + b.Height / 2});
        app_->Main().FlushRepaint();
    }
    fs::path RecordPath() const { return folder_ / RecordFileName("Иван-град", score_); }
    fs::path JournalPath() const { return folder_ / RecordJournalFileName("Иван-град", score_); }
    std::vector<std::string> VictoryBoxes() const {
        return {IncidentsMessage(app_->State().City.Tally), RecordFileReadyMessage(RecordPath().filename().string())};
    }

    // The real box, shot with the whole screen behind it, then answered as
    // the recorded boxes are.
    Answer ShowAndShoot(QWidget* parent, BoxKind kind, const QString& text, bool yesNo) {
        const bool question = text.startsWith(QStringLiteral("Отправить рекорд"));
        testing::WhenModal<QMessageBox>([this, question](QMessageBox* box) {
            Shoot();
            if (question) testing::WhenModal<QProgressDialog>([this](QProgressDialog*) {
                Shoot();
                if (held_ != nullptr) held_->Release();
            });
            box->defaultButton()->click();
        });
        return ShowMessage(parent, kind, text, yesNo);
    }
    void Shoot() {
        QApplication::processEvents();
        QApplication::primaryScreen()->grabWindow(0).save(QString("%1/offer-%2.png").arg(shots_).arg(++shot_));
    }

    struct Box {
        BoxKind Kind;
        std::string Text;
        bool YesNo;
    };
    fs::path home_, folder_;
    std::unique_ptr<GameApp> app_;
    std::vector<Box> boxes_;
    Answer HallAnswer = Answer::Yes;
    const char* shots_ = nullptr;  // the folder the screen shots go to
    int shot_ = 0;
    bool shooting_ = false;  // from the victory window on
    AnsweringServer* held_ = nullptr;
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
    app_->SetHall(AddressOf(hall.Address()));
    const std::vector<std::string> shown = PlayToTheEnd();
    std::vector<std::string> expected = VictoryBoxes();
    expected.push_back("Отправить рекорд и журнал игры в Зал славы (" + hall.Address() + ")?");
    expected.push_back("Рекорд принят в Зал славы: 1-е место. Страница партии: " + hall.Address() + "/game/5");
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(boxes_[boxes_.size() - 2].YesNo);
    EXPECT_EQ(boxes_.back().Kind, BoxKind::Plain);
    ASSERT_EQ(hall.Requests(), 1);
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
    AnsweringServer hall({201, R"({"id":5,"place":1,"address":"/game/5"})"});
    app_->SetHall(AddressOf(hall.Address()));
    HallAnswer = Answer::No;
    const std::vector<std::string> shown = PlayToTheEnd();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown.back().starts_with("Отправить рекорд и журнал игры в Зал славы"));
    EXPECT_EQ(hall.Requests(), 0);
    EXPECT_TRUE(fs::exists(RecordPath()));
}

TEST_F(HallOfferTest, AHallThatCannotBeReachedIsToldAndTheFilesStay) {
    const tg::testing::RefusingPort closed;
    ASSERT_NE(closed.Port(), 0);
    app_->SetHall(AddressOf(closed.Address()));
    const std::vector<std::string> shown = PlayToTheEnd();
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
    fs::create_directory(folder_ / RecordFileName("Иван-град", 204));  // where this game's record file goes
    const std::vector<std::string> shown = PlayToTheEnd();
    ASSERT_EQ(score_, 204);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown.back().starts_with("Не удалось записать файл")) << shown.back();
    EXPECT_EQ(hall.Requests(), 0);
}

// The busy box is up while the hall takes its time, the windows behind it
// are painted meanwhile, and the player cannot close it with Esc.
TEST_F(HallOfferTest, TheBusyBoxStaysUpUntilTheAnswer) {
    AnsweringServer hall({422, R"({"reason":"журнал игры не сходится"})"});
    hall.Hold();
    bool seen = false;
    testing::WhenModal<QProgressDialog>([&](QProgressDialog* box) {
        seen = true;
        EXPECT_EQ(box->labelText().toStdString(), HallSendingText);
        EXPECT_EQ(box->maximum(), 0);  // a busy bar
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_TRUE(box->isVisible());
        if (const char* shots = std::getenv("TG_HALL_SHOTS")) box->grab().save(QString(shots) + "/busy.png");
        hall.Release();
    });
    const submit::SubmitAnswer answer = SendWithBusyBox(&app_->Main(), AddressOf(hall.Address()), "r", "j",
                                                        tg::testing::AnswerWait);
    EXPECT_TRUE(seen);
    EXPECT_EQ(submit::SubmitAnswerText(answer), "Зал славы отклонил рекорд: журнал игры не сходится.");
}

// Pictures of the boxes over the menu, for a person to look at (under Xvfb):
// TG_HALL_SHOTS names the folder.
TEST_F(HallOfferTest, ShotsOfTheOffer) {
    shots_ = std::getenv("TG_HALL_SHOTS");
    if (shots_ == nullptr) GTEST_SKIP() << "TG_HALL_SHOTS names no folder";
    AnsweringServer hall({201, R"({"id":5,"place":1,"address":"/game/5"})"});
    hall.Hold();
    held_ = &hall;
    app_->SetHall(AddressOf(hall.Address()));
    PlayToTheEnd();
    EXPECT_EQ(hall.Requests(), 1);
}

TEST_F(HallOfferTest, ShotsOfAFailedOffer) {
    shots_ = std::getenv("TG_HALL_SHOTS");
    if (shots_ == nullptr) GTEST_SKIP() << "TG_HALL_SHOTS names no folder";
    shot_ = 10;
    AnsweringServer hall({422, R"({"reason":"журнал игры не доходит до конца игры: в нём нет её последнего месяца"})"});
    app_->SetHall(AddressOf(hall.Address() + "/tikhograd"));
    PlayToTheEnd();
    shot_ = 20;
    const tg::testing::RefusingPort closed;
    OfferHallSubmission(&app_->Main(), app_->State().Messages, AddressOf(closed.Address()), RecordPath(), JournalPath());
}

TEST(GameHallOption, NamesTheAddressOrIsRefusedWithTheReason) {
    const auto parse = [](QStringList words) {
        words.prepend(QStringLiteral("tikhograd"));
        return ParseCommandLine(words);
    };
    EXPECT_FALSE(parse({}).Hall);
    const CommandLine given = parse({QStringLiteral("--hall"), QStringLiteral("https://Hall.example:8443/t/")});
    EXPECT_TRUE(given.Error.isEmpty()) << given.Error.toStdString();
    ASSERT_TRUE(given.Hall);
    EXPECT_EQ(given.Hall->Text(), "https://hall.example:8443/t");
    EXPECT_EQ(parse({QStringLiteral("--hall=http://127.0.0.1:9"), QStringLiteral("--here")}).Hall->Port, 9);
    const CommandLine bad = parse({QStringLiteral("--hall"), QStringLiteral("hall.example")});
    EXPECT_FALSE(bad.Hall);
    EXPECT_EQ(bad.Error.toStdString(), "--hall: \"hall.example\" is not http:// or https://");
    EXPECT_FALSE(parse({QStringLiteral("--hall")}).Error.isEmpty());
}

}  // namespace
}  // namespace tg::ui
