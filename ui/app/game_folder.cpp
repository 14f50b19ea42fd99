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

const std::vector<std::string>& ShippedFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> f = {"DinamikHelp.txt", "Option.txt", "logo.mid"};
        for (int i = 1; i <= 7; ++i) f.push_back("Track" + std::to_string(i) + ".mid");
        return f;
    }();
    return files;
}

FolderSetup PrepareGameFolder(const fs::path& shipped, const fs::path& folder) {
    FolderSetup setup{folder, {}, {}};
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        setup.Problem = "Не удалось создать папку игры " + folder.string() + ": " + ec.message();
        return setup;
    }
    for (const std::string& name : ShippedFiles()) {
        const fs::path target = folder / name;
        if (fs::exists(fs::symlink_status(target))) continue;  // the player's own copy stays
        const fs::path source = shipped / name;
        if (!fs::is_regular_file(source)) continue;
        if (!fs::copy_file(source, target, fs::copy_options::skip_existing, ec) || ec) {
            setup.Problem = "Не удалось записать в папку игры " + folder.string() + ": " + ec.message();
            return setup;
        }
        setup.Copied.push_back(name);
    }
    return setup;
}

fs::path FindShippedFiles(const fs::path& executable) {
    // The build lays the files out as an installation does: bin/ and share/.
    return executable.parent_path().parent_path() / "share" / "tikhograd";
}

}  // namespace tg::ui
