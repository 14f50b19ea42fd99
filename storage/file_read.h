// The one way the game opens a file for reading. A named pipe would make
// open() or read() wait for a writer forever and a device can be endless, so
// a file is opened without blocking, looked at with fstat, and read only when
// it is a regular file; every read stops at a cap.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace tg {

// Why a file could not be read. Missing is only "no such file" (ENOENT or a
// path through something that is not a folder); a file that exists but is a
// folder, a pipe or a device is NotRegular with ErrorNumber 0 (a folder keeps
// EISDIR so that the reason says "folder").
struct ReadProblem {
    enum class Kind { None, Missing, NotRegular, Failed };
    Kind What = Kind::None;
    int ErrorNumber = 0;  // errno of the failure
    bool DuringRead = false;  // opened, then read() failed
    explicit operator bool() const { return What != Kind::None; }
};

// The reason in Russian words, for the player's message box:
// "нет такого файла", "нет доступа", ...
std::string ReadProblemReason(const ReadProblem& problem);

// The same for an errno of a failed write ("нет места на диске", ...).
std::string SystemErrorReason(int errorNumber);

// A regular file open for reading; closed when it goes.
class ReadableFile {
public:
    ReadableFile() = default;
    ~ReadableFile();
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    // Refuses anything but a regular file (symbolic links are followed).
    ReadProblem Open(const std::filesystem::path& path);
    // Up to `size` bytes; 0 at the end of the file, -1 on an error (then
    // Problem() says which).
    long Read(char* buffer, std::size_t size);
    const ReadProblem& Problem() const { return problem_; }

private:
    int fd_ = -1;
    ReadProblem problem_;
};

struct FileBytes {
    enum class Status { Read, Missing, Unreadable };
    Status State = Status::Unreadable;
    std::string Bytes;     // at most the cap; anything after it is never read
    ReadProblem Problem;   // why, when not Read
    bool Capped = false;   // the file holds more than the cap
};

// Missing is only "no such file"; every other failure to open or read, and
// every file that is not a regular file, is Unreadable.
FileBytes ReadFileHead(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace tg
