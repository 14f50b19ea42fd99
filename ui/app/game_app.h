// The program: its one session and its six windows, and every hand-over
// between them. Only the splash and the main window are built before the
// menu's first frame; the others come just after it, or when first wanted.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "ui/app/picture_source.h"
#include "ui/app/session.h"
#include "submit/hall_address.h"
#include "ui/dialogs/message_box.h"

namespace tg {
class TDinamikHelp;
class FluidMusicPlayer;
class MusicNotifier;
class BackgroundMusic;
class MusicProblemLog;
}  // namespace tg

namespace tg::ui {

class GameWindow;
class MainWindow;
class OptionsDialog;
class SplashWindow;
class VictoryWindow;

class GameApp {
public:
    // `messages` shows every box of the game (tests answer them themselves).
    explicit GameApp(std::filesystem::path folder, MessageFunction messages = {});
    ~GameApp();

    // Splash, windows, music timer, main menu; the splash is hidden again.
    void StartUp();
    // The hall of fame a finished game is offered to; none: no offer.
    void SetHall(std::optional<submit::HallAddress> hall, std::chrono::seconds timeout = std::chrono::seconds(30)) {
        hall_ = std::move(hall);
        hallTimeout_ = timeout;
    }

    MainWindow& Main() { return *main_; }
    GameWindow& Game() { return BuildOtherWindows(), *game_; }
    VictoryWindow& Victory() { return BuildOtherWindows(), *victory_; }
    OptionsDialog& Options() { return BuildOtherWindows(), *options_; }
    TDinamikHelp& Help() { return BuildOtherWindows(), *help_; }
    Session& State() { return session_; }
    // Where the windows get their pictures (tests watch or spoil the decoding there).
    PictureSource& Pictures() { return pictures_; }

    void StartNewGame();   // the naming screen's "Начать"
    void LoadGameFromMenu();
    void LoadGameFile(const std::string& path);
    void OpenOptionsDialog();

private:
    void BuildWindows();
    // The windows the menu does not show; once, whichever asks first.
    void BuildOtherWindows();
    void PlayJingle();
    void ShowVictory(std::int32_t score);
    void OfferToHall(const std::filesystem::path& journal);
    void BackToMenu();
    void HelpClosedByPlayer();
    std::filesystem::path JournalPath() const;
    void TellJournalStart(const Outcome& started);
    void ShowFinishedGame(const std::string& path);

    Session session_;
    PictureSource pictures_;
    bool playJingle_ = false;
    std::optional<submit::HallAddress> hall_;
    std::chrono::seconds hallTimeout_{30};
    std::unique_ptr<MusicProblemLog> musicProblems_;
    std::unique_ptr<FluidMusicPlayer> splashPlayer_;
    std::unique_ptr<FluidMusicPlayer> musicPlayer_;
    std::unique_ptr<BackgroundMusic> music_;
    std::unique_ptr<MusicNotifier> notifier_;
    std::unique_ptr<MusicNotifier> splashNotifier_;
    std::unique_ptr<SplashWindow> splash_;
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<TDinamikHelp> help_;
    std::unique_ptr<GameWindow> game_;
    std::unique_ptr<VictoryWindow> victory_;
    std::unique_ptr<OptionsDialog> options_;
};

}  // namespace tg::ui
