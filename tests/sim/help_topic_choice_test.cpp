/*
 * Checks how a help topic is drawn from the state of a city. CityIn puts the newest history
 * readings and the treasury either on an alarm or just short of it, and CountNumberDHelp makes one
 * random draw among the topics that apply. Alarms crowd out the general hints 11 to 16, which are
 * drawn from when no alarm stands.
 */
#include <gtest/gtest.h>

#include <map>

#include "sim/help_topic_choice.h"
#include "sim/new_game.h"
#include "tests/support/recording_host.h"

namespace tg::test {

namespace {

struct Situation {
    bool NoFood, TopCorruption, CrimeCap, Tiny, Debt;
};

TSity CityIn(const Situation& s) {
    TSity c;
    c.History[HistFood][12] = s.NoFood ? 0 : 300;
    c.Food = c.History[HistFood][12];
    // The pairs straddle the limits: 78 alarms and 77 does not, just as 100 against 99 for crime
    // and 10 against 11 for population.
    c.History[HistCorruption][12] = s.TopCorruption ? 78 : 77;
    c.History[HistCrime][12] = s.CrimeCap ? 100 : 99;
    c.History[HistPopulation][12] = s.Tiny ? 10 : 11;
    c.Finance = s.Debt ? -1 : 0;
    return c;
}

}  // namespace

TEST(HelpTopicChoice, EachDrawPicksOneTopic) {
    struct Case {
        Situation S;
        std::int32_t Draws;
        std::vector<int> Topics;  // topic for draw 0, 1, ...
    };
    const Case cases[] = {
        {{false, false, false, false, false}, 6, {11, 12, 13, 14, 15, 16}},
        {{true, false, false, false, true}, 2, {2, 18}},
        {{false, false, false, true, false}, 1, {10}},
        {{false, true, true, false, false}, 2, {8, 9}},
        {{true, true, true, true, true}, 5, {2, 8, 9, 10, 18}},
    };
    for (const Case& k : cases) {
        const TSity c = CityIn(k.S);
        for (std::size_t r = 0; r < k.Topics.size(); ++r) {
            ScriptedRandom rng;
            // Draw r picks from the applicable topics in ascending order; with all five alarms,
            // draw 3 gives topic 10.
            rng.Script = {static_cast<std::int32_t>(r)};
            EXPECT_EQ(CountNumberDHelp(c, rng), k.Topics[r]) << "draw " << r;
            ASSERT_EQ(rng.Draws.size(), 1u);
            EXPECT_EQ(rng.Draws[0].first, k.Draws);
        }
    }
}

TEST(HelpTopicChoice, GeneralHintsComeEvenlyWithTheRealGenerator) {
    const TSity c = CityIn({false, false, false, false, false});
    Generator g(SteppingClock(0, 1), 3);
    std::map<int, int> seen;
    for (int i = 0; i < 6000; ++i) ++seen[CountNumberDHelp(c, g)];
    // Six distinct topics within 11 to 16 can only be the whole range.
    ASSERT_EQ(seen.size(), 6u);
    for (auto [topic, count] : seen) {
        EXPECT_GE(topic, 11);
        EXPECT_LE(topic, 16);
        EXPECT_NEAR(count, 1000, 150);
    }
}

}  // namespace tg::test
