// The folder the game plays in, chosen at start-up and made the working
// directory, since the game opens its files by relative name.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "storage/file_lock.h"

namespace tg::ui {

struct FolderChoice {
    std::filesystem::path Folder;       // the working directory now; empty: nowhere to play
    std::vector<std::string> Problems;  // to tell the player, in this order
    // Another game plays in Folder: nothing was written there, and this
    // program must not play in it (the working directory is unchanged).
    bool Busy = false;
    FileLock Lock;  // held while the game plays in Folder (when it could be taken)
};

// The game folder (or, with `here`, the current directory), prepared from the
// files in `shipped`. When it cannot be used the game plays in the current
// directory, and says so; when that cannot be used either, Folder is empty.
// The folder's lock is taken before anything is written there.
// Nothing here throws: an odd folder is a message, never an abort.
FolderChoice ChooseGameFolder(bool here, const std::filesystem::path& shipped);

}  // namespace tg::ui
