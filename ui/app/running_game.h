// One game per game folder. The game that holds a folder's lock listens on a
// local socket named after the folder; a second program started on that
// folder tells the player, plays nothing there, and can call the running game
// forward through the socket.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ui/dialogs/message_box.h"

class QSocketNotifier;

namespace tg::ui {

// Where the game playing in `folder` listens: in the user's runtime folder,
// named after a hash of the folder's canonical path. Empty when there is no
// runtime folder.
std::filesystem::path RunningGameAddress(const std::filesystem::path& folder);

// Brings this program's window forward: the modal box or dialog when one is
// up, else the visible window that takes the keyboard (the main menu or the
// city screen; the help window beside the city screen never does).
void BringWindowForward();

// Listens while it lives; every call runs `bringForward` and is then answered.
class RunningGameListener {
public:
    explicit RunningGameListener(const std::filesystem::path& folder,
                                 std::function<void()> bringForward = BringWindowForward);
    ~RunningGameListener();
    RunningGameListener(const RunningGameListener&) = delete;
    RunningGameListener& operator=(const RunningGameListener&) = delete;

    // Empty while listening; otherwise why not, for the terminal.
    const std::string& Problem() const { return problem_; }

private:
    void AnswerCalls();

    int fd_ = -1;
    std::filesystem::path address_;
    std::function<void()> bringForward_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::string problem_;
};

// Calls the game playing in `folder` forward and waits at most `patience`
// for its answer. Empty when it came forward; otherwise why not, in words
// for the player.
std::string CallRunningGame(const std::filesystem::path& folder, std::chrono::milliseconds patience);

// The box a second program on a busy folder shows.
std::string RunningGameText(const std::filesystem::path& folder);

// What a second program on a busy folder does: the box, and with "Да" the
// call forward. It writes nothing into the folder. The exit status: 0 when
// the running game came forward or the player chose to quit, 1 when the
// call failed (told in a box).
int MeetRunningGame(const std::filesystem::path& folder, const MessageFunction& show);

// How that program shows its boxes: real ones, or, for tests that run the
// program where nobody can press a button (the offscreen platform), each box
// printed to stderr and answered with TG_RUNNING_GAME_ANSWER ("yes" or "no").
MessageFunction RunningGameBoxes();

}  // namespace tg::ui
