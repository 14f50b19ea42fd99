// A save of the game in play with its journal beside it. Both files are
// written whole first, then the journal is put in place and the save right
// after it: a new save never stands beside an older journal (a kill between
// the two renames leaves a journal that does not match the old save, which
// a load tells). A save counts (SaveCount, which divides the score) only
// once its file is in place; its draws are made either way, so that a
// game's randomness does not depend on the disk.
#pragma once

#include <filesystem>
#include <string_view>

#include "sim/city_state.h"
#include "storage/outcome.h"
#include "storage/game_journal.h"

namespace tg {

struct SaveWithJournal {
    Outcome Save;     // the save itself (its Path is the file)
    Outcome Copy;     // the journal beside it; Done when none is kept
    Outcome Journal;  // the game's own journal taking the save in
};

// The save command: `fileName` by the save name rule, relative to `folder`.
SaveWithJournal SaveGameWithJournal(TSity& city, GameJournal& journal, const std::filesystem::path& folder,
                                    std::string_view fileName);

// The January autosave to "AutoSave.tgr" in `folder`, from inside the step.
SaveWithJournal AutoSaveGameWithJournal(TSity& city, GameJournal& journal, const std::filesystem::path& folder);

}  // namespace tg
