// The month step without windows: plays a game and writes JSON Lines.
#pragma once

#include <ostream>

#include "sim_cli.h"

namespace tg::simtool {

void RunSimulation(const SimOptions& options, std::ostream& out);

}  // namespace tg::simtool
