/*
 * A signal's byte goes into one end of a socket pair; the notifier on the other end wakes the
 * event loop, which calls quit_. The pair is global because a handler gets no object, so only one
 * QuitOnSignals may live at a time.
 */
#include "ui/app/quit_signals.h"

#include <QCoreApplication>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tg::ui {

namespace {

constexpr std::array<int, 3> QuittingSignals = {SIGTERM, SIGINT, SIGHUP};
int signalPipe[2] = {-1, -1};

void OnSignal(int) {
    // write() may change errno while the interrupted code is about to read its own.
    const int saved = errno;
    const char byte = 1;
    // Nothing to do when it fails: the pipe is full, a byte is already there.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

QuitOnSignals::QuitOnSignals(std::function<void()> quit) : quit_(std::move(quit)) {
    if (!quit_) quit_ = [] { QCoreApplication::quit(); };
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        // Reads until empty, or the leftover bytes would wake the notifier again.
        while (::read(signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        quit_();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : QuittingSignals) ::sigaction(signal, &action, nullptr);
}

QuitOnSignals::~QuitOnSignals() {
    if (!notifier_) return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // The default handling returns before the pair closes, so no late signal writes to a closed
    // descriptor.
    for (const int signal : QuittingSignals) ::sigaction(signal, &action, nullptr);
    notifier_.reset();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

}  // namespace tg::ui
