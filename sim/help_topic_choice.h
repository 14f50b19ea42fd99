// The hint the help window shows after a month: one of the city's alarms, or
// one of the general hints when nothing is wrong. The month step asks for it,
// so it lives with the simulation and draws from the game's one generator.
#pragma once

#include <cstdint>

#include "sim/city_state.h"
#include "sim/random.h"

namespace tg {

std::uint8_t CountNumberDHelp(const TSity& city, RandomSource& rng);

}  // namespace tg
