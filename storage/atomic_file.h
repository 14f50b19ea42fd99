// Every file the game writes goes through here: written whole into a
// temporary file beside the target, flushed to disk, then renamed over the
// old file. A failure at any point leaves the old file as it was.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace tg {

struct FileWriteResult {
    std::filesystem::path Path;  // the file that was (or was to be) written
    std::error_code Error;       // empty on success
    explicit operator bool() const { return !Error; }
};

FileWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tg
