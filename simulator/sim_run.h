// The month step without windows: plays a game and writes JSON Lines.
#pragma once

#include <ostream>

#include "simulator/sim_cli.h"

namespace tg::simtool {

// Plays the game the options describe, writing JSON Lines to `out` and file
// problems to `err`. Returns the exit status (see the usage text).
int RunSimulation(const SimOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tg::simtool
