// The per-user game folder the game runs in: created on first start and
// filled with the shipped files that are missing there. The player's own
// files (options, high scores, saves) are never overwritten.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tg::ui {

// $XDG_DATA_HOME/tikhograd, or ~/.local/share/tikhograd.
std::filesystem::path DefaultGameFolder();

struct FolderSetup {
    std::filesystem::path Folder;
    std::vector<std::string> Copied;
    std::string Problem;  // empty when the folder is ready
};

// Creates `folder` when needed and copies into it every file under `shipped`
// (the files an installed game ships) that it lacks. Problems are reported,
// never thrown.
FolderSetup PrepareGameFolder(const std::filesystem::path& shipped, const std::filesystem::path& folder);

// Where the shipped files are, for the program at `executable` (installed, or
// in the build tree, which is laid out the same way).
std::filesystem::path FindShippedFiles(const std::filesystem::path& executable);

}  // namespace tg::ui
