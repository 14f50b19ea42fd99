// Reading a whole (small) file into memory, with a cap on how much is read.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace tg {

struct FileBytes {
    enum class Status { Read, Missing, Unreadable };
    Status State = Status::Unreadable;
    std::string Bytes;  // at most the cap; anything after it is never read
};

// Missing is only "no such file"; every other failure to open or read is
// Unreadable.
FileBytes ReadFileHead(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace tg
