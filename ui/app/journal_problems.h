// What the player is told when a journal cannot be written. The game never
// stops for it: only its chronicle is then incomplete.
#pragma once

#include <string>

#include "storage/file_outcome.h"

namespace tg::ui {

// The journal of the game in play could not be made or appended to.
std::string JournalProblemText(const FileOutcome& outcome);

// A save (or the autosave) was written, but the journal beside it was not.
std::string JournalCopyProblemText(const FileOutcome& outcome);

}  // namespace tg::ui
