#include "storage/file_read.h"

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tg {

ReadableFile::~ReadableFile() {
    if (fd_ >= 0) ::close(fd_);
}

Outcome ReadableFile::Open(const std::filesystem::path& path) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    outcome_ = {};
    outcome_.Path = path;
    // Without O_NONBLOCK, opening a pipe with no writer never returns.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        const bool missing = error == ENOENT || error == ENOTDIR;
        outcome_ = FileProblem(missing ? Fault::Missing : Fault::OpenFailed, path, error);
        return outcome_;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        outcome_ = FileProblem(Fault::OpenFailed, path, errno);
    } else if (!S_ISREG(info.st_mode)) {
        outcome_ = FileProblem(Fault::NotRegular, path, S_ISDIR(info.st_mode) ? EISDIR : 0);
    } else {
        // A regular file never blocks, but reads should not see EAGAIN either.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
            outcome_ = FileProblem(Fault::OpenFailed, path, errno);
    }
    if (!outcome_) {
        ::close(fd);
        return outcome_;
    }
    fd_ = fd;
    size_ = static_cast<std::size_t>(info.st_size);
    return outcome_;
}

long ReadableFile::Read(char* buffer, std::size_t size) {
    if (fd_ < 0) return -1;
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, size);
        if (got >= 0) return static_cast<long>(got);
        if (errno == EINTR) continue;
        outcome_ = FileProblem(Fault::ReadFailed, outcome_.Path, errno);
        return -1;
    }
}

FileBytes ReadFileHead(const std::filesystem::path& path, std::size_t maxBytes) {
    FileBytes result;
    ReadableFile file;
    result.Outcome = file.Open(path);
    if (!result.Outcome) return result;
    // Room for the file as fstat saw it (and a byte to see that it ended),
    // grown should it have grown since; never more than the cap.
    std::size_t room = std::min(maxBytes, file.SizeAtOpening() + 1);
    result.Bytes.resize(room);
    std::size_t filled = 0;
    long got = 1;
    while (filled < maxBytes) {
        if (filled == room) {
            room = std::min(maxBytes, std::max<std::size_t>(2 * room, 4096));
            result.Bytes.resize(room);
        }
        if ((got = file.Read(result.Bytes.data() + filled, room - filled)) <= 0) break;
        filled += static_cast<std::size_t>(got);
    }
    result.Bytes.resize(filled);
    if (got > 0) {
        char more = 0;
        got = file.Read(&more, 1);
        result.Capped = got > 0;
    }
    result.Outcome = file.Outcome();  // a failed read keeps what came before it
    return result;
}

}  // namespace tg
