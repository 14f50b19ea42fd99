#include "storage/file_read.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tg {

std::string SystemErrorReason(int errorNumber) {
    switch (errorNumber) {
        case ENOENT:
        case ENOTDIR: return "нет такого файла";
        case EACCES:
        case EPERM: return "нет доступа";
        case EISDIR: return "это папка, а не файл";
        case EIO: return "ошибка ввода-вывода";
        case ENOSPC:
        case EDQUOT: return "нет места на диске";
        case EROFS: return "диск доступен только для чтения";
        case EMFILE:
        case ENFILE: return "открыто слишком много файлов";
        case ELOOP: return "слишком много символических ссылок";
        case ENAMETOOLONG: return "слишком длинное имя файла";
        default: return std::generic_category().message(errorNumber);
    }
}

std::string ReadProblemReason(const ReadProblem& problem) {
    switch (problem.What) {
        case ReadProblem::Kind::None: return {};
        case ReadProblem::Kind::Missing: return SystemErrorReason(ENOENT);
        case ReadProblem::Kind::NotRegular:
            if (problem.ErrorNumber == EISDIR) return SystemErrorReason(EISDIR);
            return "это не обычный файл";
        case ReadProblem::Kind::Failed: break;
    }
    return SystemErrorReason(problem.ErrorNumber);
}

ReadableFile::~ReadableFile() {
    if (fd_ >= 0) ::close(fd_);
}

ReadProblem ReadableFile::Open(const std::filesystem::path& path) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    problem_ = {};
    // Without O_NONBLOCK, opening a pipe with no writer never returns.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        const bool missing = error == ENOENT || error == ENOTDIR;
        problem_ = {missing ? ReadProblem::Kind::Missing : ReadProblem::Kind::Failed, error, false};
        return problem_;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        problem_ = {ReadProblem::Kind::Failed, errno, false};
    } else if (!S_ISREG(info.st_mode)) {
        problem_ = {ReadProblem::Kind::NotRegular, S_ISDIR(info.st_mode) ? EISDIR : 0, false};
    } else {
        // A regular file never blocks, but reads should not see EAGAIN either.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) problem_ = {ReadProblem::Kind::Failed, errno, false};
    }
    if (problem_) {
        ::close(fd);
        return problem_;
    }
    fd_ = fd;
    return problem_;
}

long ReadableFile::Read(char* buffer, std::size_t size) {
    if (fd_ < 0) return -1;
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, size);
        if (got >= 0) return static_cast<long>(got);
        if (errno == EINTR) continue;
        problem_ = {ReadProblem::Kind::Failed, errno, true};
        return -1;
    }
}

FileBytes ReadFileHead(const std::filesystem::path& path, std::size_t maxBytes) {
    FileBytes result;
    ReadableFile file;
    if (const ReadProblem problem = file.Open(path)) {
        result.State = problem.What == ReadProblem::Kind::Missing ? FileBytes::Status::Missing
                                                                  : FileBytes::Status::Unreadable;
        result.Problem = problem;
        return result;
    }
    result.Bytes.resize(maxBytes);
    std::size_t filled = 0;
    long got = 1;
    while (filled < maxBytes && (got = file.Read(result.Bytes.data() + filled, maxBytes - filled)) > 0)
        filled += static_cast<std::size_t>(got);
    result.Bytes.resize(filled);
    if (got > 0) {
        char more = 0;
        got = file.Read(&more, 1);
        result.Capped = got > 0;
    }
    if (got < 0) {
        result.State = FileBytes::Status::Unreadable;
        result.Problem = file.Problem();
        return result;
    }
    result.State = FileBytes::Status::Read;
    return result;
}

}  // namespace tg
