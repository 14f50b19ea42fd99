// Prizes, epidemics, escapes and attacks.
#include <gtest/gtest.h>

#include "sim/messages.h"
#include "sim/recomputation_steps.h"
#include "tests/sim/test_game.h"

namespace tg::test {

namespace {

std::string Text(std::string_view a, long long n, std::string_view b) {
    return std::string(a) + std::to_string(n) + std::string(b);
}

}  // namespace

// A prize of 1950, fifty years into the game: the box announces 67500
// (50 × 1250 + 5000), the treasury gets its own sum and the next prize is
// put further off.
TEST(Events, PrizesOf1950) {
    // Both prizes go through the same checks. The member pointers choose which threshold and which
    // tally a case reads, so a further prize needs only a row.
    struct Case {
        const char* What;
        void (*Step)(Recomputation&);
        std::int32_t TSity::*Threshold;
        std::string_view Before, After;  // the box around the announced sum
        std::int32_t Gain;               // to the treasury
        std::int32_t NextThreshold;
        std::uint8_t TTally::*Count;
        int Help;
        double OlympicProgress;  // the Olympic progress starts anew after a gold
    };
    const Case cases[] = {
        {"Nobel", steps::NobelPrize, &TSity::NobelThreshold, text::NobelPrize1, text::NobelPrize2,
         118000 /* 50 × 2200 + 8000 */, 5635000 /* 50 × 50 × 2250 + 10000 */, &TTally::NobelCount, 7, 3},
        {"Olympic", steps::OlympicGold, &TSity::OlympicThreshold, text::OlympicGold1, text::OlympicGold2,
         107000 /* 50 × 2000 + 7000 */, 111500 /* 50 × 2050 + 9000 */, &TTally::OlympicCount, 6, 0},
    };
    for (const Case& c : cases) {
        TestGame g;
        g.City.Year = 1950;
        g.City.*c.Threshold = 0;
        // Starts at 3 so that the Nobel case can show it untouched, while the gold brings it to 0.
        g.City.OlympicProgress = 3;
        const std::int32_t finance = g.City.Finance;
        Recomputation m(g.Context);
        c.Step(m);
        ASSERT_EQ(g.Host.Boxes.size(), 1u) << c.What;
        EXPECT_EQ(g.Host.Boxes[0].Text, Text(c.Before, 67500, c.After)) << c.What;
        EXPECT_EQ(g.City.Finance - finance, c.Gain) << c.What;
        EXPECT_EQ(g.City.*c.Threshold, c.NextThreshold) << c.What;
        EXPECT_EQ(g.City.Tally.*c.Count, 1) << c.What;
        EXPECT_EQ(g.Host.HelpTopics, std::vector<int>{c.Help}) << c.What;
        EXPECT_EQ(g.City.OlympicProgress, c.OlympicProgress) << c.What;
    }
}

// The order is the point: the turns stop before the help topic and the box appear and go on only
// after the box is answered.
TEST(Events, ANobelPrizeStopsTheAutomaticTurnsAroundItsBox) {
    TestGame g;
    g.City.NobelThreshold = 0;
    Recomputation m(g.Context);
    steps::NobelPrize(m);
    EXPECT_EQ(g.Host.Calls, (std::vector<std::string>{"stop", "help 7", "message", "resume"}));
}

TEST(Events, OlympicProgressGrowsWithPeopleAndSport) {
    TestGame g;
    g.City.Population = 1000;
    g.City.OlympicProgress = 7;
    Recomputation m(g.Context);
    m.SportAvg = 40;
    m.Efficiency = 0.5;
    steps::OlympicGold(m);
    // 20 is sport 40 at efficiency 0.5, 7 is carried over from before, and 100 comes from the 1000
    // inhabitants.
    EXPECT_DOUBLE_EQ(g.City.OlympicProgress, 100 + 20 + 7);
    EXPECT_TRUE(g.Host.Boxes.empty());
}

// The date moves on before the prizes are worked out. With 49 years instead of 50 the box would
// say 49 × 1250 + 5000 = 66250.
TEST(Events, APrizeInTheStepThatTurnsTheYearUsesTheNewYear) {
    TestGame g;
    g.City.Year = 1949;
    g.City.Month = 12;
    g.City.NobelThreshold = 0;
    g.Step();
    ASSERT_FALSE(g.Host.Boxes.empty());
    EXPECT_EQ(g.Host.Boxes[0].Text, Text(text::NobelPrize1, 67500, text::NobelPrize2));
    EXPECT_EQ(g.City.NobelThreshold, 5635000);
}

// Closing the box without a choice leaves the timer running after a gold and stopped after a Nobel
// prize, so the two steps cannot share one way of handling that answer.
TEST(Events, OnlyTheOlympicMessageResumesAfterItsCloseBox) {
    for (bool olympic : {true, false}) {
        TestGame g;
        g.Host.Checked = true;
        g.Host.Answers = {Answer::Closed};
        Recomputation m(g.Context);
        if (olympic) {
            g.City.OlympicThreshold = 0;
            steps::OlympicGold(m);
        } else {
            g.City.NobelThreshold = 0;
            steps::NobelPrize(m);
        }
        EXPECT_EQ(g.Host.TimerRunning, olympic);
    }
}

TEST(Events, NobelLooksAtTheEducationOfFourMonthsAgo) {
    struct Case {
        std::int32_t Oldest, Newest;
        bool Prize;
    };
    // 100 inhabitants, science 10 + 10 × 1.5: the threshold 125 needs an oldest cell of 100.
    for (const Case& k : {Case{100, 0, true}, Case{99, 1000, false}, Case{0, 100000, false}}) {
        TestGame g;
        g.City.Population = 100;
        g.City.NobelThreshold = 125;
        // Fill comes first, as it would overwrite the oldest cell. Every other cell holds Newest,
        // so a step reading the wrong month fails: with 99 in cell 1 the sum is 124, one short,
        // however large the rest is.
        g.City.EducationFund.Fill(k.Newest);
        g.City.EducationFund[1] = k.Oldest;
        Recomputation m(g.Context);
        steps::NobelPrize(m);
        EXPECT_EQ(g.City.Tally.NobelCount, k.Prize ? 1 : 0) << k.Oldest;
    }
}

// The first draw, 0 to 14, sets the length as draw × 3 + 12, so 7 gives 33 months. The second, 0
// to 24, sets the share of the population that dies; 24 is the highest and gives 49 %.
TEST(Events, EpidemicLastsAMultipleOfThreeFrom12To54) {
    for (std::int32_t draw : {0, 7, 14}) {
        TestGame g;
        g.City.Population = 200;
        g.City.EpidemicProgress = 2500;
        g.City.EpidemicDeaths = 10;
        g.Rng.Script = {draw, 24};
        Recomputation m(g.Context);
        steps::Epidemic(m);
        EXPECT_EQ(g.City.EpidemicLength, draw * 3 + 12);
        EXPECT_EQ(g.City.EpidemicLeft, g.City.EpidemicLength);
        // New deaths are added to the 10 left from before, not put in their place.
        EXPECT_EQ(g.City.EpidemicDeaths, 10 + 98);  // 49 % of 200
        EXPECT_EQ(g.City.EpidemicProgress, 0);
        EXPECT_EQ(g.City.EpidemicThreshold, 2500);
        EXPECT_EQ(g.City.Tally.EpidemicCount, 1);
        EXPECT_EQ(g.Host.Boxes[0].Text, Text(text::Epidemic1, draw * 3 + 12, text::Epidemic2));
        // The length is drawn before the box, which has to announce it; the deaths are drawn only
        // after the box is answered.
        EXPECT_EQ(g.Host.Calls, (std::vector<std::string>{"reseed", "draw 15", "stop", "help 1", "message",
                                                          "resume", "draw 25"}));
    }
}

// The outbreak's share is deaths × months left / (length + 1), so even the first month has 12/13
// of 120, about 110.8, and not the full number. Subtracting the run with no months left takes out
// deaths from other causes.
TEST(Events, EpidemicDeathsFadeOverTheOutbreak) {
    TestGame g;
    g.City.EpidemicDeaths = 120;
    g.City.EpidemicLength = 12;
    g.City.EpidemicLeft = 12;
    Recomputation full(g.Context);
    steps::DeathsFirstForm(full);
    g.City.EpidemicLeft = 6;
    Recomputation half(g.Context);
    steps::DeathsFirstForm(half);
    g.City.EpidemicLeft = 0;
    Recomputation none(g.Context);
    steps::DeathsFirstForm(none);
    EXPECT_NEAR(full.Deaths - none.Deaths, 12.0 / 13 * 120, 1e-9);
    EXPECT_NEAR(half.Deaths - none.Deaths, 6.0 / 13 * 120, 1e-9);
}

// Of the three outcomes of the first draw, 1 and 2 are both an escape and 0 is an attack. The
// length is draw × 3 + 3, so 0 gives 3 months and 14 gives 45.
TEST(Events, PrisonEscapeCrimeWaveOf3To45MonthsAndAtMost300) {
    for (std::int32_t draw : {0, 14}) {
        TestGame g;
        g.City.IncidentProgress = 7000;
        g.City.EscapeCrime = 290;
        g.City.Crime = 100;
        g.Rng.Script = {1, draw, 0};  // an escape; its length; 60 % of the crime
        Recomputation m(g.Context);
        steps::Incidents(m);
        EXPECT_EQ(g.City.EscapeLength, draw * 3 + 3);
        EXPECT_EQ(g.City.EscapeLeft, g.City.EscapeLength);
        // 290 plus at least 60 % of a crime of 100 would pass 300, so the sum is cut there.
        EXPECT_EQ(g.City.EscapeCrime, 300);
        EXPECT_EQ(g.City.IncidentThreshold, 8000);
        EXPECT_EQ(g.City.IncidentProgress, 0);
        EXPECT_EQ(g.City.Tally.EscapeCount, 1);
        EXPECT_EQ(g.Host.Calls, (std::vector<std::string>{"draw 3", "draw 15", "stop", "help 4", "message",
                                                          "resume", "draw 40"}));
    }
    TestGame g;
    g.City.IncidentProgress = 9000;
    g.City.Crime = 50;
    g.Rng.Script = {2, 0, 39};
    Recomputation m(g.Context);
    steps::Incidents(m);
    // The highest draw, 39, gives 99 %. The result lies at about 50.5, on the edge of rounding, so
    // the expected value goes through the game's own Round in long double.
    EXPECT_EQ(g.City.EscapeCrime, Round(0.99L * 50 + 1));
}

// Victims are the population divided by 10 + draw: 190 / 10 = 19 and 190 / 19 = 10, both without a
// remainder. An empty city loses nobody, yet the attack is still counted and announced.
TEST(Events, TerroristAttackKillsANineteenthToATenth) {
    struct Case {
        std::int32_t Population, Draw, Victims;
    };
    for (const Case& k : {Case{190, 0, 19}, Case{190, 9, 10}, Case{0, 5, 0}}) {
        TestGame g;
        g.City.Population = k.Population;
        g.City.IncidentProgress = 8000;
        g.Rng.Script = {0, k.Draw};
        Recomputation m(g.Context);
        steps::Incidents(m);
        EXPECT_EQ(g.City.Population, k.Population - k.Victims);
        EXPECT_EQ(g.City.Tally.TerrorCount, 1);
        EXPECT_EQ(g.Host.Boxes[0].Text, Text(text::Terror1, k.Victims, text::Terror2));
        EXPECT_EQ(g.Host.HelpTopics, std::vector<int>{3});
    }
}

TEST(Events, IncidentProgressCountsTheCrimeWaveTwice) {
    TestGame g;
    g.City.Population = 100;
    g.City.Crime = 30;
    g.City.PoliceLevel = 3;
    g.City.EscapeCrime = 40;
    g.City.EscapeLeft = 3;
    g.City.EscapeLength = 6;
    Recomputation m(g.Context);
    steps::Incidents(m);
    // Comes to 75. Only the first part is rounded; the quarter of 100 is added afterwards as a
    // fraction. The 20 equals 40 × 3 / 6, the escape crime scaled by the months left.
    EXPECT_DOUBLE_EQ(g.City.IncidentProgress, Round((20 + 30) * 100 / 100.0L) + 100 / 4.0);
}

// The debt is looked at before the prize is paid, so the countdown starts at 13 and stays there
// although the month ends with money in the treasury.
TEST(Events, DebtMessageComesEvenWhenAPrizeLiftsTheTreasury) {
    TestGame g;
    g.City.Finance = -500;
    g.City.NobelThreshold = 0;
    g.Step();
    ASSERT_GE(g.Host.Boxes.size(), 2u);
    EXPECT_EQ(g.Host.Boxes[0].Text, text::DebtStarted);
    // rfind from position 0 tests only how the text begins, which leaves the announced sum out of
    // the comparison.
    EXPECT_EQ(g.Host.Boxes[1].Text.rfind(text::NobelPrize1, 0), 0u);
    EXPECT_GT(g.City.Finance, 0);
    EXPECT_EQ(g.City.DebtTimer, 13);
}

}  // namespace tg::test
