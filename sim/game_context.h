// Everything a month step works on. The program owns the single instances;
// tests and the headless simulator build their own.
#pragma once

#include "sim/city_state.h"
#include "sim/game_host.h"
#include "sim/policy_inputs.h"
#include "sim/random.h"

namespace tg {

struct GameContext {
    TSity& City;
    PolicyFields& Fields;
    const EnterpriseNameList& Names;
    const GameOptions& Options;
    GameHost& Host;
    RandomSource& Rng;
};

}  // namespace tg
