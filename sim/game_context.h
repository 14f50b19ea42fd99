// Everything a month step works on. The program owns the single instances;
// tests and the headless simulator build their own.
#pragma once

#include <cstdint>

#include "sim/city_state.h"
#include "sim/game_host.h"
#include "sim/policy_inputs.h"
#include "sim/random.h"

namespace tg {

struct GameContext {
    TSity& City;
    PolicyFields& Fields;
    const EnterpriseNameList& Names;
    // The autosave option byte, followed as the player changes it.
    const std::uint8_t& AutoSaveOn;
    GameHost& Host;
    RandomSource& Rng;
};

}  // namespace tg
