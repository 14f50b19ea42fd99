// tikhograd-sim --submit: a finished game's two files sent to a hall of fame.
#pragma once

#include <ostream>

#include "simulator/sim_cli.h"

namespace tg::simtool {

// The exit statuses of a submission besides 0 (accepted) and 3 (a file
// that cannot be read).
inline constexpr int SubmitRefused = 5;
inline constexpr int SubmitUnreachable = 6;
inline constexpr int SubmitDuplicate = 7;

// Reads the record file and the journal, sends them and prints the hall's
// answer: an accepted or known game on `out`, the rest on `err`.
int RunSubmit(const SimOptions::SubmitFiles& files, std::ostream& out, std::ostream& err);

}  // namespace tg::simtool
