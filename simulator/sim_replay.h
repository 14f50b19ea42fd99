// tikhograd-sim --replay: a journal played again and checked month by month.
#pragma once

#include <ostream>

#include "simulator/sim_cli.h"

namespace tg::simtool {

// Prints the lines a run prints (or, with --csv, the history as CSV) for
// every line of the journal that agrees; names the first that differs on
// `err`. Returns 0, 3 (the journal cannot be read) or 4 (it is damaged or
// differs).
int RunReplay(const SimOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tg::simtool
