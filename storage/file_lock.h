// An exclusive advisory lock (flock) on a lock file of its own, beside what
// it guards. The lock file is never renamed or replaced, so everyone who
// locks it locks the same inode; the lock goes with the descriptor, so a
// program that is killed lets go at once.
#pragma once

#include <filesystem>

#include "storage/outcome.h"

namespace tg {

class FileLock {
public:
    enum class Wait { UntilFree, NotAtAll };

    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens (creating it when missing) the regular file `path`, never through
    // a symbolic link, and takes the lock: waiting for another holder, or
    // with NotAtAll returning Busy while one holds it. Done, Busy,
    // NotRegular, or OpenFailed with the system's error.
    Outcome Take(const std::filesystem::path& path, Wait wait);
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The lock file that guards `path`: "<path>.lock".
std::filesystem::path LockFileOf(const std::filesystem::path& path);

}  // namespace tg
