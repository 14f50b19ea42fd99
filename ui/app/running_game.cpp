/*
 * Two programs on one folder meet at a Unix socket whose path both derive from that folder. In the
 * running game the notifier wakes AnswerCalls, which brings the window forward and then sends
 * CameForward. In the second program MeetRunningGame asks the player, and CallRunningGame connects
 * and checks the answer. The listener may be made only once the folder's lock is held, because it
 * removes whatever socket it finds at the address.
 */
#include "ui/app/running_game.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "ui/app/reason_text.h"

namespace tg::ui {

namespace fs = std::filesystem;

namespace {

// The running game's whole answer to a call: it is forward now.
constexpr std::string_view CameForward = "forward\n";

// A plain local socket rather than Qt's network module, whose libraries
// every start of the game would then have to load.
// Empty when `address` fits a socket's address; otherwise why not.
std::string AddressOf(const fs::path& address, sockaddr_un& out) {
    out = {};
    out.sun_family = AF_UNIX;
    const std::string& path = address.native();
    if (path.empty()) return "нет папки для связи между программами (XDG_RUNTIME_DIR)";
    // The terminating zero needs a place too: with Linux's 108 bytes, 107 is the longest path that
    // fits.
    if (path.size() >= sizeof out.sun_path) return "слишком длинный путь " + path;
    std::memcpy(out.sun_path, path.c_str(), path.size() + 1);
    return {};
}

std::string Reason(int error) { return ReasonText({error, std::generic_category()}); }

}  // namespace

fs::path RunningGameAddress(const fs::path& folder) {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) return {};
    std::error_code ec;
    // The canonical path gives one address for every spelling of the folder, symbolic links
    // included. If it cannot be resolved, the absolute path is tidied as text only, and links stay
    // as they are.
    fs::path canonical = fs::canonical(folder, ec);
    if (ec) canonical = fs::absolute(folder, ec).lexically_normal();
    // Sixteen hex digits make the file name 26 characters long however deep the folder lies, which
    // helps it fit the limit in AddressOf.
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(canonical.string()),
                                                     QCryptographicHash::Sha256).toHex().left(16);
    return fs::path(runtime.toStdString()) / ("tikhograd-" + hash.toStdString());
}

void BringWindowForward() {
    QWidget* window = QApplication::activeModalWidget();
    // A modal box comes first because it blocks input to the windows behind it.
    if (window == nullptr)
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !top->testAttribute(Qt::WA_ShowWithoutActivating) &&
                top->windowType() != Qt::Popup && top->windowType() != Qt::ToolTip) {
                window = top;
                break;
            }
    if (window == nullptr) return;
    // Clears just the one flag, so a maximized window comes back maximized.
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

RunningGameListener::RunningGameListener(const fs::path& folder, std::function<void()> bringForward)
    : bringForward_(std::move(bringForward)) {
    const fs::path address = RunningGameAddress(folder);
    sockaddr_un where;
    problem_ = AddressOf(address, where);
    if (!problem_.empty()) return;
    // Non-blocking, so that accept4 in AnswerCalls fails when no call is left instead of freezing
    // the event loop.
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) {
        problem_ = "не удалось открыть сокет: " + Reason(errno);
        return;
    }
    // Whoever listened here before held the folder's lock, which this game
    // holds now: what is left is a killed game's socket.
    ::unlink(address.c_str());
    // Up to about eight calls can queue while the event loop is busy. A caller's connect succeeds
    // as soon as it is queued, so its real wait is for the answer.
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 || ::listen(fd_, 8) != 0) {
        problem_ = "не удалось ждать вызова в " + address.string() + ": " + Reason(errno);
        ::close(fd_);
        // Tells the destructor that there is nothing to close or unlink.
        fd_ = -1;
        return;
    }
    address_ = address;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { AnswerCalls(); });
}

