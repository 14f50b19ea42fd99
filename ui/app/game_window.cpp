#include "ui/app/game_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "help/dinamik_help.h"
#include "sim/month_step.h"
#include "sim/new_game.h"
#include "storage/game_options.h"
#include "storage/journal_history.h"
#include "storage/record_file.h"
#include "storage/save_with_journal.h"
#include "storage/saved_game.h"
#include "ui/app/journal_problems.h"
#include "ui/app/game_keys.h"
#include "ui/buttons/button_painter.h"
#include "ui/chronicle/chronicle_window.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/window_placement.h"
#include "ui/game_screen/game_screen_controls.h"
#include "ui/game_screen/game_screen_painter.h"
#include "ui/game_screen/spin_edit_widget.h"
#include "ui/pictures/picture_loader.h"
#include "ui/pictures/picture_part.h"

namespace tg::ui {

namespace {

constexpr int MinuteMs = 60000;
constexpr char LeaveGameQuestion[] =
    "Все не сохранённые данные будут утеряны. Вы уверены, что хотите выйти в главное меню?";
constexpr char GameOverText[] = "Эта игра окончена: город встретил 2025 год, и ходов в ней больше нет.";
constexpr char ChronicleOfFinishedGame[] = " Её летопись можно открыть клавишей L.";
constexpr char NoChronicleOfFinishedGame[] =
    " Её летопись недоступна: журнала игры рядом с этим сохранением нет, или он с ним не сходится.";

}  // namespace

GameWindow::GameWindow(Session& session, PictureSource& pictures, TDinamikHelp& help, GameWindowLinks links)
    : BufferedWindow(800, 600),
      s_(session),
      help_(help),
      links_(std::move(links)),
      context_{session.City, session.Fields, session.Names, session.Options.AutoSaveOn, *this, session.Draws()},
      pictures_(pictures) {
    setWindowTitle(QStringLiteral("Тихоград"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setMouseTracking(true);

    const GameScreenControls controls = CreateGameScreenControls(*this, s_.Fields);
    spins_ = controls.FieldWidgets;
    autoTurnBox_ = controls.AutoTurnBox;
    connect(autoTurnBox_, &QCheckBox::clicked, this, [this] { OnAutoTurnBoxClicked(); });
    connect(autoTurnBox_, &QCheckBox::toggled, this, [this](bool on) {
        s_.Options.AutoStepOn = on ? 1 : 0;
        if (!on) autoTurn_.stop();
    });
    // After the fields and the box: Tab reaches the buttons last.
    focus_ = std::make_unique<ButtonFocus>(*this, ButtonFocus::Links{[this](std::size_t i) {
        if (PressGameWindowButton(s_.Buttons, i)) RequestRepaint();
    }, [this] { RequestRepaint(); }});
    // The window sees every key before the focused field does.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

    minutes_.setInterval(MinuteMs);
    connect(&minutes_, &QTimer::timeout, this, [this] { CountPlayMinute(s_.City); });
    autoTurn_.setInterval(AutoTurnIntervalMs(s_.Options));
    connect(&autoTurn_, &QTimer::timeout, this, [this] { PlayMonth(); });

    // A caption drawn over itself pass after pass would thicken; the plate
    // under it is put back first.
    buttonCallbacks_ = {[this] { RequestRepaint(); }, [this](int i) { FireButton(i); },
                        [this](QPainter& p, const QRect& area) { DrawPicturePart(p, area, background_); }};
    help_.KeepKeyboardWith(this);
    CentreOnScreen(*this, CentreBy::ClientArea);
}

void GameWindow::SetBackground(std::uint8_t stage) {
    if (stage == shownStage_) return;
    shownStage_ = stage;
    background_ = pictures_.Take(StagePicture(stage));
}

void GameWindow::BeginGameScreen() {
    journalProblemTold_ = false;
    // A finished game is only looked at: no turns, and no minutes of play.
    const bool over = GameIsOver(s_.City);
    autoTurnBox_->setEnabled(!over);
    SetBackground(s_.City.Stage);
    s_.Buttons.CaptionColour = CaptionGame;
    s_.MenuState = RecordsOrGame;
    LayOutGameScreen(s_.Buttons);
    focus_->Sync(s_.Buttons, autoTurnBox_);
    pressed_.fill(false);
    if (over) minutes_.stop();
    else minutes_.start();
    RequestFullRepaint();
    show();
    autoTurn_.stop();
    autoTurn_.setInterval(AutoTurnIntervalMs(s_.Options));
    autoTurnBox_->setChecked(false);
    if (s_.Options.DynamicHelpOn) {
        help_.PlaceBeside(*this);
        help_.show();  // it never takes the focus: see TDinamikHelp
    } else {
        help_.hide();
    }
    // The keys must work at once, not after a click into the window.
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void GameWindow::NextStep() {
    if (GameIsOver(s_.City)) return TellGameOver();
    // A month that cannot be played is only a beep; one that can is written down.
    if (!CanPlayMonth(s_.City)) return tg::NextStep(context_);
    PlayMonth();
}

void GameWindow::TellGameOver() {
    const bool chronicle = !s_.Journal.Bytes().empty();
    ShowMessage(BoxKind::Plain,
                std::string(GameOverText) + (chronicle ? ChronicleOfFinishedGame : NoChronicleOfFinishedGame), false);
}

void GameWindow::PlayMonth() {
    // Whatever asks for it: a finished game is not played on.
    if (GameIsOver(s_.City)) return;
    s_.Journal.BeginMonth(s_.Fields, s_.Options.AutoSaveOn, s_.City);
    inMonth_ = true;
    monthMessages_.clear();
    finalScore_.reset();
    MonthStep(context_);
    inMonth_ = false;
    ReportJournal(s_.Journal.EndMonth(s_.City));
    const auto end = journal::EndOf(s_.City, finalScore_.has_value());
    if (!end) return;
    ReportJournal(s_.Journal.Ended(*end, finalScore_));
    // A finished game's journal stays beside its record file; the next game
    // takes the place of the one in play.
    if (!finalScore_ || s_.Journal.Bytes().empty()) return;
    const std::filesystem::path copy = s_.Folder / RecordJournalFileName(s_.City.CityName, *finalScore_);
    const Outcome kept = s_.Journal.KeepCopy(copy);
    // The journal in memory is whole even when its file once fell behind.
    if (!kept) ShowMessage(BoxKind::Error, FinishedJournalProblemText(kept), false);
    else if (links_.FinishedJournalKept) links_.FinishedJournalKept(copy);
}

// A journal that cannot be written is told once a game; the game goes on
// and the journal, kept whole in memory, reaches its file once writing works.
void GameWindow::ReportJournal(const Outcome& outcome) {
    if (outcome || journalProblemTold_) return;
    journalProblemTold_ = true;
    ShowErrorPausingAutoTurn(JournalProblemText(outcome));
}

void GameWindow::OnAutoTurnBoxClicked() {
    if (autoTurnBox_->isChecked()) autoTurn_.start();
    else autoTurn_.stop();
}

void GameWindow::ResumeAutoTurn() {
    if (autoTurnBox_->isChecked()) autoTurn_.start();
    else autoTurn_.stop();
}

Answer GameWindow::ShowMessage(BoxKind kind, std::string_view text, bool yesNo) {
    if (inMonth_) monthMessages_.emplace_back(text);
    return ShowMessageUtf8(s_.Messages, this, kind, text, yesNo);
}

void GameWindow::ShowHelpTopic(std::uint8_t topic) { help_.ShowHelpTopic(topic, s_.Folder / HelpFileName); }

void GameWindow::AutoSave() {
    const SaveWithJournal saved = AutoSaveGameWithJournal(s_.City, s_.Journal, s_.Folder);
    if (saved.Save) return ReportJournalsOf(saved);
    // The player counts on the January save; one that did not happen is told
    // (and is not counted).
    ShowErrorPausingAutoTurn("Не удалось записать автосохранение " + saved.Save.Path.string() + ": " +
                             SystemErrorReason(saved.Save.Error.value()) + ".");
}

// The boxes the month step shows: automatic turns wait for the player and go
// on only after an OK.
Answer GameWindow::ShowErrorPausingAutoTurn(const std::string& text) {
    autoTurn_.stop();
    const Answer answer = ShowMessage(BoxKind::Error, text, false);
    if (answer == Answer::Ok) ResumeAutoTurn();
    return answer;
}

void GameWindow::RequestFullRepaint() {
    tag_ = 1;
    RequestRepaint();
}

void GameWindow::FinishGame(std::int32_t score) {
    finalScore_ = score;
    s_.Journal.FinishBegins();
    if (links_.Victory) links_.Victory(score);
    s_.Journal.FinishEnds();
}

void GameWindow::Beep() { QApplication::beep(); }

void GameWindow::Saving() {
    autoTurn_.stop();
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить игру"), lastSaveName_,
                                                        QStringLiteral("Файл сохранения игры (*.tgr)"));
    if (!chosen.isEmpty()) {
        lastSaveName_ = chosen;
        const SaveWithJournal saved = SaveGameWithJournal(s_.City, s_.Journal, s_.Folder, chosen.toStdString());
        // A save that did not reach the disk must not pass for one that did.
        if (!saved.Save) {
            ShowSaveError(saved.Save.Path.string() + ": " + SystemErrorReason(saved.Save.Error.value()) + ".");
        } else {
            ReportJournalsOf(saved);
        }
    }
    ResumeAutoTurn();
}

// The save itself is there; only its journal is not, so a load of it starts
// a journal of its own.
void GameWindow::ReportCopyOfJournal(const Outcome& outcome) {
    if (outcome) return;
    ShowErrorPausingAutoTurn(JournalCopyProblemText(outcome));
}

// A save that is in place: the journal beside it, then the game's own.
void GameWindow::ReportJournalsOf(const SaveWithJournal& saved) {
    ReportCopyOfJournal(saved.Copy);
    ReportJournal(saved.Journal);
}

void GameWindow::ShowSaveError(const std::string& problem) {
    ShowMessage(BoxKind::Error, "Не удалось сохранить игру.\n" + problem, false);
}

void GameWindow::ExitInMenu() {
    autoTurn_.stop();
    if (ShowMessage(BoxKind::Plain, LeaveGameQuestion, true) == Answer::Yes) {
        help_.hide();
        autoTurn_.stop();
        autoTurnBox_->setChecked(false);
        s_.Options.AutoStepOn = 0;
        minutes_.stop();
        pressed_.fill(false);
        // The game left is over for its journal: nothing more is appended.
        ReportJournal(s_.Journal.Close());
        hide();
        if (links_.ReturnToMenu) links_.ReturnToMenu();
    }
    ResumeAutoTurn();
}

void GameWindow::FireButton(int index) {
    if (s_.MenuState != RecordsOrGame) return;
    if (index == GameNextStep) NextStep();
    else if (index == GameSave) Saving();
    else if (index == GameMainMenu) ExitInMenu();
}

void GameWindow::PaintPass(QImage& buffer, bool freshBuffer) {
    if (tag_ == 1 || freshBuffer) {
        tag_ = 0;
        QPainter painter(&buffer);
        PaintGameScreen(painter, background_, s_.City);
    }
    // The painter must be closed here: a button's action may open a box,
    // inside which this window paints again.
    focus_->Sync(s_.Buttons, autoTurnBox_);
    buttonPainter_.PaintGameWindowButtons(buffer, s_.Buttons, buttonCallbacks_, focus_->Focused());
}

void GameWindow::Act(GameKey key) {
    switch (key) {
    case GameKey::Escape:
        if (HighlightButton(s_.Buttons, GameMainMenu)) RequestRepaint();
        ExitInMenu();
        break;
    case GameKey::NextMonth:
        if (HighlightButton(s_.Buttons, GameNextStep)) RequestRepaint();
        NextStep();
        break;
    case GameKey::Options:
        autoTurn_.stop();
        if (links_.OpenOptions) links_.OpenOptions();
        ResumeAutoTurn();
        break;
    case GameKey::Save:
        if (HighlightButton(s_.Buttons, GameSave)) RequestRepaint();
        Saving();
        break;
    case GameKey::Chronicle:
        OpenChronicle(this);
        break;
    case GameKey::None:
        break;
    }
}

void GameWindow::OpenChronicle(QWidget* over) {
    autoTurn_.stop();
    ChronicleHistory history;
    const journal::ReplayOutcome replay = journal::ReplayIntoHistory(s_.Journal.Bytes(), history);
    // At the end of a game the chronicle opens inside its last month step.
    if (inMonth_ && history.Started()) history.AddMonth(s_.City, monthMessages_);
    if (!history.Started())
        ShowMessage(BoxKind::Error, ChronicleUnavailableText(), false);
    else {
        if (!replay.Outcome) ShowMessage(BoxKind::Warning, ChronicleCutText(replay), false);
        ShowChronicleWindow(over, history);
    }
    if (!inMonth_) ResumeAutoTurn();
}

void GameWindow::KeyPressed(const QKeyEvent& event) {
    const GameKey key = GameKeyOf(event.key(), event.nativeScanCode());
    if (key != GameKey::None && !event.isAutoRepeat()) pressed_[static_cast<std::size_t>(key)] = true;
}

// Returns whether the release was a game key's (and so is used up, acted on
// or not).
bool GameWindow::KeyReleased(const QKeyEvent& event) {
    const GameKey key = GameKeyOf(event.key(), event.nativeScanCode());
    if (key == GameKey::None) return false;
    if (event.isAutoRepeat()) return true;
    bool& pressed = pressed_[static_cast<std::size_t>(key)];
    if (!pressed) return true;
    pressed = false;
    Act(key);
    return true;
}

bool GameWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) KeyPressed(*static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::KeyRelease && KeyReleased(*static_cast<QKeyEvent*>(event))) return true;
    return BufferedWindow::eventFilter(watched, event);
}

void GameWindow::keyPressEvent(QKeyEvent* event) {
    KeyPressed(*event);
    BufferedWindow::keyPressEvent(event);
}

void GameWindow::keyReleaseEvent(QKeyEvent* event) {
    if (!KeyReleased(*event)) BufferedWindow::keyReleaseEvent(event);
}

// A key held while another window takes over is that window's: its release
// must not act here afterwards.
void GameWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) pressed_.fill(false);
    BufferedWindow::changeEvent(event);
}

void GameWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (HighlightAt(s_.Buttons, p.x(), p.y())) RequestRepaint();
}

void GameWindow::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (PressGameWindow(s_.Buttons, p.x(), p.y())) RequestRepaint();
}

void GameWindow::closeEvent(QCloseEvent* event) {
    // Closing the city screen ends the program at once, without a question.
    event->accept();
    if (links_.CloseProgram) links_.CloseProgram();
}

}  // namespace tg::ui
