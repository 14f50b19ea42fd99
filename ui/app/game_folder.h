// The per-user game folder the game runs in: created on first start, filled
// with the shipped files that are missing there, and brought up to date when
// a new version ships a file the player has not changed. The player's own
// files (options, high scores, saves, records) are never overwritten.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "storage/file_lock.h"

namespace tg::ui {

// One game at a time in a game folder: a game holds the lock on this file in
// the folder from before it writes anything there until it ends.
inline constexpr char FolderLockName[] = "tikhograd.lock";

// $XDG_DATA_HOME/tikhograd, or ~/.local/share/tikhograd; empty when there is
// no home to put it in.
std::filesystem::path DefaultGameFolder();

struct FolderSetup {
    std::filesystem::path Folder;
    std::vector<std::string> Copied;     // missing, now there
    std::vector<std::string> Refreshed;  // an earlier version's file, replaced by this version's
    std::vector<std::string> Kept;       // changed by the player: left as it is
    std::string Problem;                 // empty when the folder is ready
    bool Usable = false;                 // the game can play there (Problem may still tell of a file)
    bool Busy = false;                   // another game holds the folder: nothing was written there
    FileLock Lock;                       // the folder's lock, when it could be taken
};

// Takes the lock of a game folder that exists, without waiting. Busy when
// another game holds it; any other failure (the lock file cannot be made)
// is a problem to tell, and the game plays without the lock.
struct FolderHold {
    FileLock Lock;
    bool Busy = false;
    std::string Problem;
};
FolderHold HoldGameFolder(const std::filesystem::path& folder);

// Creates `folder` when needed and brings into it every file under `shipped`:
// a missing file is copied; a file that is a version the game shipped before
// (listed in the shipped folder's lists of earlier versions or in the folder's
// own record of what the game put there) is replaced by this version's; any
// other file is the player's and stays. Option.txt, Top7.top and saved games
// are only ever copied when missing. The folder's lock is taken first: a
// folder another game holds is left as it is (Busy). Problems are reported,
// never thrown.
FolderSetup PrepareGameFolder(const std::filesystem::path& shipped, const std::filesystem::path& folder);

// Where the shipped files are, for the program at `executable`: where the
// installation's directories put them (chosen when the game was configured),
// else where the build tree keeps them (bin/ beside share/tikhograd).
std::filesystem::path FindShippedFiles(const std::filesystem::path& executable);

// Empty when `shipped` holds every file this version ships; otherwise what is
// missing, in words for the player.
std::string ShippedFilesProblem(const std::filesystem::path& shipped);

}  // namespace tg::ui
