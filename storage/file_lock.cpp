/*
 * Keeps an flock on a descriptor the object alone owns; fd_ is -1 while nothing is held. Take
 * works on a local descriptor and stores it only once the lock is granted, so a failed Take leaves
 * the object empty. Moving hands the descriptor over, which keeps it from being closed twice.
 */
#include "storage/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tg {

FileLock::~FileLock() { Release(); }

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    // Without this test a self-move would close the descriptor and lose the lock.
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void FileLock::Release() {
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor lets go of the lock
    fd_ = -1;
}

Outcome FileLock::Take(const std::filesystem::path& path, Wait wait) {
    // A lock already held is given up first, even if the new attempt then fails.
    Release();
    // Non-blocking open: a pipe put in the lock file's place must not hang us.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        // O_NOFOLLOW makes a symbolic link at the end of the path fail with ELOOP; a folder opened
        // for writing gives EISDIR.
        if (error == ELOOP || error == EISDIR || error == ENXIO)
            return FileProblem(Fault::NotRegular, path, error);
        return FileProblem(Fault::OpenFailed, path, error);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return FileProblem(Fault::NotRegular, path, 0);
    }
    const int operation = LOCK_EX | (wait == Wait::NotAtAll ? LOCK_NB : 0);
    int result;
    do result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved before close, which may change errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return FileProblem(Fault::Busy, path, error);
        return FileProblem(Fault::OpenFailed, path, error);
    }
    fd_ = fd;
    Outcome done;
    done.Path = path;
    return done;
}

std::filesystem::path LockFileOf(const std::filesystem::path& path) {
    std::filesystem::path lock = path;
    lock += ".lock";
    return lock;
}

}  // namespace tg