RunningGameListener::~RunningGameListener() {
    // The notifier must go before its descriptor is closed, or it would watch a dead number or one
    // already reused.
    notifier_.reset();
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(address_.c_str());
}

// A call is a connection: nothing needs to be read from it.
void RunningGameListener::AnswerCalls() {
    // Takes every waiting call in one wake-up; two programs calling together are both answered
    // here.
    for (;;) {
        const int call = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (call < 0) {
            if (errno == EINTR) continue;
            return;  // none waiting (or the caller gave up): the next one wakes us again
        }
        // Runs before the answer is sent, so a caller that reads it knows the attempt has been
        // made.
        bringForward_();
        // A few bytes into a fresh socket's empty buffer: never blocks.
        [[maybe_unused]] const ssize_t sent = ::send(call, CameForward.data(), CameForward.size(), MSG_NOSIGNAL);
        ::close(call);
    }
}

std::string CallRunningGame(const fs::path& folder, std::chrono::milliseconds patience) {
    sockaddr_un where;
    if (std::string unfit = AddressOf(RunningGameAddress(folder), where); !unfit.empty()) return unfit;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Reason(errno);
    std::string problem;
    // A Unix socket connects at once or fails, even when non-blocking; EAGAIN means that the
    // listener's queue is full.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0) {
        const int error = errno;
        // No socket, or nobody at it: that game is an older version, is
        // starting or ending, or could not listen.
        problem = error == ENOENT || error == ECONNREFUSED ? "она не ждёт вызова"
                  : error == EAGAIN                         ? "она не отвечает"
                                                            : Reason(error);
    } else {
        pollfd answer{fd, POLLIN, 0};
        int ready;
        do ready = ::poll(&answer, 1, static_cast<int>(patience.count()));
        while (ready < 0 && errno == EINTR);
        char got[16] = {};
        const ssize_t read = ready > 0 ? ::recv(fd, got, sizeof got, 0) : -1;
        // The answer is 8 bytes and has to arrive in one piece. A timeout leaves -1 and a
        // connection closed without an answer gives 0, so both fail on the length before the text
        // is compared.
        if (read != static_cast<ssize_t>(CameForward.size()) || std::string_view(got, CameForward.size()) != CameForward)
            problem = "она не ответила";
    }
    ::close(fd);
    return problem;
}

std::string RunningGameText(const fs::path& folder) {
    return "Тихоград уже запущен: папка игры " + folder.string() +
           " занята запущенной игрой. Вторая игра в той же папке испортила бы её сохранения, рекорды и журнал, "
           "поэтому здесь она не начнётся.\n\nПоказать запущенную игру? («Нет» — выйти.)";
}

int MeetRunningGame(const fs::path& folder, const MessageFunction& show) {
    // Every answer but Yes ends here with status 0, and the running game is not called.
    if (ShowMessageUtf8(show, nullptr, BoxKind::Plain, RunningGameText(folder), true) != Answer::Yes) return 0;
    const std::string problem = CallRunningGame(folder, std::chrono::seconds(10));
    if (problem.empty()) return 0;
    ShowMessageUtf8(show, nullptr, BoxKind::Error,
                    "Не удалось показать запущенную игру: " + problem +
                        ". Найдите её окно среди открытых окон; пока она запущена, в её папке играть нельзя.");
    return 1;
}

MessageFunction RunningGameBoxes() {
    const char* answer = std::getenv("TG_RUNNING_GAME_ANSWER");
    if (answer == nullptr) return ShowMessage;
    // Any value other than "yes", an empty one included, answers No; a box without a yes/no choice
    // gets Ok either way.
    const bool yes = std::string_view(answer) == "yes";
    return [yes](QWidget*, BoxKind, const QString& text, bool yesNo) {
        std::fprintf(stderr, "tikhograd: box: %s\n", text.toUtf8().constData());
        if (!yesNo) return Answer::Ok;
        return yes ? Answer::Yes : Answer::No;
    };
}

}  // namespace tg::ui
