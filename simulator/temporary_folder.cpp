/*
 * Makes a uniquely named folder on construction and deletes it with its contents on destruction;
 * path_ stays empty unless mkdtemp succeeded, and that emptiness is what the destructor tests.
 */
#include "simulator/temporary_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <stdlib.h>

namespace tg::simtool {

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
    std::string pattern = (Base() / (std::string(prefix) + "XXXXXX")).string();
    // mkdtemp overwrites the six X's in place, so pattern has to be writable and holds the
    // folder's real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        problem_ = "cannot create a temporary folder in \"" + pattern.substr(0, pattern.rfind('/')) +
                   "\": " + std::strerror(errno);
        return;
    }
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;  // only our own files are in there
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TemporaryFolder::Base() {
    std::error_code code;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime == '/' && std::filesystem::is_directory(runtime, code)) return runtime;
    std::filesystem::path temp = std::filesystem::temp_directory_path(code);
    return code ? std::filesystem::path("/tmp") : temp;
}

}  // namespace tg::simtool
