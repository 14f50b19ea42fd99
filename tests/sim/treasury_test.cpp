// The treasury, the debt crisis and the calendar.
#include <gtest/gtest.h>

#include "sim/messages.h"
#include "sim/recomputation_steps.h"
#include "tests/sim/test_game.h"

namespace tg::test {

namespace {

void DebtMonth(TestGame& g, std::int32_t finance) {
    g.City.Finance = finance;
    Recomputation m(g.Context);
    steps::DebtCrisis(m);
}

}  // namespace

TEST(DebtCrisis, TwelveMonthsThenDismissal) {
    TestGame g;
    g.Host.Checked = true;
    std::vector<int> timers;
    std::vector<std::size_t> boxesSeen;
    for (int month = 1; month <= 15; ++month) {
        DebtMonth(g, -100);
        timers.push_back(g.City.DebtTimer);
        boxesSeen.push_back(g.Host.Boxes.size());
    }
    EXPECT_EQ(timers, (std::vector<int>{13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 1}));
    ASSERT_GE(g.Host.Boxes.size(), 3u);
    EXPECT_EQ(g.Host.Boxes[0].Text, text::DebtStarted);
    EXPECT_EQ(g.Host.Boxes[1].Text, text::DebtHalfway);
    EXPECT_EQ(g.Host.Boxes[2].Text, text::DebtDismissal);
    EXPECT_EQ(boxesSeen[0], 1u);  // month 1
    EXPECT_EQ(boxesSeen[7], 2u);  // month 8
    EXPECT_EQ(boxesSeen[11], 2u);
    EXPECT_EQ(boxesSeen[12], 3u);  // month 13
    EXPECT_FALSE(g.Host.Enabled);
    EXPECT_FALSE(g.Host.Checked);
    EXPECT_FALSE(g.Host.TimerRunning);
    EXPECT_EQ(g.Host.Boxes[0].Kind, BoxKind::Plain);
}

TEST(DebtCrisis, ZeroFreezesAndAPositiveTreasuryEndsIt) {
    TestGame g;
    DebtMonth(g, -1);
    EXPECT_EQ(g.City.DebtTimer, 13);
    DebtMonth(g, 0);
    DebtMonth(g, 0);
    EXPECT_EQ(g.City.DebtTimer, 13);
    DebtMonth(g, 1);
    EXPECT_EQ(g.City.DebtTimer, 0);
    EXPECT_EQ(g.Host.Boxes.size(), 1u);
    DebtMonth(g, -1);  // a new debt starts a new crisis
    EXPECT_EQ(g.City.DebtTimer, 13);
    EXPECT_EQ(g.Host.Boxes.size(), 2u);
}

TEST(DebtCrisis, TheBoxDecidesWhetherAutomaticTurnsGoOn) {
    for (Answer answer : {Answer::Ok, Answer::Closed}) {
        TestGame g;
        g.Host.Checked = true;
        g.Host.TimerRunning = true;
        g.Host.Answers = {answer};
        DebtMonth(g, -5);
        EXPECT_EQ(g.Host.TimerRunning, answer == Answer::Ok);
    }
}

TEST(DebtCrisis, DismissedMayorCannotPlayOn) {
    TestGame g;
    g.City.DebtTimer = 1;
    g.Step(0);
    NextStep(g.Context);
    EXPECT_EQ(g.Host.Beeps, 1);
    EXPECT_EQ(g.City.Month, 0);
}

TEST(Treasury, FundingIsPaidInFullWhateverTheTreasuryHolds) {
    // The city line at 500 instead of its opening 1 costs exactly 499 more
    // in the same month, the rest of the month being alike.
    TestGame opening, costly;
    costly.Type(9, 500);
    opening.Recompute();
    costly.Recompute();
    EXPECT_EQ(opening.City.Finance - costly.City.Finance, 499);
}

// This month's funding (the newest cell of every line) is paid in full; the
// taxes come in at the efficiency, rounded half to even.
TEST(Treasury, TheMonthsBalance) {
    struct Case {
        std::int32_t Finance;
        double TaxIncome, Efficiency;
        std::int32_t After;
    };
    const Case cases[] = {
        {1000, 300, 0.5, 1000 - 660 + 150},
        {1000, 5, 0.5, 1000 - 660 + 2},   // 2.5 rounds to 2
        {1000, 7, 0.5, 1000 - 660 + 4},   // 3.5 rounds to 4
        {0, 0, 1, -660},
        {-2147483000, 0, 1, 2147483636},  // the treasury wraps around
    };
    for (const Case& c : cases) {
        TestGame g;
        int line = 1;
        for (auto window : FundOfField) (g.City.*window)[5] = 10 * line++;  // 10 + 20 + … + 110 = 660
        g.City.Finance = c.Finance;
        Recomputation m(g.Context);
        m.TaxIncome = c.TaxIncome;
        m.Efficiency = c.Efficiency;
        steps::Treasury(m);
        EXPECT_EQ(g.City.Finance, c.After) << c.Finance << " " << c.TaxIncome;
    }
}

TEST(Calendar, TwelveMonthsToDecemberAndTheYearTurns) {
    TestGame g;
    g.Options.AutoSaveOn = 1;
    g.Step(12);
    EXPECT_EQ(g.City.Month, 12);
    EXPECT_EQ(g.City.Year, 1900);
    EXPECT_EQ(g.Host.AutoSaves, 0);  // the very first month is no turn of the year
    g.Step();
    EXPECT_EQ(g.City.Month, 1);
    EXPECT_EQ(g.City.Year, 1901);
    EXPECT_EQ(g.Host.AutoSaves, 1);
}

TEST(Calendar, AutosaveHoldsTheNewMonthWithLastMonthsCity) {
    TestGame g;
    g.Options.AutoSaveOn = 1;
    g.Step(12);
    const TSity december = g.City;
    TSity saved;
    g.Host.OnAutoSave = [&] { saved = g.City; };
    g.Step();
    EXPECT_EQ(saved.Year, 1901);
    EXPECT_EQ(saved.Month, 1);
    EXPECT_NE(saved.Finance, december.Finance);  // the treasury is already of the new month
    EXPECT_EQ(saved.Finance, g.City.Finance);    // (no prize or enterprise came later)
    EXPECT_EQ(saved.Population, december.Population);
    EXPECT_EQ(saved.Food, december.Food);
    EXPECT_EQ(saved.History, december.History);
    g.Options.AutoSaveOn = 0;
    g.Step(12);
    EXPECT_EQ(g.Host.AutoSaves, 1);
}

}  // namespace tg::test
