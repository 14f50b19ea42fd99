// The game window: the city screen of a game in progress. It paints the
// screen, carries the seventeen spin fields and the auto-turn box, runs the
// month step from its button, key N and the auto-turn timer, and is the
// host the month step talks to.
#pragma once

#include <QCheckBox>
#include <QImage>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "sim/game_context.h"
#include "sim/game_host.h"
#include "storage/save_with_journal.h"
#include "ui/buttons/buffered_window.h"
#include "ui/app/picture_source.h"
#include "ui/app/session.h"
#include "ui/app/game_keys.h"
#include "ui/buttons/button_focus.h"
#include "ui/buttons/button_painter.h"


namespace tg {
class TDinamikHelp;
}

namespace tg::ui {

class SpinEditWidget;

// What the game window asks of the rest of the program.
struct GameWindowLinks {
    std::function<void()> ReturnToMenu;             // after ExitInMenu's Yes
    std::function<void()> OpenOptions;              // key O
    std::function<void(std::int32_t score)> Victory;  // the end of a game
    std::function<void()> CloseProgram;             // the window's close box
    // A finished game's journal is kept whole at `journal`, beside its record file.
    std::function<void(const std::filesystem::path& journal)> FinishedJournalKept;
};

class GameWindow final : public BufferedWindow, public GameHost {
    Q_OBJECT
public:
    GameWindow(Session& session, PictureSource& pictures, TDinamikHelp& help, GameWindowLinks links);

    // Puts a new or loaded game on screen: its stage picture, the three
    // buttons, the minute count, automatic turns off, the help window.
    void BeginGameScreen();
    void SetBackground(std::uint8_t stage);
    void SetAutoTurnInterval(int milliseconds) { autoTurn_.setInterval(milliseconds); }

    void NextStep();
    void PlayMonth();  // the month step itself, as the auto-turn timer runs it
    // A finished game on screen (a save made at its end): the box that says
    // so, at its load and at every N or "Ход >>".
    void TellGameOver();
    void Saving();
    void ExitInMenu();
    // «Летопись» over `over` (this window, or the victory window at the end):
    // the game's journal replayed, with the month in play when there is one.
    void OpenChronicle(QWidget* over);

    QCheckBox& AutoTurnBox() { return *autoTurnBox_; }
    QTimer& AutoTurnTimer() { return autoTurn_; }
    QTimer& PlayMinutesTimer() { return minutes_; }
    SpinEditWidget& FieldWidget(int n) { return *spins_.at(static_cast<std::size_t>(n - 1)); }
    ButtonFocus& Focus() { return *focus_; }

    // The month step's needs.
    Answer ShowMessage(BoxKind kind, std::string_view text, bool yesNo) override;
    void ShowHelpTopic(std::uint8_t topic) override;
    void StopAutoTurn() override { autoTurn_.stop(); }
    void ResumeAutoTurn() override;
    void UncheckAutoTurn() override { autoTurnBox_->setChecked(false); }
    void DisableAutoTurn() override { autoTurnBox_->setEnabled(false); }
    void SetStagePicture(std::uint8_t stage) override { SetBackground(stage); }
    void AutoSave() override;
    void RequestFullRepaint() override;
    void StopMinuteTimer() override { minutes_.stop(); }
    void FinishGame(std::int32_t score) override;
    void Beep() override;

protected:
    void PaintPass(QImage& buffer, bool freshBuffer) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void Exposed() override { RequestFullRepaint(); }
    void closeEvent(QCloseEvent* event) override;

private:
    // A game key acts on its release, and only when this window (or one of
    // its fields) had its press: the press of a release that comes back
    // from a dialog or a box was meant for that dialog or box.
    void KeyPressed(const QKeyEvent& event);
    bool KeyReleased(const QKeyEvent& event);
    void Act(GameKey key);
    Answer ShowErrorPausingAutoTurn(const std::string& text);
    void FireButton(int index);
    void OnAutoTurnBoxClicked();
    void ShowSaveError(const std::string& problem);
    void ReportJournal(const Outcome& outcome);
    void ReportCopyOfJournal(const Outcome& outcome);
    void ReportJournalsOf(const SaveWithJournal& saved);

    Session& s_;
    TDinamikHelp& help_;
    GameWindowLinks links_;
    GameContext context_;
    PictureSource& pictures_;
    std::uint8_t shownStage_ = 0xFF;
    QImage background_;  // the picture of the stage on screen
    ButtonPainter buttonPainter_;
    ButtonPassCallbacks buttonCallbacks_;
    int tag_ = 0;
    QTimer minutes_;   // play minutes
    QTimer autoTurn_;  // automatic month steps
    QCheckBox* autoTurnBox_ = nullptr;
    std::unique_ptr<ButtonFocus> focus_;
    std::array<bool, GameKeyCount> pressed_{};  // by GameKey: its press reached this window
    std::array<SpinEditWidget*, SpinFieldCount> spins_{};
    QString lastSaveName_ = QStringLiteral("Игра.tgr");
    // The month step in play: the boxes it has shown, and its end of the game.
    bool inMonth_ = false;
    std::vector<std::string> monthMessages_;
    std::optional<std::int32_t> finalScore_;  // the step finished the game with it
    bool journalProblemTold_ = false;
};

}  // namespace tg::ui
