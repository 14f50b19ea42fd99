/*
 * Checks the state a new game starts from and that starting again leaves no trace of the previous
 * game. The TestGame constructor sets the city name and then calls InitNewGame, which fills the
 * city, the enterprise names and the policy fields. Some tests call InitNewGame a second time on
 * an altered game and compare it with the opening values.
 */
#include <gtest/gtest.h>

#include "tests/sim/test_game.h"

namespace tg::test {

TEST(NewGame, FoundsTheVillageOf1900) {
    TestGame g("Речной");
    const TSity& c = g.City;
    EXPECT_EQ(c.CityName, "Речной");
    EXPECT_EQ(c.Year, 1900);
    // Month 0 means that no month has been played; the first step turns it into January 1900.
    EXPECT_EQ(c.Month, 0);
    EXPECT_EQ(c.Finance, 1000);
    EXPECT_EQ(c.DebtTimer, 0);
    EXPECT_EQ((std::array{c.PollTax, c.LandTax, c.FlatTax, c.PowerTax, c.GasTax, c.WaterTax}),
              (std::array{5, 2, 2, 2, 2, 1}));
    // Listed in the order of FundOfField, which is that of fields 7 to 17. All five cells of a
    // window start at the opening amount, so the first averages are not dragged down by empty
    // months.
    const std::array<int, FundFieldCount> funding = {10, 1, 1, 1, 2, 1, 1, 3, 1, 1, 1};
    for (std::size_t i = 0; i < FundFieldCount; ++i)
        for (std::size_t cell = 1; cell <= 5; ++cell) EXPECT_EQ((c.*FundOfField[i])[cell], funding[i]);
    for (double v : c.ScienceFastPipe.Data) EXPECT_EQ(v, 0.0);
    for (double v : c.ScienceLongPipe.Data) EXPECT_EQ(v, 0.0);
    EXPECT_EQ((std::array{c.Population, c.Food, c.Urban, c.Housing}), (std::array{25, 350, 6, 6}));
    EXPECT_EQ((std::array{c.NobelThreshold, c.OlympicThreshold, c.EpidemicThreshold, c.IncidentThreshold}),
              (std::array{8000, 5000, 2500, 7000}));
    EXPECT_EQ(c.Crime, 25.0);
    EXPECT_EQ(c.ScienceFast + c.ScienceLong, 20.0);
    EXPECT_EQ(c.EpidemicLength, 1);
    EXPECT_EQ(c.EscapeLength, 1);
    EXPECT_TRUE(c.Enterprises.empty());
    EXPECT_EQ(c.NextEnterprise + c.EnterpriseCount + c.Stage, 0);
    EXPECT_EQ(c.Tally, TTally{});
    // 2050 marks a stage that has not been reached, the same value the final score expects.
    EXPECT_EQ((std::array{c.Chronicle.PlayMinutes, c.Chronicle.SaveCount, c.Chronicle.Stage1Year,
                          c.Chronicle.Stage2Year, c.Chronicle.Stage3Year}),
              (std::array{0, 0, 2050, 2050, 2050}));
    // A series starts with one value in all its cells, so the graphs open as flat lines.
    const std::array<int, HistoryCount> history = {25, 6, 25, 0, 20, 0, 0, 0, 0, 350};
    for (std::size_t s = 0; s < HistoryCount; ++s)
        for (std::int32_t v : c.History[s].Data) EXPECT_EQ(v, history[s]) << "series " << s;
    EXPECT_EQ(g.Names[7], "Авто концерн");
    EXPECT_EQ(g.Names[8], "Такси \"Бриз\"");
}

TEST(NewGame, EveryFieldIsSetWhateverThePreviousGameLeft) {
    TestGame g;
    g.City.Population = 9999;
    g.City.Enterprises.push_back({"x", 1, 1900, 3});
    g.City.History[HistFood][3] = -7;
    // InitNewGame keeps the name given by the caller, so it must match that of the fresh game for
    // the whole cities to compare equal.
    g.City.CityName = "";
    InitNewGame(g.City, g.Names, g.Fields);
    TestGame fresh("");
    EXPECT_EQ(g.City, fresh.City);
}

TEST(NewGame, TaxFieldsShowTheOpeningRatesAfterHighOrLowTaxes) {
    // 40 leaves a field far above the opening rates and 0 leaves it below most of them. After 0
    // the limit is 1, so an opening poll tax of 5 written before the limit is raised would be cut
    // to 1.
    for (std::int32_t previous : {40, 0}) {
        TestGame g;
        for (int i = 0; i < TaxFieldCount; ++i) {
            g.City.*TaxRateOfField[static_cast<std::size_t>(i)] = previous;
            // The limit goes first because SetValue clamps: under the opening limit of 6, a poll
            // tax of 40 would become 6.
            g.Fields.Tax(i).SetMaxValue(previous + 1);
            g.Fields.Tax(i).SetValue(previous);
            g.Fields.Tax(i).SetColour(FieldColour::Blue);
        }
        InitNewGame(g.City, g.Names, g.Fields);
        const std::array<int, 6> rates = {5, 2, 2, 2, 2, 1};
        for (int i = 0; i < TaxFieldCount; ++i) {
            const SpinField& f = g.Fields.Tax(i);
            EXPECT_EQ(f.Text(), std::to_string(rates[static_cast<std::size_t>(i)]));
            EXPECT_EQ(f.Colour(), FieldColour::Green);
            // The limit stands one above the rate, which lets a tax rise by one a month.
            EXPECT_EQ(f.MaxValue(), rates[static_cast<std::size_t>(i)] + 1);
        }
        EXPECT_EQ(g.Fields.Field(7).Text(), "10");
        EXPECT_EQ(g.Fields.Field(14).Text(), "3");
    }
}

TEST(NewGame, EnterpriseNamesFilledForALoadSpellTheEighthDifferently) {
    EnterpriseNameList names;
    FillEnterpriseNames(names, NameFill::BeforeLoad);
    EXPECT_EQ(names[7], "Авто канцерн");
    EnterpriseNameList fresh;
    FillEnterpriseNames(fresh, NameFill::NewGame);
    // Index 7 is the eighth name, the one that differs between the two fills.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (i != 7) {
            EXPECT_EQ(names[i], fresh[i]);
        }
    EXPECT_EQ(fresh[19], "Институт полётов");
}

}  // namespace tg::test
