// The score of a finished game.
#pragma once

#include <cstdint>

#include "sim/city_state.h"

namespace tg {

// Merit of the whole game less its penalties, divided by the saves plus one.
std::int32_t FinalScore(const TSity& city);

}  // namespace tg
