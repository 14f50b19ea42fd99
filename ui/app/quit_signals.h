// SIGTERM, SIGINT and SIGHUP (a session that logs out, a kill, Ctrl+C in a
// terminal) leave the program as the menu's «Выход» does: the event loop
// quits and the program's own way out runs, which finishes the journal of
// the game in play. A signal handler may do next to nothing, so it only
// writes a byte into a pipe that the event loop watches.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace tg::ui {

class QuitOnSignals : public QObject {
public:
    // `quit` runs on the event loop's thread when a signal came; by default
    // the application's quit().
    explicit QuitOnSignals(std::function<void()> quit = {});
    ~QuitOnSignals() override;
    // False when the pipe could not be made: the signals then keep their
    // default (ending the program at once).
    bool Watching() const { return notifier_ != nullptr; }

private:
    std::function<void()> quit_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tg::ui
