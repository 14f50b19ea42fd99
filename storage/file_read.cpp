#include "storage/file_read.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tg {

FileBytes ReadFileHead(const std::filesystem::path& path, std::size_t maxBytes) {
    FileBytes result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.State = errno == ENOENT ? FileBytes::Status::Missing : FileBytes::Status::Unreadable;
        return result;
    }
    result.Bytes.resize(maxBytes);
    std::size_t filled = 0;
    bool failed = false;
    while (filled < maxBytes) {
        const ssize_t got = ::read(fd, result.Bytes.data() + filled, maxBytes - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) { failed = true; break; }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    result.Bytes.resize(filled);
    result.State = failed ? FileBytes::Status::Unreadable : FileBytes::Status::Read;
    return result;
}

}  // namespace tg
