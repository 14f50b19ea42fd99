#include "game_folder.h"

#include <cstdlib>
#include <system_error>

namespace tg::ui {

namespace fs = std::filesystem;

fs::path DefaultGameFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') return fs::path(data) / "tikhograd";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/tikhograd";
    return fs::current_path() / "tikhograd";
}

FolderSetup PrepareGameFolder(const fs::path& shipped, const fs::path& folder) {
    FolderSetup setup{folder, {}, {}};
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        setup.Problem = "Не удалось создать папку игры " + folder.string() + ": " + ec.message();
        return setup;
    }
    for (fs::recursive_directory_iterator it(shipped, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path name = fs::relative(it->path(), shipped, ec);
        const fs::path target = folder / name;
        if (ec || fs::exists(fs::symlink_status(target))) continue;  // the player's own copy stays
        fs::create_directories(target.parent_path(), ec);
        if (ec || !fs::copy_file(it->path(), target, fs::copy_options::skip_existing, ec) || ec) {
            setup.Problem = "Не удалось записать в папку игры " + folder.string() + ": " + ec.message();
            return setup;
        }
        setup.Copied.push_back(name.string());
    }
    return setup;
}

fs::path FindShippedFiles(const fs::path& executable) {
    // The build lays the files out as an installation does: bin/ and share/.
    return executable.parent_path().parent_path() / "share" / "tikhograd";
}

}  // namespace tg::ui
