/*
 * Shows that a lock held by one process turns another away, that it is free again once the holder
 * is killed, and that Take refuses anything but a regular file. The holder is a forked child, and
 * the helper returns only after the child has reported through a pipe, so the test never races
 * with it.
 */
#include "storage/file_lock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/storage/storage_fixtures.h"

namespace tg {
namespace {



// A child process that takes the lock, says so through a pipe and then
// waits to be killed.
pid_t HoldInChild(const std::filesystem::path& path) {
    int ready[2];
    if (::pipe(ready) != 0) std::abort();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        FileLock lock;
        const bool taken = static_cast<bool>(lock.Take(path, FileLock::Wait::UntilFree));
        const char answer = taken ? 'y' : 'n';
        // _exit rather than exit, so the child does not run the exit handlers it inherited from
        // the test program.
        if (::write(ready[1], &answer, 1) != 1) ::_exit(3);
        // Never leaves this scope, so the child's lock object is not destroyed; pause alone would
        // return after a handled signal.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    // The parent's copy of the write end has to be closed by now: if the child dies without
    // writing, read then returns 0 instead of blocking forever.
    char answer = 0;
    const bool told = ::read(ready[0], &answer, 1) == 1;
    ::close(ready[0]);
    EXPECT_TRUE(told && answer == 'y');
    return child;
}

TEST(FileLock, ASecondProcessIsRefusedWhileTheFirstHoldsItAndTakesItWhenTheFirstIsKilled) {
    test::TempFolder folder;
    const auto path = folder / "Top7.top.lock";
    const pid_t holder = HoldInChild(path);

    FileLock mine;
    const Outcome refused = mine.Take(path, FileLock::Wait::NotAtAll);
    // These checks are non-fatal on purpose of order: the kill and waitpid below must run even
    // after a failure, or the paused child would outlive the test.
    EXPECT_EQ(refused.Kind, Fault::Busy);
    EXPECT_FALSE(mine.Held());
    EXPECT_EQ(FileProblemReason(refused), "его сейчас использует другая программа");

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // A killed holder lets go at once: waiting now returns.
    EXPECT_TRUE(mine.Take(path, FileLock::Wait::UntilFree));
    EXPECT_TRUE(mine.Held());
    mine.Release();
    EXPECT_FALSE(mine.Held());
}

TEST(FileLock, OnlyARegularFileIsTakenAndNeverThroughALink) {
    test::TempFolder folder;
    std::filesystem::create_directory(folder / "dir");
    ::mkfifo((folder / "pipe").c_str(), 0600);
    test::WriteAll(folder / "target", "x");
    // The target is a regular file, so the refusal below is about the link itself.
    std::filesystem::create_symlink(folder / "target", folder / "link");
    FileLock lock;
    for (const char* name : {"dir", "pipe", "link"}) {
        EXPECT_EQ(lock.Take(folder / name, FileLock::Wait::NotAtAll).Kind, Fault::NotRegular) << name;
        EXPECT_FALSE(lock.Held());
    }
    ::chmod(folder.Path().c_str(), 0500);
    // Without write permission on the folder a new lock file cannot be created, but root is not
    // bound by that. The permission is restored afterwards because removing the folder's entries
    // needs it too.
    if (::geteuid() != 0) {
        EXPECT_EQ(lock.Take(folder / "new.lock", FileLock::Wait::NotAtAll).Kind, Fault::OpenFailed);
    }
    ::chmod(folder.Path().c_str(), 0700);
    EXPECT_EQ(LockFileOf(folder / "Top7.top"), folder / "Top7.top.lock");
}

}  // namespace
}  // namespace tg
