// Births, deaths, food, the town and the graphs' history.
#include <gtest/gtest.h>

#include "sim/recomputation_steps.h"
#include "tests/sim/test_game.h"

namespace tg::test {

namespace {

// A month in which only the caps change births and deaths.
Recomputation NeutralMonth(TestGame& g, std::int32_t population, double births, double deaths) {
    g.City.Population = population;
    // The steps change the city inside g through this object, so g must outlive the returned
    // value.
    Recomputation m(g.Context);
    m.TaxIncome = 20;  // not overtaxed, and above 15
    m.ServiceSpending = 0;
    m.TaxBurden = 1;
    m.Births = births;
    m.Deaths = deaths;
    return m;
}

}  // namespace

TEST(Population, GrowthAndDeclineCaps) {
    struct Case {
        std::int32_t Population;
        double Births, Deaths, CappedBirths, CappedDeaths;
    };
    // Capped births are the deaths plus one plus a share of the population. Four people get 2.2 +
    // 1 + 1 = 4.2, while five get just 0.25 + 1 + 1 = 2.25.
    const Case cases[] = {
        {4, 10, 1, 4 * 0.55 + 1 + 1, 1},  // a tiny village grows by 55 % plus one
        {5, 10, 1, 5 * 0.05 + 1 + 1, 1},  // from five inhabitants on, by 5 % plus one
        {4, 1.2, 1, 1.2, 1},              // 0.2 over the deaths is exactly 5 %: no cap
        {100, 0, 80, 0, 55},              // at most 55 % lost to the natural balance
        {100, 10, 60, 10, 60},            // a loss of 50 %: no cap
        {100, -3, 0, 0, 0},               // births never below zero
    };
    for (const Case& k : cases) {
        TestGame g;
        Recomputation m = NeutralMonth(g, k.Population, k.Births, k.Deaths);
        steps::BirthAndDeathCaps(m);
        // Shares such as 0.55 have no exact binary form, hence the tolerance.
        EXPECT_NEAR(m.Births, k.CappedBirths, 1e-12) << k.Population << " " << k.Births;
        EXPECT_NEAR(m.Deaths, k.CappedDeaths, 1e-12) << k.Population << " " << k.Births;
    }
}

TEST(Population, OvertaxationAndLowIncomeCorrectDeaths) {
    TestGame g;
    Recomputation m = NeutralMonth(g, 1000, 0, 10);
    m.TaxIncome = 400;
    m.ServiceSpending = 100;  // 300 more than is spent: deaths × (300 / 75 + 1)
    m.TaxBurden = 2;
    steps::BirthAndDeathCaps(m);
    // The factor is 300 / 75 + 1 = 5, which makes 50 of the 10 deaths, and the tax burden of 2
    // doubles that. 100 of 1000 people stays well under the 55 % cap.
    EXPECT_DOUBLE_EQ(m.Deaths, 100);
    Recomputation poor = NeutralMonth(g, 1000, 0, 3);
    // An income of 15 still counts as low and takes one death off, from 3 to 2.
    poor.TaxIncome = 15;
    steps::BirthAndDeathCaps(poor);
    EXPECT_DOUBLE_EQ(poor.Deaths, 2);
}

TEST(Population, StarvationEmptiesTheTownAndDeficitsCountNegative) {
    TestGame g;
    g.City.Food = 10;
    g.City.Housing = 50;
    Recomputation m = NeutralMonth(g, 50, 0, 60);
    steps::FoodAndPopulation(m);
    EXPECT_EQ(g.City.Food, 0);
    EXPECT_DOUBLE_EQ(m.Deaths, 60 + 1 + 5);
    // The tally takes the raw balance of -16 before the population itself is raised to zero.
    EXPECT_EQ(g.City.Tally.TotalPopulation, 50 - 66);
    EXPECT_EQ(g.City.Population, 0);
    // The town is worked out from the new population, so this step has to follow the one that lets
    // people die.
    steps::TownPopulation(m);
    EXPECT_EQ(g.City.Urban, 0);
}

TEST(Population, TownHoldsNoMoreThanHousingFoodAndPeopleAllow) {
    struct Case {
        std::int32_t Population, Food, Housing, Urban;
    };
    // Tax income 20 and city funding 1 (average 1): cap = (food/6/(pop+1))³ + pop × 6 / 20.
    const Case cases[] = {
        {100, 0, 80, 0},        // no food, nobody in town
        {100, 606, 10, 10},     // housing is the limit
        {100, 606, 90, 31},     // 1³ + 30 = 31
        {100, 60600, 500, 100}, // never more than the population
    };
    for (const Case& k : cases) {
        TestGame g;
        g.City.Food = k.Food;
        g.City.Housing = k.Housing;
        Recomputation m = NeutralMonth(g, k.Population, 0, 0);
        // A full month works this average out in an earlier step; a step run alone needs it set by
        // hand.
        m.CityAvg = 1;
        steps::TownPopulation(m);
        EXPECT_EQ(g.City.Urban, k.Urban) << k.Food << " " << k.Housing;
    }
}

TEST(Population, HarvestComesInJanuaryOnly) {
    TestGame g;
    g.City.Population = 100;
    g.City.Urban = 40;
    g.City.Food = 5;
    g.City.ScienceFast = 2500;  // science 2500 + 10: sqrt / 250 ≈ 0.2004
    Recomputation m(g.Context);
    m.Efficiency = 0.5;
    // The step reads the month from the city when it runs, so one recomputation serves for both
    // February and January.
    g.City.Month = 2;
    steps::JanuaryHarvest(m);
    EXPECT_EQ(g.City.Food, 5);
    g.City.Month = 1;
    steps::JanuaryHarvest(m);
    // The 60 people outside the town bring in 60 × 24 × 0.5 = 720, and science lifts that by about
    // a fifth to 864.
    EXPECT_EQ(g.City.Food, 5 + Round((std::sqrt(2510.0L) / 250 + 1) * (60 * 24 * 0.5L)));
}

TEST(Population, HarvestInTheFirstMonthAndEveryTurnOfTheYear) {
    TestGame g;
    std::vector<int> harvests;
    for (int month = 1; month <= 25; ++month) {
        const std::int32_t before = g.City.Food, eaters = g.City.Population;
        g.Step();
        // Each inhabitant eats one unit and the store stops at zero, so a store fuller than that
        // must have had a harvest. The count is taken before the step, as the step changes the
        // population.
        if (g.City.Food > std::max(0, before - eaters)) harvests.push_back(month);
    }
    // Play starts before January, so the harvests fall on steps 1, 13 and 25.
    EXPECT_EQ(harvests, (std::vector<int>{1, 13, 25}));
}

TEST(Population, HistoryHoldsTheLastTwelveMonths) {
    TestGame g;
    std::vector<std::int32_t> population, food;
    for (int i = 0; i < 14; ++i) {
        g.Step();
        population.push_back(g.City.Population);
        food.push_back(g.City.Food);
    }
    for (std::size_t cell = 1; cell <= 12; ++cell) {
        // The vectors count from 0 and hold 14 months. Cell 12 matches index 13, the latest month,
        // and cell 1 matches index 2, so the first two months have dropped out.
        EXPECT_EQ(g.City.History[HistPopulation][cell], population[cell + 1]);
        EXPECT_EQ(g.City.History[HistFood][cell], food[cell + 1]);
    }
    EXPECT_EQ(g.City.History[HistCrime][12], Round(g.City.Crime));
    EXPECT_EQ(g.City.History[HistScience][12], Round(Real(g.City.ScienceFast) + g.City.ScienceLong));
}

TEST(Indicators, ScienceArrivesThreeAndTwentyThreeMonthsLater) {
    TestGame g;
    for (int f : {16, 17}) g.Type(f, 0);
    // The opening amounts in the windows would otherwise trickle in every month and hide the
    // delay.
    for (auto w : {&TSity::ScienceFastFund, &TSity::ScienceLongFund}) (g.City.*w).Fill(0);
    // One month of 5000 on each line: the average carries 1000 for five months.
    g.Type(16, 5000);
    g.Type(17, 5000);
    std::vector<double> fast, lng;
    for (int month = 1; month <= 30; ++month) {
        const double f0 = g.City.ScienceFast, l0 = g.City.ScienceLong;
        g.Step();
        // The 5000 has entered the windows by now; left in the fields, it would be entered again
        // each month.
        if (month == 1) { g.Type(16, 0); g.Type(17, 0); }
        fast.push_back(g.City.ScienceFast - f0);
        lng.push_back(g.City.ScienceLong - l0);
    }
    for (int month = 1; month <= 30; ++month) {
        // The average carries the money in months 1 to 5. A delay of 3 moves that to months 4 to
        // 8, and a delay of 23 moves it to months 24 to 28.
        const bool fastArrives = month >= 4 && month <= 8;
        const bool longArrives = month >= 24 && month <= 28;
        EXPECT_EQ(fast[month - 1] > 0, fastArrives) << month;
        EXPECT_EQ(lng[month - 1] > 0, longArrives) << month;
    }
}

TEST(Indicators, CrimeAtItsCapCountsAMonth) {
    TestGame g;
    for (double computed : {250.0, 100.0, 99.99}) {
        Recomputation m(g.Context);
        // With no police, crime is 44 times the square of the burden, so the root makes the step
        // arrive at the chosen figure.
        m.TaxBurden = std::sqrt(computed / 44);  // opening taxes sum to 44
        m.PoliceAvg = 0;
        const std::int32_t before = g.City.Tally.CrimeMonths;
        steps::CrimeLevel(m);
        EXPECT_EQ(g.City.Crime, std::min(computed, 100.0) == 100.0 ? 100.0 : g.City.Crime);
        EXPECT_EQ(g.City.Tally.CrimeMonths - before, g.City.Crime == 100.0 ? 1 : 0) << computed;
    }
    // 250 is cut to 100 and counts, 100 counts as it is, and 99.99 stays just short.
    EXPECT_EQ(g.City.Tally.CrimeMonths, 2);
}

TEST(Indicators, EveryFundingAtZero) {
    TestGame g;
    for (int f = 7; f <= 17; ++f) g.Type(f, 0);
    // Typing alone would clear just the newest month; the averages also take in the four before
    // it.
    for (auto w : FundOfField) (g.City.*w).Fill(0);
    const Recomputation m = g.Recompute();
    EXPECT_EQ(m.Welfare, 0);
    EXPECT_DOUBLE_EQ(m.Governability, 1.15);
    EXPECT_EQ(g.City.SportLevel + g.City.MedicineLevel + g.City.PoliceLevel, 0.0);
    EXPECT_EQ(g.City.ScienceFastPipe[5] + g.City.ScienceLongPipe[25], 0.0);
    EXPECT_EQ(m.SizeFactor, 1.0);
}

TEST(Indicators, SizeFactorJumpsAtOneHundred) {
    // Below 100 people the factor is 1, and from 100 on it is the population over 50, so 250 gives
    // 5. At 99 that quotient would be 1.98, which is why the value jumps.
    for (auto [population, factor] : {std::pair{99, 1.0}, {100, 2.0}, {250, 5.0}}) {
        TestGame g;
        g.City.Population = population;
        Recomputation m(g.Context);
        steps::SizeAndTaxBurden(m);
        EXPECT_EQ(m.SizeFactor, factor);
    }
}

}  // namespace tg::test
