// The monthly recomputation of the city: one ordered table of named steps.
#pragma once

#include <span>
#include <string_view>

#include "sim/recomputation_record.h"

namespace tg {

using RecomputationStep = void (*)(Recomputation&);
struct NamedStep {
    std::string_view Name;
    RecomputationStep Run;
};

// The steps in the order they run; each sees what the earlier ones left.
std::span<const NamedStep> RecomputationSteps();

// One month of the city: runs every step of the table once.
void CauntParams(GameContext& game);

}  // namespace tg
