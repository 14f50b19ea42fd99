/*
 * Follows an enterprise from founding to bankruptcy. Investors may add one to the city's list in
 * January, then the income step pays the treasury and the bankruptcy step removes those whose
 * months have run out. Some tests call these steps alone on a Recomputation, setting by hand the
 * size factor Investors needs; others run whole months through Step. Scripted random draws fix the
 * outcome, and the host records the boxes and help topics shown.
 */
#include <gtest/gtest.h>

#include "sim/messages.h"
#include "sim/recomputation_steps.h"
#include "tests/sim/test_game.h"

namespace tg::test {

namespace {

std::string FoundedText(const std::string& name, std::int32_t income) {
    return std::string(text::Founded1) + "\"" + name + "\"" + std::string(text::Founded2) +
           std::to_string(income) + std::string(text::Founded3);
}

}  // namespace

// The second draw changes nothing in 1900: both 0 and 9 give 20 months. Its effect shows in the
// 1950 test.
TEST(Enterprises, InvestorsInTheFirstMonthOfANewGame) {
    for (std::int32_t luck : {0, 9}) {
        TestGame g;
        g.Rng.Script = {3, luck};
        g.Step();
        ASSERT_EQ(g.City.Enterprises.size(), 1u);
        const TPredpriatie& e = g.City.Enterprises[0];
        EXPECT_EQ(e.Name, "Завод мясоизделий");
        EXPECT_EQ(e.Income, 20);
        EXPECT_EQ(e.Founded, 1900);
        EXPECT_EQ(e.MonthsLeft, 20 - 1);  // it already counted down its first month
        EXPECT_EQ(g.City.Finance, 998);
        EXPECT_EQ(g.City.EnterpriseCount, 1);
        EXPECT_EQ(g.City.NextEnterprise, 1);
        EXPECT_EQ(g.Host.Boxes[0].Text, FoundedText("Завод мясоизделий", 20));
        EXPECT_EQ(g.Host.HelpTopics.front(), 5);
    }
}

TEST(Enterprises, In1950WithFiveHundredInhabitants) {
    for (std::int32_t luck : {0, 4, 9}) {
        TestGame g;
        g.City.Year = 1950;
        g.City.Month = 1;
        g.Rng.Script = {3, luck};
        Recomputation m(g.Context);
        m.SizeFactor = 10;  // 500 inhabitants
        steps::Investors(m);
        ASSERT_EQ(g.City.Enterprises.size(), 1u);
        EXPECT_EQ(g.City.Enterprises[0].Income, 315);
        // Each point of the second draw adds ten months: 0 gives 92, 4 gives 132, 9 gives 182.
        EXPECT_EQ(g.City.Enterprises[0].MonthsLeft, 92 + 10 * luck);
    }
}

TEST(Enterprises, NoDrawUnlessAnEligibleJanuaryButAlwaysAReseed) {
    struct Case {
        std::uint8_t Month, Live, Founded;
        // 1 when an enterprise is founded, 0 when none is. A founding takes two random draws,
        // which is why the check below expects 2.
        std::size_t Draws;
    };
    // Founding needs January, fewer than 4 live enterprises and fewer than 20 founded so far. The
    // last case, 3 and 19, is the highest that still passes.
    for (const Case& k : {Case{1, 0, 0, 1}, Case{2, 0, 0, 0}, Case{1, 4, 4, 0}, Case{1, 0, 20, 0},
                          Case{1, 3, 19, 1}}) {
        TestGame g;
        g.City.Month = k.Month;
        g.City.EnterpriseCount = k.Live;
        // The list is padded to match the live count, so the two agree as they would in a game.
        g.City.Enterprises.resize(k.Live);
        g.City.NextEnterprise = k.Founded;
        g.Rng.Script = {3, 0};
        Recomputation m(g.Context);
        m.SizeFactor = 1;
        steps::Investors(m);
        EXPECT_EQ(g.Rng.Reseeds, 1);
        EXPECT_EQ(g.Rng.Draws.size(), k.Draws == 0 ? 0u : 2u) << int(k.Month) << int(k.Live) << int(k.Founded);
        EXPECT_EQ(g.City.EnterpriseCount, k.Live + k.Draws);
    }
}

TEST(Enterprises, NamesInListOrderAndSpelledAsTheListWasFilled) {
    for (NameFill fill : {NameFill::NewGame, NameFill::BeforeLoad}) {
        TestGame g;
        FillEnterpriseNames(g.Names, fill);
        g.City.Month = 1;
        // The counter is also the place in the name list, counted from 0, so 7 picks the eighth
        // name.
        g.City.NextEnterprise = 7;
        g.Rng.Script = {3, 0};
        Recomputation m(g.Context);
        m.SizeFactor = 1;
        steps::Investors(m);
        EXPECT_EQ(g.City.Enterprises.at(0).Name,
                  fill == NameFill::NewGame ? "Авто концерн" : "Авто канцерн");
        EXPECT_EQ(g.City.NextEnterprise, 8);
    }
}

// The two that close stand first and third, so removing one shifts the next. The survivors must
// keep their order.
TEST(Enterprises, IncomeIsPaidUntilTheLastMonthThenTwoGoBankruptInOrder) {
    TestGame g;
    g.City.Enterprises = {{"А", 10, 1900, 1}, {"Б", 20, 1900, 5}, {"В", 40, 1900, 1}, {"Г", 80, 1900, 3}};
    g.City.EnterpriseCount = 4;
    const std::int32_t finance = g.City.Finance;
    Recomputation m(g.Context);
    steps::EnterpriseIncome(m);
    steps::Bankruptcies(m);
    // 10 + 20 + 40 + 80: the two in their last month still pay, because income runs before the
    // bankruptcies.
    EXPECT_EQ(g.City.Finance - finance, 150);
    ASSERT_EQ(g.City.Enterprises.size(), 2u);
    EXPECT_EQ(g.City.Enterprises[0].Name, "Б");
    EXPECT_EQ(g.City.Enterprises[0].MonthsLeft, 4);
    EXPECT_EQ(g.City.Enterprises[1].Name, "Г");
    EXPECT_EQ(g.City.EnterpriseCount, 2);
    EXPECT_EQ(g.Host.Texts(), (std::vector<std::string>{
                                  std::string(text::Bankrupt1) + "\"А\"" + std::string(text::Bankrupt2),
                                  std::string(text::Bankrupt1) + "\"В\"" + std::string(text::Bankrupt2)}));
    EXPECT_EQ(g.Host.HelpTopics, (std::vector<int>{5, 5}));
}

TEST(Enterprises, AnEnterpriseLivesItsMonthsAndPaysEachOfThem) {
    TestGame g;
    g.Rng.Script = {3, 0};
    std::int32_t paid = 0;
    for (int month = 1; month <= 25 && (month == 1 || !g.City.Enterprises.empty()); ++month) {
        g.Step();
        // Month 20 is added separately, since the step that pays for the last time also removes
        // the enterprise and leaves the list empty.
        if (!g.City.Enterprises.empty() || month == 20) paid += 20;
    }
    EXPECT_TRUE(g.City.Enterprises.empty());
    EXPECT_EQ(paid, 20 * 20);
    EXPECT_EQ(g.Host.Boxes.back().Text,
              std::string(text::Bankrupt1) + "\"Завод мясоизделий\"" + std::string(text::Bankrupt2));
    // Bankruptcy does not give the number back, so a name already used is not handed out again.
    EXPECT_EQ(g.City.NextEnterprise, 1);
}

}  // namespace tg::test
