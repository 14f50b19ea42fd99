// The main window: the main menu, the naming screen of a new game, the
// records and the credits, and the music timer that runs for the whole
// program.
#pragma once

#include <QImage>
#include <QLineEdit>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include "ui/buttons/buffered_window.h"
#include "ui/app/picture_source.h"
#include "ui/app/session.h"
#include "ui/buttons/button_focus.h"
#include "ui/buttons/button_painter.h"
#include "ui/pictures/picture_loader.h"

namespace tg::ui {

struct MainWindowLinks {
    std::function<void()> StartNewGame;  // the naming screen's "Начать"
    std::function<void()> LoadGame;      // "Загрузить"
    std::function<void()> OpenOptions;   // "Настройки"
    std::function<void()> MusicTick;     // the music timer, every second
};

class MainWindow final : public BufferedWindow {
    Q_OBJECT
public:
    MainWindow(Session& session, PictureSource& pictures, MainWindowLinks links);

    // Builds the main menu (again): re-reads the options, lays out the buttons.
    void BuildMainMenu();
    void ShowNamingScreen();
    void ShowRecords();
    void ShowCredits();
    // Back from a game or the victory window.
    void ReturnFromGame();
    void StartMusicTimer() { music_.start(); }

    QLineEdit& NameField() { return *nameField_; }
    QTimer& MusicTimer() { return music_; }
    ButtonFocus& Focus() { return *focus_; }

protected:
    void PaintPass(QImage& buffer, bool freshBuffer) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Fire(int index);
    void PaintRecords(QPainter& painter);
    void SetScreen(Picture picture);
    void SyncFocus();
    void PressFromKeyboard(std::size_t index);
    void LeaveRecordsOrCredits();

    Session& s_;
    MainWindowLinks links_;
    PictureSource& pictures_;
    std::optional<Picture> shown_;
    QImage background_;  // the picture of the screen on show
    ButtonPainter buttonPainter_;
    ButtonPassCallbacks buttonCallbacks_;
    QLineEdit* nameField_ = nullptr;
    std::unique_ptr<ButtonFocus> focus_;
    QTimer music_;
};

}  // namespace tg::ui
