// The one way the game opens a file for reading. A named pipe would make
// open() or read() wait for a writer forever and a device can be endless, so
// a file is opened without blocking, looked at with fstat, and read only when
// it is a regular file; every read stops at a cap.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "storage/outcome.h"

namespace tg {

// A regular file open for reading; closed when it goes.
class ReadableFile {
public:
    ReadableFile() = default;
    ~ReadableFile();
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    // Refuses anything but a regular file (symbolic links are followed).
    // Missing is only "no such file" (ENOENT, or a path through something
    // that is not a folder); a folder, a pipe or a device is NotRegular.
    tg::Outcome Open(const std::filesystem::path& path);
    // Up to `size` bytes; 0 at the end of the file, -1 on an error (then
    // Outcome() says which).
    long Read(char* buffer, std::size_t size);
    const tg::Outcome& Outcome() const { return outcome_; }
    // The size fstat gave at the opening (the file may change after).
    std::size_t SizeAtOpening() const { return size_; }

private:
    int fd_ = -1;
    std::size_t size_ = 0;
    tg::Outcome outcome_;
};

struct FileBytes {
    tg::Outcome Outcome;  // Fault::None when read
    std::string Bytes;     // at most the cap; anything after it is never read
    bool Capped = false;   // the file holds more than the cap
};

FileBytes ReadFileHead(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace tg
