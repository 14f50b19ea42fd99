// Runs a piece of a test as an ordinary user: root passes every permission
// check, so a folder the player cannot search looks fine to a test run as root.
#pragma once

#include <functional>
#include <string>

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tg::ui::testing {

inline constexpr uid_t NobodyId = 65534;

// Gives `path` to the user the body runs as; false when that fails.
inline bool GiveToOrdinaryUser(const std::string& path) {
    return ::getuid() != 0 || ::chown(path.c_str(), NobodyId, NobodyId) == 0;
}

// `body` runs in a child process (as nobody when the test runs as root) and
// returns a line that the parent gets back; a crash comes back as "crashed".
inline std::string RunAsOrdinaryUser(const std::function<std::string()>& body) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (::getuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0))
            ::_exit(3);
        const std::string result = body();
        const ssize_t written = ::write(pipeEnds[1], result.data(), result.size());
        ::_exit(written == static_cast<ssize_t>(result.size()) ? 0 : 4);
    }
    ::close(pipeEnds[1]);
    std::string result;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return "crashed by signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed with " + std::to_string(WEXITSTATUS(status));
    return result;
}

}  // namespace tg::ui::testing
