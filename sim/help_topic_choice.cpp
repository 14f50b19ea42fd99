/*
 * Picks the help topic by counting the alarms that hold, drawing a number up to that count and
 * walking the list to the alarm it names; without alarms the general hints take their place.
 */
#include "sim/help_topic_choice.h"

#include <array>

#include "sim/help_topics.h"

namespace tg {

std::uint8_t CountNumberDHelp(const TSity& c, RandomSource& rng) {
    constexpr std::int32_t TopCorruption = 78;  // governability at its floor
    constexpr std::int32_t CrimeCap = 100;
    constexpr std::int32_t TinyCity = 10;
    struct Alarm {
        bool Holds;
        std::uint8_t Topic;
    };
    const std::array<Alarm, 5> alarms = {{
        {c.History[HistFood][12] == 0, help::NoFood},
        {c.History[HistCorruption][12] == TopCorruption, help::TopCorruption},
        {c.History[HistCrime][12] == CrimeCap, help::CrimeAtCap},
        {c.History[HistPopulation][12] <= TinyCity, help::TinyPopulation},
        {c.Finance < 0, help::InDebt},
    }};

    std::int32_t n = 0;
    for (const Alarm& a : alarms) n += a.Holds ? 1 : 0;
    if (n == 0) n = help::GeneralHintCount;
    const std::int32_t r = rng.Random(n) + 1;

    std::int32_t k = 0;
    // k counts only alarms that hold. If just NoFood and InDebt do, n is 2, and a draw of 2
    // returns InDebt.
    for (const Alarm& a : alarms)
        if (a.Holds && r == ++k) return a.Topic;
    // Without alarms k is still 0 here, so draws 1 to 6 give topics 11 to 16.
    for (std::uint8_t i = 0; i < help::GeneralHintCount; ++i)
        if (r == ++k) return static_cast<std::uint8_t>(help::FirstGeneralHint + i);
    return help::FirstGeneralHint;
}

}  // namespace tg
