// The first two months of a new game with the opening policy, worked out by hand.
#include <gtest/gtest.h>

#include "tests/sim/test_game.h"

namespace tg::test {

TEST(WorkedExamples, FirstMonthOfANewGame) {
    TestGame g;
    const Recomputation m = g.Recompute();
    EXPECT_EQ(m.Criminals, 6);
    EXPECT_DOUBLE_EQ(m.Governability, 1.15);
    EXPECT_NEAR(m.Efficiency, 1 - 1 / 1.15, 1e-15);
    EXPECT_DOUBLE_EQ(m.TaxIncome, 9.2);
    EXPECT_EQ(m.Welfare, 104);
    EXPECT_EQ(m.ServiceSpending, 22);
    EXPECT_DOUBLE_EQ(m.TaxBurden, 1.4);
    EXPECT_NEAR(m.Deaths, 8.5 * 1.4 / 1.5, 1e-12);
    EXPECT_NEAR(m.Births, 25 * 0.05 + 8.5 * 1.4 / 1.5 + 1, 1e-12);
    // With a tax burden of 1.4 and an efficiency of 1 - 1 / 1.15 = 0.1304, crime comes to 86.24 /
    // 1.1304 = 76.289. The next check pins the same value as a plain number, so a slip in this
    // formula would show.
    EXPECT_NEAR(g.City.Crime, 44 * 1.4 * 1.4 / (1 + 1 - 1 / 1.15), 1e-12);
    EXPECT_NEAR(g.City.Crime, 76.289, 1e-3);
    EXPECT_EQ(g.City.History[HistCorruption][12], 78);
    EXPECT_EQ(g.City.CultureLevel, 0);
    EXPECT_DOUBLE_EQ(g.City.ApparatusLevel, 3.0);
    EXPECT_EQ(g.City.Population, 27);
    EXPECT_EQ(g.City.Finance, 978);
    EXPECT_EQ(g.City.Food, 392);
    EXPECT_EQ(g.City.Housing, 6);
    EXPECT_EQ(g.City.Urban, 6);
    EXPECT_EQ(g.City.Month, 1);
    EXPECT_EQ(g.City.Year, 1900);
}

TEST(WorkedExamples, SecondMonthOfANewGame) {
    TestGame g;
    g.Step();
    const Recomputation m = g.Recompute();
    EXPECT_NEAR(m.Governability, 2.0, 0);  // 2.76 before its cap
    // The efficiency follows from the 2.76: 1 - 1 / 2.76 = 0.6377, where the capped 2.0 would give
    // 0.5.
    EXPECT_NEAR(m.Efficiency, 1 - 1 / 2.76, 1e-15);
    EXPECT_NEAR(m.Efficiency, 0.6376, 1e-4);
    EXPECT_DOUBLE_EQ(m.TaxIncome, 9.76);
    EXPECT_NEAR(g.City.Crime, 54.507, 1e-3);
    EXPECT_EQ(g.City.History[HistCorruption][12], 33);
    EXPECT_EQ(g.City.CultureLevel, 1);
    EXPECT_EQ(g.City.Population, 29);
    EXPECT_EQ(g.City.Food, 365);
    EXPECT_EQ(g.City.Finance, 961);
    EXPECT_EQ(g.City.Housing, 7);
    EXPECT_EQ(g.City.Urban, 7);
}

// The uncapped governability is what sets the efficiency.
TEST(WorkedExamples, GovernabilityBeforeItsCap) {
    TestGame g;
    g.Step();
    EnterDate(g.Fields, g.City);
    Recomputation m(g.Context);
    // Runs the steps singly and stops right after the named one, because a full recomputation
    // leaves the capped 2.0 behind. The name must match the step list exactly: were the step
    // renamed, the loop would run to its end and the check below would meet the capped value.
    for (const NamedStep& step : RecomputationSteps()) {
        step.Run(m);
        if (step.Name == "governability and efficiency") break;
    }
    EXPECT_NEAR(m.Governability, 2.76, 1e-15);
}

}  // namespace tg::test
