// A private folder of the simulator's under the system's temporary folder,
// removed with all it holds when the object goes; each object has its own,
// so several may be in use side by side.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tg::simtool {

class TemporaryFolder {
public:
    // "<base>/<prefix>XXXXXX"; when it cannot be made, Made() is false and
    // Problem() says why.
    explicit TemporaryFolder(std::string_view prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool Made() const { return !path_.empty(); }
    const std::filesystem::path& Path() const { return path_; }
    // "cannot create a temporary folder in \"/tmp\": No space left on device".
    const std::string& Problem() const { return problem_; }

    // The user's runtime folder is held in memory on most desktops, so
    // flushes to disk cost nothing there; else TMPDIR or /tmp.
    static std::filesystem::path Base();

private:
    std::filesystem::path path_;
    std::string problem_;
};

}  // namespace tg::simtool
