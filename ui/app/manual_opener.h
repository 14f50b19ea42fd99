// The player's manual, Help.html, opened in the desktop's browser: by F1 in
// any window of the game, and by `tikhograd --manual` (the desktop entry's
// "Руководство" action).
#pragma once

#include <QObject>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <vector>

#include "ui/dialogs/message_box.h"

namespace tg::ui {

// Hands a page to the desktop; false when no browser could be started.
using UrlOpener = std::function<bool(const QUrl&)>;
bool OpenInDesktopBrowser(const QUrl& url);

// Opens the first Help.html found in `folders` (the game folder first, then
// the shipped files). Empty on success, otherwise why not, for the player.
QString OpenManual(const std::vector<std::filesystem::path>& folders, const UrlOpener& open);

// Installed on the application, it sees every key of every window, dialog
// and box: F1 opens the manual, and a failure is told in an error box.
class ManualKey : public QObject {
public:
    ManualKey(std::vector<std::filesystem::path> folders, MessageFunction messages,
              UrlOpener open = OpenInDesktopBrowser, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Open(QObject* watched);

    std::vector<std::filesystem::path> folders_;
    MessageFunction messages_;
    UrlOpener open_;
    bool telling_ = false;  // an error box of ours is up
};

}  // namespace tg::ui
