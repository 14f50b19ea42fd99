// What the player is told when a journal cannot be written. The game never
// stops for it: only its chronicle is then incomplete.
#pragma once

#include <string>

#include "storage/outcome.h"
#include "storage/journal_replay.h"

namespace tg::ui {

// The journal of the game in play could not be made or appended to.
std::string JournalProblemText(const Outcome& outcome);

// A save (or the autosave) was written, but the journal beside it was not.
std::string JournalCopyProblemText(const Outcome& outcome);

// A save was loaded whose journal is missing or does not end where the save
// begins: the chronicle starts at the load, and no hall can prove the game.
std::string JournalNotKeptText();

// The finished game's journal could not be kept beside its record file.
std::string FinishedJournalProblemText(const Outcome& outcome);

// The chronicle has no journal to draw from (it could not be made at the start).
std::string ChronicleUnavailableText();

// The journal stops agreeing with the game where `replay` says: the
// chronicle shows the months before it.
std::string ChronicleCutText(const journal::ReplayOutcome& replay);

}  // namespace tg::ui
