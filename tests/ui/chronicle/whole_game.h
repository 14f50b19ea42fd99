// A whole game from 1900 to 2025, played by the month step with a careful
// mayor's policy, as the chronicle's history the replay would give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/city_state.h"
#include "sim/enterprises.h"
#include "sim/game_context.h"
#include "sim/month_step.h"
#include "sim/new_game.h"
#include "sim/policy_inputs.h"
#include "sim/quiet_host.h"
#include "sim/random.h"
#include "storage/chronicle_history.h"

namespace tg::test {

// Keeps the texts of the boxes of the month in play.
class TextHost : public QuietHost {
public:
    std::vector<std::string> Texts;
    Answer ShowMessage(BoxKind, std::string_view text, bool yesNo) override {
        Texts.emplace_back(text);
        return yesNo ? Answer::Yes : Answer::Ok;
    }
};

// Spends what the treasury can bear, most of it on the people, the town and
// science, and keeps the taxes moderate.
inline void CarefulPolicy(PolicyFields& fields, const TSity& city) {
    const std::int32_t taxes[] = {5, 3, 5, 5, 5, 5};
    for (int i = 0; i < TaxFieldCount; ++i) fields.Tax(i).Type(std::to_string(taxes[i]));
    // Shares in tenths of the month's budget: birth, city, education, sport,
    // culture, police, medicine, apparatus, improvement, fast and slow science.
    const std::int32_t shares[] = {14, 12, 8, 8, 6, 10, 10, 10, 10, 6, 6};
    const std::int64_t budget = std::max<std::int64_t>(11, city.Finance / 40 + city.Population / 3);
    for (int i = 0; i < FundFieldCount; ++i)
        fields.Fund(i).Type(std::to_string(std::max<std::int64_t>(1, budget * shares[i] / 100)));
}

inline ChronicleHistory PlayWholeGame(std::uint64_t seed, const std::string& name = "Иван-град") {
    TSity city;
    EnterpriseNameList names;
    PolicyFields fields{city};
    const std::uint8_t autoSaveOn = 0;
    TextHost host;
    Generator rng(SteppingClock(static_cast<std::uint32_t>(seed * 7919), 977), seed);
    GameContext context{city, fields, names, autoSaveOn, host, rng};
    city.CityName = name;
    InitNewGame(city, names, fields);
    ChronicleHistory history;
    history.Start(city);
    while (city.Year < 2025 && CanPlayMonth(city)) {
        CarefulPolicy(fields, city);
        host.Texts.clear();
        MonthStep(context);
        history.AddMonth(city, host.Texts);
    }
    return history;
}

}  // namespace tg::test
