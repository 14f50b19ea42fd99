#include "ui/app/game_app.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QTimer>

#include <future>

#include <malloc.h>

#include "help/dinamik_help.h"
#include "sim/help_topic_choice.h"
#include "sim/month_step.h"
#include "sim/new_game.h"
#include "storage/high_scores.h"
#include "storage/options_file.h"
#include "storage/saved_game.h"
#include "ui/dialogs/box_host.h"
#include "ui/app/game_window.h"
#include "ui/app/journal_problems.h"
#include "ui/app/main_window.h"
#include "ui/app/splash_window.h"
#include "ui/dialogs/hall_submission.h"
#include "ui/dialogs/options_dialog.h"
#include "ui/dialogs/victory_window.h"
#include "ui/chronicle/chronicle_window.h"
#include "ui/music/fluid_music_player.h"
#include "ui/music/music_notifier.h"
#include "ui/music/background_music.h"

namespace tg::ui {

GameApp::GameApp(std::filesystem::path folder, MessageFunction messages) {
    session_.Folder = std::move(folder);
    if (messages) session_.Messages = std::move(messages);
}

// Every way out of the program ends here (the menu's «Выход», the city
// window's close box, a signal that quits the event loop): the journal of
// the game in play is finished, so that all of it inflates.
GameApp::~GameApp() { session_.Journal.Close(); }

void GameApp::StartUp() {
    musicProblems_ = std::make_unique<MusicProblemLog>();
    FluidPlayerSetup setup;
    setup.Problems = musicProblems_.get();
    splashPlayer_ = std::make_unique<FluidMusicPlayer>(setup);
    OpenSplashTune(*splashPlayer_, session_.Folder);
    pictures_.SetErrorHandler([this](const QString& error) { session_.Messages(nullptr, BoxKind::Error, error, false); });
    // The menu's picture decodes on another core while the splash goes up;
    // the others wait until a screen shows them.
    pictures_.Prefetch({Picture::Menu});
    splash_ = std::make_unique<SplashWindow>(pictures_.Take(Picture::Splash), [this] {
        BoxHost boxes(splash_.get(), session_.Messages);
        LoadOptionsFromTextFile(session_.Options, boxes, session_.Folder);
        // The jingle's synthesizer takes a while to load its sounds: that
        // happens once the menu is on screen, a moment later.
        playJingle_ = true;
    });
    splash_->show();
    QApplication::processEvents();  // the splash is on screen while the rest is built

    BuildWindows();
    // The decoding threads' scratch memory went back to their own heaps; hand
    // it back to the system.
    malloc_trim(0);
    main_->StartMusicTimer();
    if (playJingle_)
        main_->AfterFirstFrame([this] {
            QTimer::singleShot(0, main_.get(), [this] { PlayJingle(); });
        });
    // The menu's frame first; what it does not show is built once the menu has
    // come to rest (its activation brings one more pass a few ms later, which
    // the building would hold back), or at once when the menu wants a window.
    main_->AfterFirstFrame([this] {
        QTimer::singleShot(std::chrono::milliseconds(250), main_.get(), [this] { BuildOtherWindows(); });
    });
    main_->show();
    main_->activateWindow();  // the menu works from the keyboard at once
    main_->FlushRepaint();
    splash_->hide();
}

// The jingle plays once; its synthesizer and sound stream are let go when it
// is over, so that only the background music's remain.
void GameApp::PlayJingle() {
    PlaySplashTune(*splashPlayer_, session_.Options);
    splashNotifier_ = std::make_unique<MusicNotifier>(*splashPlayer_);
    QObject::connect(splashNotifier_.get(), &MusicNotifier::Completed, [this] {
        // Tied to the main window, which goes with this program object: a
        // call still queued when it is gone is dropped.
        QTimer::singleShot(0, main_.get(), [this] {
            splashNotifier_.reset();
            splashPlayer_.reset();
            malloc_trim(0);
        });
    });
}

void GameApp::BuildWindows() {
    FluidPlayerSetup setup;
    setup.Problems = musicProblems_.get();
    musicPlayer_ = std::make_unique<FluidMusicPlayer>(setup);
    music_ = std::make_unique<BackgroundMusic>(*musicPlayer_, session_.MusicRng, session_.Options, session_.Folder);
    notifier_ = std::make_unique<MusicNotifier>(*musicPlayer_);
    QObject::connect(notifier_.get(), &MusicNotifier::Completed, [this] { music_->OnTrackFinished(); });

    main_ = std::make_unique<MainWindow>(session_, pictures_, MainWindowLinks{
        [this] { StartNewGame(); }, [this] { LoadGameFromMenu(); }, [this] { OpenOptionsDialog(); },
        [this] { music_->OnMusicTick(); }});
}

void GameApp::BuildOtherWindows() {
    if (game_) return;
    help_ = std::make_unique<TDinamikHelp>();
    QObject::connect(help_.get(), &TDinamikHelp::ClosedByPlayer, [this] { HelpClosedByPlayer(); });
    game_ = std::make_unique<GameWindow>(session_, pictures_, *help_, GameWindowLinks{
        [this] { BackToMenu(); }, [this] { OpenOptionsDialog(); },
        [this](std::int32_t score) { ShowVictory(score); }, [this] { main_->close(); },
        [this](const std::filesystem::path& journal) { OfferToHall(journal); }});
    OptionsEffects effects;
    effects.Music = [this](bool) { music_->ApplyMusicOption(); };
    effects.AutoStepInterval = [this](int ms) { game_->SetAutoTurnInterval(ms); };
    effects.GameWindowVisible = [this] { return game_->isVisible(); };
    effects.HelpWindow = [this](bool show) { help_->setVisible(show); };
    options_ = std::make_unique<OptionsDialog>(session_.Options, session_.Folder, effects);
    options_->SetMessageFunction(session_.Messages);
    // Last: a picture that cannot be decoded is told in a box, and the menu
    // under it already finds the windows it opens.
    victory_ = std::make_unique<VictoryWindow>(session_.City, session_.Draws(), session_.Folder,
                                               pictures_.Take(Picture::Victory));
    victory_->SetMessageFunction(session_.Messages);
    victory_->SetOtherKeys([this](const QKeyEvent& key) {
        if (!IsChronicleKey(key.key(), key.nativeScanCode())) return false;
        game_->OpenChronicle(victory_.get());
        return true;
    });
}

void GameApp::StartNewGame() {
    BuildOtherWindows();
    main_->NameField().hide();
    InitNewGame(session_.City, session_.Names, session_.Fields);
    // A new city has nothing to explain yet; the last game's hint would mislead.
    help_->ShowTopic(DinamikHelpGreeting());
    main_->hide();
    game_->BeginGameScreen();
    TellJournalStart(session_.Journal.StartNewGame(JournalPath(), session_.City));
}

std::filesystem::path GameApp::JournalPath() const { return session_.Folder / std::string(journal::LiveName); }

void GameApp::TellJournalStart(const Outcome& started) {
    if (started) return;
    BoxHost boxes(game_.get(), session_.Messages);
    boxes.ShowMessage(BoxKind::Error, JournalProblemText(started), false);
}

void GameApp::LoadGameFromMenu() {
    const QString chosen = QFileDialog::getOpenFileName(main_.get(), QStringLiteral("Загрузить игру"),
                                                        QString::fromStdString(session_.Folder.string()),
                                                        QStringLiteral("Файл сохранения игры (*.tgr)"));
    if (chosen.isEmpty()) return;
    LoadGameFile(chosen.toStdString());
}

void GameApp::LoadGameFile(const std::string& path) {
    BuildOtherWindows();
    game_->StopAutoTurn();
    game_->SetAutoTurnInterval(AutoTurnIntervalMs(session_.Options));
    BoxHost boxes(main_.get(), session_.Messages);
    session_.GameLoaded = static_cast<bool>(
        LoadGameIntoPlay(session_.City, session_.Names, session_.Fields, boxes, session_.Folder, path));
    game_->AutoTurnBox().setEnabled(true);
    if (!session_.GameLoaded) return;
    main_->hide();
    game_->BeginGameScreen();
    if (GameIsOver(session_.City)) return ShowFinishedGame(path);
    const Outcome started = session_.Journal.StartLoadedGame(JournalPath(), session_.Folder / path, session_.City);
    TellJournalStart(started);
    // The game's history and its right to the hall end here: said once, at the load.
    if (started && !session_.Journal.ContinuedChain()) {
        BoxHost boxes(game_.get(), session_.Messages);
        boxes.ShowMessage(BoxKind::Warning, JournalNotKeptText(), false);
    }
    // The help window explains the city just loaded, not the game before it.
    game_->ShowHelpTopic(CountNumberDHelp(session_.City, session_.Draws()));
}

// A save made at the end of its game (the last January's autosave): on screen
// to be looked at, its chronicle at hand; no journal is started, and no month
// is played.
void GameApp::ShowFinishedGame(const std::string& path) {
    session_.Journal.OpenFinishedGame(session_.Folder / path, session_.City);
    game_->ShowHelpTopic(CountNumberDHelp(session_.City, session_.Draws()));
    game_->TellGameOver();
}

void GameApp::OpenOptionsDialog() {
    BuildOtherWindows();
    BoxHost boxes(options_.get(), session_.Messages);
    LoadOptionsFromTextFile(session_.Options, boxes, session_.Folder);
    options_->Open();
}

void GameApp::ShowVictory(std::int32_t score) {
    victory_->SetScore(score);
    BoxHost boxes(game_.get(), session_.Messages);
    // A table that cannot be read or written is told there, in a box over the game.
    EnterScoreAtGameEnd(session_.Top, score, session_.City.CityName, session_.Draws(), boxes,
                        GameHighScoreFile(session_.Folder));
    victory_->ShowModal();
    game_->hide();
    help_->hide();  // our choice: the help window never stays over the main menu
    main_->ReturnFromGame();
}

// The journal is whole only once the last month step is over, after the
// victory window: the offer comes then, over the menu.
void GameApp::OfferToHall(const std::filesystem::path& journal) {
    const std::optional<std::filesystem::path>& record = victory_->WrittenRecord();
    if (!hall_ || !record) return;
    OfferHallSubmission(main_.get(), session_.Messages, *hall_, *record, journal, hallTimeout_);
}

void GameApp::BackToMenu() { main_->ReturnFromGame(); }

void GameApp::HelpClosedByPlayer() { options_->TurnOffDynamicHelp(); }

}  // namespace tg::ui
