/*
 * Finds Help.html in a list of folders and hands it to an opener, returning an empty string on
 * success or a Russian problem text. ManualKey, an event filter, does this on F1 and shows the
 * text through its message function.
 */
#include "ui/app/manual_opener.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QWidget>

#include <system_error>

namespace tg::ui {

namespace fs = std::filesystem;

bool OpenInDesktopBrowser(const QUrl& url) { return QDesktopServices::openUrl(url); }

QString OpenManual(const std::vector<fs::path>& folders, const UrlOpener& open) {
    for (const fs::path& folder : folders) {
        std::error_code ec;
        const fs::path page = (folder / "Help.html").lexically_normal();
        // An empty folder is skipped, as its page would be a relative path, looked up in the
        // current directory.
        if (folder.empty() || !fs::is_regular_file(fs::status(page, ec)) || ec) continue;
        // The first page found decides: if the opener fails on it, later folders are not tried.
        if (open(QUrl::fromLocalFile(QString::fromStdString(page.string())))) return {};
        return QStringLiteral("Не удалось открыть руководство %1: не запускается браузер. "
                              "Откройте этот файл в любом браузере сами.")
            .arg(QString::fromStdString(page.string()));
    }
    const QString where = folders.empty() || folders.front().empty()
                              ? QStringLiteral("Help.html")
                              : QString::fromStdString((folders.front() / "Help.html").string());
    return QStringLiteral("Не удалось открыть руководство: нет файла %1.").arg(where);
}

ManualKey::ManualKey(std::vector<fs::path> folders, MessageFunction messages, UrlOpener open, QObject* parent)
    : QObject(parent), folders_(std::move(folders)), messages_(std::move(messages)), open_(std::move(open)) {}

bool ManualKey::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1) return false;
    // The press opens it once; held keys and the release are eaten, so that no
    // window takes F1 for one of its own keys.
    if (event->type() == QEvent::KeyPress && !key->isAutoRepeat() && !telling_) Open(watched);
    return true;
}

void ManualKey::Open(QObject* watched) {
    const QString problem = OpenManual(folders_, open_);
    if (problem.isEmpty()) return;
    // An application-wide filter also sees key events sent to a QWindow, which is no widget; the
    // active window then becomes the parent.
    QWidget* parent = watched->isWidgetType() ? static_cast<QWidget*>(watched)->window() : QApplication::activeWindow();
    // The box may run its own event loop, and F1 pressed there comes back to this filter; the flag
    // keeps it from opening a second box.
    telling_ = true;
    messages_(parent, BoxKind::Error, problem, false);
    telling_ = false;
}

}  // namespace tg::ui
