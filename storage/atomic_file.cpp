#include "storage/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tg {
namespace {

std::atomic<unsigned> temporaryCounter{0};

// Keeps the mode of a file it replaces; a new file gets 0666 less the umask.
mode_t ModeFor(const std::filesystem::path& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) return old.st_mode & 07777;
    return 0666;
}

std::filesystem::path FolderOf(const std::filesystem::path& target) {
    std::filesystem::path folder = target.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Writes, flushes (when asked) and closes; 0 or the first errno.
int WriteSyncClose(int fd, std::string_view bytes, Flush flush) {
    int error = WriteAllBytes(fd, bytes);
    if (error == 0 && flush == Flush::ToDisk && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Gives a nameless file its temporary name beside the target. Linking by
// descriptor needs a privilege most players lack, so /proc/self/fd is the
// usual way. False when neither works here.
bool LinkAnonymous(int fd, const std::filesystem::path& target, std::filesystem::path& temp) {
    const std::string viaProc = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = TemporaryFileName(target, ::getpid(), temporaryCounter++);
        if (::linkat(fd, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH) == 0) return true;
        if (errno == EEXIST) continue;
        if (::linkat(AT_FDCWD, viaProc.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) break;
    }
    temp.clear();
    return false;
}

constexpr int Unavailable = -1;

// The nameless way: 0 with `temp` named and flushed, an errno when the write
// itself failed, or Unavailable when this file system or kernel cannot do it.
int WriteAnonymous(const std::filesystem::path& target, std::string_view bytes, std::filesystem::path& temp,
                   Flush flush) {
    const int fd = ::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, ModeFor(target));
    if (fd < 0) return Unavailable;
    int error = WriteAllBytes(fd, bytes);
    if (error == 0 && flush == Flush::ToDisk && ::fsync(fd) != 0) error = errno;
    if (error == 0 && !LinkAnonymous(fd, target, temp)) error = Unavailable;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0 && !temp.empty()) ::unlink(temp.c_str());
    return error;
}

// The named way: a new file that no one else uses, in the folder of the
// target, so that the rename stays within one file system.
int WriteNamed(const std::filesystem::path& target, std::string_view bytes, std::filesystem::path& temp,
               Flush flush) {
    const mode_t mode = ModeFor(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = TemporaryFileName(target, ::getpid(), temporaryCounter++);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) break;
        const int error = WriteSyncClose(fd, bytes, flush);
        if (error != 0) ::unlink(temp.c_str());
        return error;
    }
    const int error = errno;
    temp.clear();
    return error;
}

// Makes the rename itself durable; a folder that cannot be synced is no reason
// to call the save failed.
void SyncFolder(const std::filesystem::path& target) {
    const int fd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

int WriteAllBytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

void SyncFileSystemOf(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::syncfs(fd);
    ::close(fd);
}

std::filesystem::path TemporaryFileName(const std::filesystem::path& target, pid_t pid, unsigned n) {
    std::filesystem::path temp = target;
    temp += ".tmp" + std::to_string(pid) + "-" + std::to_string(n);
    return temp;
}

Outcome WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, Flush flush) {
    PreparedFile file;
    if (Outcome prepared = file.Prepare(path, bytes, flush); !prepared) return prepared;
    return file.PutInPlace();
}

PreparedFile::~PreparedFile() { Discard(); }

void PreparedFile::Discard() {
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

Outcome PreparedFile::Prepare(const std::filesystem::path& path, std::string_view bytes, Flush flush) {
    Discard();
    target_ = path;
    flush_ = flush;
    int error = WriteAnonymous(path, bytes, temp_, flush);
    if (error == Unavailable) error = WriteNamed(path, bytes, temp_, flush);
    if (error != 0) {
        temp_.clear();
        return FileProblem(Fault::WriteFailed, path, error);
    }
    Outcome done;
    done.Path = path;
    return done;
}

Outcome PreparedFile::PutInPlace() {
    if (temp_.empty()) return FileProblem(Fault::WriteFailed, target_, EBADF);
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        Discard();
        return FileProblem(Fault::WriteFailed, target_, error);
    }
    temp_.clear();
    if (flush_ == Flush::ToDisk) SyncFolder(target_);
    Outcome done;
    done.Path = target_;
    return done;
}

}  // namespace tg
