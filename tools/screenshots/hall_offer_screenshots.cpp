// Not a test: pictures of the hall of fame's offer at the end of a game, the
// boxes over the menu with the whole screen behind them, for a person to look
// at. The halls are stand-ins on 127.0.0.1. Run it under Xvfb:
//   xvfb-run -s '-screen 0 1280x800x24' hall_offer_screenshots OUT_DIR
// offer-1.png on: the victory window, the question, the busy box and the
// place; offer-11.png on: the same for a hall that refuses the game;
// offer-21.png on: a hall that cannot be reached (its busy box only when it
// is up long enough to be seen); busy.png: the busy box alone.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "sim/month_step.h"
#include "storage/record_file.h"
#include "tests/submit/answering_server.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/app/game_to_its_end.h"
#include "tests/ui/dialogs/modal_driver.h"
#include "ui/app/game_app.h"
#include "ui/app/game_folder.h"
#include "ui/app/main_window.h"
#include "ui/dialogs/hall_submission.h"
#include "ui/dialogs/victory_window.h"

namespace tg::ui {
namespace {

namespace fs = std::filesystem;
using tg::testing::AnsweringServer;

const std::string City = "Иван-град";

[[noreturn]] void Fail(const std::string& why) {
    std::cerr << "hall_offer_screenshots: " << why << '\n';
    std::exit(1);
}

void Save(const QPixmap& picture, const fs::path& file) {
    if (!picture.save(QString::fromStdString(file.string()))) Fail("could not write " + file.string());
    std::cout << file.string() << '\n';
}

submit::HallAddress AddressOf(const std::string& text) {
    const auto address = submit::ParseHallAddress(text);
    if (!address) Fail("no hall address in \"" + text + "\"");
    return *address;
}

// The game of tikhograd-sim --seed 1 in a game folder of its own; from the
// victory window on, its boxes are the real ones, shot with the whole screen
// behind them and answered with their default button.
class ShotGame {
public:
    ShotGame(fs::path out, int firstShot) : out_(std::move(out)), shot_(firstShot - 1) {
        UseHallClient(TG_HALL_MODULE);
        const auto prepared = PrepareGameFolder(TG_SHIPPED_DIR, folder_);
        if (!prepared.Problem.empty()) Fail(prepared.Problem);
        fs::current_path(folder_);
        app_ = std::make_unique<GameApp>(folder_, [this](QWidget* parent, BoxKind kind, const QString& text, bool yesNo) {
            if (shooting_) return ShowAndShoot(parent, kind, text, yesNo);
            return yesNo ? Answer::Yes : Answer::Ok;
        });
        app_->StartUp();
        testing::SeedAsTheSimulatorDoes(*app_);
    }
    ~ShotGame() {
        app_.reset();
        fs::current_path(temp_.Path().parent_path());
    }
    ShotGame(const ShotGame&) = delete;
    ShotGame& operator=(const ShotGame&) = delete;

    GameApp& App() { return *app_; }
    // A held hall is let answer once its busy box is shot; a hall that is
    // not held answers before the box may be seen.
    void Releases(AnsweringServer& hall) { held_ = &hall; }
    void NextShotIs(int shot) { shot_ = shot - 1; }

    void PlayToTheEnd() {
        testing::PlayToTheEnd(*app_, QString::fromStdString(City), [this] {
            shooting_ = true;
            Shoot();
        });
        if (!GameIsOver(app_->State().City)) Fail("the game did not finish");
    }
    fs::path Record() const { return folder_ / RecordFileName(City, Score()); }
    fs::path Journal() const { return folder_ / RecordJournalFileName(City, Score()); }

private:
    std::int32_t Score() const { return app_->Victory().ScoreLabel()->text().toInt(); }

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
        Save(QApplication::primaryScreen()->grabWindow(0), out_ / ("offer-" + std::to_string(++shot_) + ".png"));
    }

    fs::path out_;
    const tg::test::TempFolder temp_{"tikhograd-offer-shots-"};
    const fs::path folder_ = temp_.Path();
    std::unique_ptr<GameApp> app_;
    int shot_;
    bool shooting_ = false;
    AnsweringServer* held_ = nullptr;
};

// The busy box while a hall takes its time.
void ShootTheBusyBox(const fs::path& out) {
    ShotGame game(out, 1);
    AnsweringServer hall({422, R"({"reason":"журнал игры не сходится"})"});
    hall.Hold();
    testing::WhenModal<QProgressDialog>([&](QProgressDialog* box) {
        Save(box->grab(), out / "busy.png");
        hall.Release();
    });
    SendWithBusyBox(&game.App().Main(), AddressOf(hall.Address()), "r", "j", tg::testing::AnswerWait);
}

// The offer taken: the question, the busy box and the place in the table.
void ShootTheOfferTaken(const fs::path& out) {
    ShotGame game(out, 1);
    AnsweringServer hall({201, R"({"id":5,"place":1,"address":"/game/5"})"});
    hall.Hold();
    game.Releases(hall);
    game.App().SetHall(AddressOf(hall.Address()));
    game.PlayToTheEnd();
    if (hall.Requests() != 1) Fail("the hall was sent " + std::to_string(hall.Requests()) + " games, not one");
}

// A hall that refuses the game, then the same files offered to one that
// cannot be reached.
void ShootTheOfferFailing(const fs::path& out) {
    ShotGame game(out, 11);
    AnsweringServer hall({422, R"({"reason":"журнал игры не доходит до конца игры: в нём нет её последнего месяца"})"});
    hall.Hold();
    game.Releases(hall);
    game.App().SetHall(AddressOf(hall.Address() + "/tikhograd"));
    game.PlayToTheEnd();
    game.NextShotIs(21);
    const tg::testing::RefusingPort closed;
    if (closed.Port() == 0) Fail("no port on 127.0.0.1 to leave closed");
    OfferHallSubmission(&game.App().Main(), game.App().State().Messages, AddressOf(closed.Address()), game.Record(),
                        game.Journal());
}

}  // namespace
}  // namespace tg::ui

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: hall_offer_screenshots OUT_DIR\n";
        return 2;
    }
    const std::filesystem::path out = std::filesystem::absolute(argv[1]);
    std::filesystem::create_directories(out);
    tg::ui::ShootTheBusyBox(out);
    tg::ui::ShootTheOfferTaken(out);
    tg::ui::ShootTheOfferFailing(out);
    return 0;
}
