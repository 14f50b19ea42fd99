#include "ui/app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "storage/options_file.h"
#include "ui/dialogs/box_host.h"
#include "ui/app/name_validator.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/window_placement.h"
#include "ui/app/credits_painter.h"
#include "look/fonts_and_colours.h"

namespace tg::ui {

namespace {

constexpr char DefaultCityName[] = "Иван-град";

}  // namespace

MainWindow::MainWindow(Session& session, PictureSource& pictures, MainWindowLinks links)
    : BufferedWindow(801, 600), s_(session), links_(std::move(links)), pictures_(pictures) {
    setWindowTitle(QStringLiteral("Тихоград"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setMouseTracking(true);

    nameField_ = new QLineEdit(this);
    nameField_->setGeometry(364, 232, 185, 21);
    nameField_->setFrame(false);
    nameField_->setMaxLength(static_cast<int>(MaxCityNameLength));
    nameField_->setValidator(new CityNameValidator(nameField_));
    nameField_->setFont(SansFont(10, true));
    nameField_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: rgb(0,128,0); }")
                                  .arg(QColor::fromRgb(FieldBackground).name()));
    nameField_->hide();
    // After the name field, so the buttons follow it in the Tab chain.
    focus_ = std::make_unique<ButtonFocus>(
        *this, ButtonFocus::Links{[this](std::size_t i) { PressFromKeyboard(i); }, [this] { RequestRepaint(); }});

    buttonCallbacks_ = {[this] { RequestRepaint(); }, [this](int i) { Fire(i); }, {}};
    music_.setInterval(1000);
    connect(&music_, &QTimer::timeout, this, [this] {
        if (links_.MusicTick) links_.MusicTick();
    });
    BuildMainMenu();
    CentreOnScreen(*this, CentreBy::ClientArea);
}

void MainWindow::SetScreen(Picture picture) {
    if (shown_ == picture) return;
    shown_ = picture;
    background_ = pictures_.Take(picture);
}

void MainWindow::BuildMainMenu() {
    BoxHost boxes(this, s_.Messages);
    LoadOptionsFromTextFile(s_.Options, boxes, s_.Folder);
    s_.MenuState = MainMenu;
    SetScreen(Picture::Menu);
    LayOutMainMenu(s_.Buttons);
    SyncFocus();
    focus_->FocusFirst();
}

void MainWindow::SyncFocus() { focus_->Sync(s_.Buttons, nameField_); }

// Enter or Space on a focused button: what a click on it does.
void MainWindow::PressFromKeyboard(std::size_t index) {
    if (PressMainWindowButton(s_.Buttons, index, s_.Options.GraphicsOn != 0)) RequestRepaint();
}

void MainWindow::LeaveRecordsOrCredits() {
    s_.RecordsShown = false;
    BuildMainMenu();
    RequestRepaint();
}

void MainWindow::ShowNamingScreen() {
    SetScreen(Picture::Naming);
    LayOutNamingScreen(s_.Buttons);
    s_.MenuState = NamingScreen;
    nameField_->setText(QString::fromUtf8(DefaultCityName));
    nameField_->show();
    SyncFocus();
    nameField_->setFocus();
}

void MainWindow::ShowRecords() {
    SetScreen(Picture::Records);
    LayOutNoButtons(s_.Buttons);
    s_.MenuState = RecordsOrGame;
    s_.RecordsShown = true;
    SyncFocus();
    setFocus();  // no button here: the window hears Esc itself
    BoxHost boxes(this, s_.Messages);
    ReadHighScoresForRecords(s_.Top, boxes, GameHighScoreFile(s_.Folder));
}

void MainWindow::ShowCredits() {
    SetScreen(Picture::Credits);
    LayOutNoButtons(s_.Buttons);
    s_.MenuState = CreditsScreen;
    SyncFocus();
    setFocus();
}

void MainWindow::ReturnFromGame() {
    show();
    activateWindow();  // the menu's keys work at once, with or without a window manager
    nameField_->hide();
    nameField_->setText(QString::fromUtf8(DefaultCityName));
    BuildMainMenu();
    RequestRepaint();
}

void MainWindow::Fire(int index) {
    if (s_.MenuState == MainMenu) {
        switch (index) {
        case MenuNew: ShowNamingScreen(); break;
        case MenuLoad: if (links_.LoadGame) links_.LoadGame(); break;
        case MenuOptions: if (links_.OpenOptions) links_.OpenOptions(); break;
        case MenuRecords: ShowRecords(); break;
        case MenuCredits: ShowCredits(); break;
        case MenuExit: close(); break;
        default: break;
        }
    } else if (s_.MenuState == NamingScreen) {
        if (index == NamingStart) {
            s_.City.CityName = nameField_->text().toStdString();
            if (links_.StartNewGame) links_.StartNewGame();
        } else if (index == NamingCancel) {
            nameField_->hide();
            BuildMainMenu();
        }
    }
}

void MainWindow::PaintRecords(QPainter& painter) {
    const QFont font = SansFont(12, true);
    painter.setFont(font);
    painter.setPen(QColor(242, 164, 17));
    const QFontMetrics metrics(font, painter.device());
    for (std::size_t q = 1; q <= s_.Top.size(); ++q) {
        const HighScoreRow& row = s_.Top[q - 1];
        const int y = 210 + 46 * static_cast<int>(q) - metrics.height() / 2 + metrics.ascent();
        painter.drawText(105, y, QString::fromStdString(row.Name));
        painter.drawText(357, y, QString::fromStdString(row.Mail));
        painter.drawText(567, y, QString::number(row.Score));
    }
}

void MainWindow::PaintPass(QImage& buffer, bool) {
    // The table is shared with the game window, which may have laid it out.
    SyncFocus();
    {
        QPainter painter(&buffer);
        painter.fillRect(QRect(800, 0, 1, 600), palette().color(QPalette::Window));
        painter.drawImage(0, 0, background_);
        if (s_.MenuState == CreditsScreen) PaintCredits(painter);
        if (s_.RecordsShown) PaintRecords(painter);
    }
    // Closed first: an action may open a box, inside which this window paints again.
    buttonPainter_.PaintMainWindowButtons(buffer, s_.Buttons, buttonCallbacks_, focus_->Focused());
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    if (s_.RecordsShown) return;
    const QPoint p = event->position().toPoint();
    if (HighlightAt(s_.Buttons, p.x(), p.y())) RequestRepaint();
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (ReleaseReturnsToMenu(s_.RecordsShown, s_.MenuState)) {
        LeaveRecordsOrCredits();
        return;
    }
    const QPoint p = event->position().toPoint();
    if (PressMainWindow(s_.Buttons, p.x(), p.y(), s_.Options.GraphicsOn != 0)) RequestRepaint();
}

// The keys the focused button or the name field leave to the window: Esc
// goes back where a screen has a way back, Enter in the name field starts
// the game; on the records and credits, which any click leaves, Enter and
// Space leave too.
void MainWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (event->isAutoRepeat()) {
        BufferedWindow::keyPressEvent(event);
        return;
    }
    const bool back = key == Qt::Key_Escape || enter || key == Qt::Key_Space;
    if (ReleaseReturnsToMenu(s_.RecordsShown, s_.MenuState) && back) {
        LeaveRecordsOrCredits();
    } else if (s_.MenuState == NamingScreen && key == Qt::Key_Escape) {
        PressFromKeyboard(NamingCancel);
    } else if (s_.MenuState == NamingScreen && enter) {
        PressFromKeyboard(NamingStart);
    } else {
        BufferedWindow::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Closing the main window, by "Выход" or its close box, ends the program.
void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    QApplication::quit();
}

}  // namespace tg::ui
