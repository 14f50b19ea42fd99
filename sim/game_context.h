// Everything a month step works on. The program owns the single instances;
// tests and the headless simulator build their own.
#pragma once

#include "city_state.h"
#include "game_host.h"
#include "policy_inputs.h"
#include "random.h"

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
