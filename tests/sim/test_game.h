// A whole game for tests: the state, its spin fields, a recording host and a
// scripted generator, wired as the game window wires them.
#pragma once

#include "sim/game_context.h"
#include "sim/month_step.h"
#include "sim/new_game.h"
#include "sim/numeric.h"
#include "sim/real.h"
#include "sim/recomputation.h"
#include "storage/game_options.h"
#include "tests/support/recording_host.h"

namespace tg::test {

struct TestGame {
    TSity City;
    EnterpriseNameList Names;
    GameOptions Options;
    RecordingHost Host;
    ScriptedRandom Rng;
    PolicyFields Fields{City};
    GameContext Context{City, Fields, Names, Options.AutoSaveOn, Host, Rng};

    explicit TestGame(std::string name = "Иван-град") {
        Rng.Log = &Host.Calls;
        City.CityName = std::move(name);
        InitNewGame(City, Names, Fields);
    }

    void Step(int months = 1) {
        for (int i = 0; i < months; ++i) MonthStep(Context);
    }

    // One month whose intermediate values stay visible.
    Recomputation Recompute() {
        EnterDate(Fields, City);
        Recomputation month(Context);
        for (const NamedStep& step : RecomputationSteps()) step.Run(month);
        return month;
    }

    void Type(int field, std::int32_t value) { Fields.Field(field).Type(std::to_string(value)); }
};

}  // namespace tg::test
