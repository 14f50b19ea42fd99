#include "game_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <iostream>

#include "help/dinamik_help.h"
#include "sim/month_step.h"
#include "sim/new_game.h"
#include "storage/saved_game.h"
#include "ui/app/game_keys.h"
#include "ui/buttons/button_painter.h"
#include "ui/dialogs/message_box.h"
#include "ui/app/centre_window.h"
#include "ui/game_screen/game_screen_controls.h"
#include "ui/game_screen/game_screen_painter.h"
#include "ui/game_screen/spin_edit_widget.h"
#include "ui/pictures/picture_loader.h"

namespace tg::ui {

namespace {

constexpr int MinuteMs = 60000;
constexpr char LeaveGameQuestion[] =
    "Все не сохранённые данные будут утеряны. Вы уверены, что хотите выйти в главное меню?";

}  // namespace

GameWindow::GameWindow(Session& session, PictureSource& pictures, TDinamikHelp& help, GameWindowLinks links)
    : BufferedWindow(800, 600),
      s_(session),
      help_(help),
      links_(std::move(links)),
      context_{session.City, session.Fields, session.Names, session.Options, *this, session.Rng},
      pictures_(pictures) {
    setWindowTitle(QStringLiteral("Тихоград"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setMouseTracking(true);

    const GameScreenControls controls = CreateGameScreenControls(*this, s_.Fields);
    spins_ = controls.SpinEdits;
    checkBox_ = controls.CheckBox1;
    connect(checkBox_, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(checkBox_, &QCheckBox::toggled, this, [this](bool on) {
        s_.Options.AutoStepOn = on ? 1 : 0;
        if (!on) autoTurn_.stop();
    });
    // The window sees every key before the focused field does.
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);

    minutes_.setInterval(MinuteMs);
    connect(&minutes_, &QTimer::timeout, this, [this] { CountPlayMinute(s_.City); });
    autoTurn_.setInterval(AutoTurnIntervalMs(s_.Options));
    connect(&autoTurn_, &QTimer::timeout, this, [this] { PlayMonth(); });

    // A caption drawn over itself pass after pass would thicken; the plate
    // under it is put back first.
    buttonCallbacks_ = {[this] { RequestRepaint(); }, [this](int i) { FireButton(i); },
                        [this](QPainter& p, const QRect& area) { p.drawImage(area, background_, area); }};
    CentreBeforeShowing(*this);
}

void GameWindow::SetBackground(std::uint8_t stage) {
    if (stage == shownStage_) return;
    shownStage_ = stage;
    background_ = pictures_.Take(StagePicture(stage));
}

void GameWindow::BeginGameScreen() {
    checkBox_->setEnabled(true);
    SetBackground(s_.City.Stage);
    s_.Buttons.CaptionColour = CaptionGame;
    s_.MenuState = RecordsOrGame;
    LayOutGameScreen(s_.Buttons);
    minutes_.start();
    RequestFullRepaint();
    show();
    autoTurn_.stop();
    autoTurn_.setInterval(AutoTurnIntervalMs(s_.Options));
    checkBox_->setChecked(false);
    if (s_.Options.DynamicHelpOn) {
        help_.PlaceBeside(*this);
        help_.show();
    } else {
        help_.hide();
    }
}

void GameWindow::NextStep() {
    if (!CanPlayMonth(s_.City)) {
        Beep();
        return;
    }
    PlayMonth();
}

void GameWindow::PlayMonth() { MonthStep(context_); }

void GameWindow::CheckBox1Click() {
    if (checkBox_->isChecked()) autoTurn_.start();
    else autoTurn_.stop();
}

void GameWindow::ResumeAutoTurn() {
    if (checkBox_->isChecked()) autoTurn_.start();
    else autoTurn_.stop();
}

Answer GameWindow::ShowMessage(BoxKind kind, std::string_view text, bool yesNo) {
    return s_.Messages(this, kind, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), yesNo);
}

void GameWindow::ShowHelpTopic(std::uint8_t topic) { help_.ShowHelpTopic(topic, s_.Folder / HelpFileName); }

void GameWindow::AutoSave() {
    const FileWriteResult saved = AutoSaveGame(s_.City, s_.Rng, s_.Folder);
    if (!saved) std::cerr << "tikhograd: cannot write " << saved.Path << ": " << saved.Error.message() << '\n';
}

void GameWindow::RequestFullRepaint() {
    tag_ = 1;
    RequestRepaint();
}

void GameWindow::FinishGame(std::int32_t score) {
    if (links_.Victory) links_.Victory(score);
}

void GameWindow::Beep() { QApplication::beep(); }

void GameWindow::Saving() {
    autoTurn_.stop();
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить игру"), lastSaveName_,
                                                        QStringLiteral("Файл сохранения игры (*.tgr)"));
    if (!chosen.isEmpty()) {
        lastSaveName_ = chosen;
        const FileWriteResult saved = SaveGame(s_.City, s_.Rng, s_.Folder, chosen.toStdString());
        // A save that did not reach the disk must not pass for one that did.
        if (!saved) ShowSaveError(saved.Path.string() + ": " + saved.Error.message());
    }
    ResumeAutoTurn();
}

void GameWindow::ShowSaveError(const std::string& problem) {
    ShowMessage(BoxKind::Error, "Не удалось сохранить игру.\n" + problem, false);
}

void GameWindow::ExitInMenu() {
    autoTurn_.stop();
    if (ShowMessage(BoxKind::Plain, LeaveGameQuestion, true) == Answer::Yes) {
        help_.hide();
        autoTurn_.stop();
        checkBox_->setChecked(false);
        s_.Options.AutoStepOn = 0;
        minutes_.stop();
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
    buttonPainter_.PaintGameWindowButtons(buffer, s_.Buttons, buttonCallbacks_);
}

bool GameWindow::HandleKey(int key, quint32 scanCode) {
    switch (GameKeyOf(key, scanCode)) {
    case GameKey::Escape:
        if (HighlightButton(s_.Buttons, GameMainMenu)) RequestRepaint();
        ExitInMenu();
        return true;
    case GameKey::NextMonth:
        if (HighlightButton(s_.Buttons, GameNextStep)) RequestRepaint();
        NextStep();
        return true;
    case GameKey::Options:
        autoTurn_.stop();
        if (links_.OpenOptions) links_.OpenOptions();
        ResumeAutoTurn();
        return true;
    case GameKey::Save:
        if (HighlightButton(s_.Buttons, GameSave)) RequestRepaint();
        Saving();
        return true;
    case GameKey::None:
        break;
    }
    return false;
}

bool GameWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat() && HandleKey(key->key(), key->nativeScanCode())) return true;
    }
    return BufferedWindow::eventFilter(watched, event);
}

void GameWindow::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat() || !HandleKey(event->key(), event->nativeScanCode()))
        BufferedWindow::keyReleaseEvent(event);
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
