// Several real processes doing the same thing at the same moment: each
// child waits on a pipe until the parent closes it, then runs its part.
#pragma once

#include <cerrno>
#include <cstddef>
#include <functional>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace tg::test {

// Runs `work(0)` ... `work(count - 1)`, each in a child process of its own,
// all released at once; true when every child returned true. A child leaves
// with _exit, never through the test's own teardown, so `work` must not use
// the test's assertions.
inline bool RunAtOnce(int count, const std::function<bool(int)>& work) {
    int gate[2];
    if (::pipe(gate) != 0) return false;
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t child = ::fork();
        if (child < 0) break;
        if (child == 0) {
            ::close(gate[1]);
            char ignored;
            while (::read(gate[0], &ignored, 1) < 0 && errno == EINTR) {
            }
            ::_exit(work(i) ? 0 : 1);
        }
        children.push_back(child);
    }
    ::close(gate[0]);
    ::close(gate[1]);  // the last writer gone: every child's read returns now
    bool all = children.size() == static_cast<std::size_t>(count);
    for (const pid_t child : children) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        all = all && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return all;
}

}  // namespace tg::test
