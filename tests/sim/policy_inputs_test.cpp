/*
 * Checks how typed policy values reach the city. A SpinField keeps its text as typed and derives
 * the value from it, clamping when it is written to or loses focus. EnterDate then takes the
 * fields once a month, setting the tax rates and pushing the funding into five-month windows.
 */
#include <gtest/gtest.h>

#include "tests/sim/test_game.h"

namespace tg::test {

TEST(SpinField, ReadsTextAndClampsWrites) {
    SpinField f(0, 10);
    int changes = 0;
    f.OnChange = [&] { ++changes; };
    f.SetValue(25);
    EXPECT_EQ(f.Text(), "10");
    f.SetValue(-4);
    EXPECT_EQ(f.Text(), "0");
    // 25 is cut to 10 and -4 to 0, and both change the text, so two events fire.
    EXPECT_EQ(changes, 2);
    f.SetValue(0);  // same text: no change event
    EXPECT_EQ(changes, 2);

    for (const char* text : {"", "-", "+", "+-3", "--"}) {
        ASSERT_TRUE(f.Type(text));
        EXPECT_EQ(f.Value(), 0) << text;  // not a number: reads as the minimum
        EXPECT_EQ(f.Text(), text);        // and keeps its text
    }
    ASSERT_TRUE(f.Type("-3"));
    EXPECT_EQ(f.Value(), -3);  // typed values may stand outside the limits
    f.FocusOut();
    EXPECT_EQ(f.Text(), "0");
    ASSERT_TRUE(f.Type("+7"));
    EXPECT_EQ(f.Value(), 7);
}

TEST(SpinField, TypingAndArrows) {
    SpinField f(0, 999999);
    // Seven digits, a letter or a space are refused outright, while a value merely outside the
    // limits can be typed.
    EXPECT_FALSE(f.Type("1234567"));
    EXPECT_FALSE(f.Type("12a"));
    EXPECT_FALSE(f.Type(" 5"));
    EXPECT_TRUE(f.Type("999999"));
    EXPECT_EQ(f.Value(), 999999);
    f.StepUp();
    EXPECT_EQ(f.Value(), 999999);
    f.StepDown();
    EXPECT_EQ(f.Value(), 999998);
    SpinField fixed(5, 5);  // equal limits clamp nothing
    fixed.SetValue(12);
    EXPECT_EQ(fixed.Value(), 12);
}

TEST(PolicyInputs, TaxColourCueAndTheMonthlyClamp) {
    struct Case {
        std::string Typed;
        FieldColour Pending;
        std::int32_t Rate, Max;
        std::string Shown;
    };
    // The poll tax stands at 5.
    const Case cases[] = {
        {"9", FieldColour::Red, 6, 7, "6"},
        {"6", FieldColour::Red, 6, 7, "6"},
        {"5", FieldColour::Green, 5, 6, "5"},
        {"0", FieldColour::Blue, 0, 1, "0"},
        {"-3", FieldColour::Blue, 0, 1, "0"},
        {"", FieldColour::Blue, 0, 1, ""},
    };
    for (const Case& k : cases) {
        TestGame g;
        SpinField& poll = g.Fields.Field(1);
        poll.Type(k.Typed);
        EXPECT_EQ(poll.Colour(), k.Pending) << k.Typed;
        EnterDate(g.Fields, g.City);
        EXPECT_EQ(g.City.PollTax, k.Rate) << k.Typed;
        EXPECT_EQ(poll.MaxValue(), k.Max) << k.Typed;
        EXPECT_EQ(poll.Text(), k.Shown) << k.Typed;
        // Rate and field agree again once the month is entered, so the cue is cleared.
        EXPECT_EQ(poll.Colour(), FieldColour::Green);
    }
}

TEST(PolicyInputs, ANegativeRateFieldAtZeroStaysZero) {
    TestGame g;
    g.Fields.Field(6).Type("0");
    EnterDate(g.Fields, g.City);
    // The rate is already 0 and does not move, yet the text must still be corrected.
    g.Fields.Field(6).Type("-3");
    EnterDate(g.Fields, g.City);
    EXPECT_EQ(g.City.WaterTax, 0);
    EXPECT_EQ(g.Fields.Field(6).Text(), "0");
}

TEST(PolicyInputs, FundingEntersItsFiveMonthWindow) {
    TestGame g;
    g.Type(9, 100);  // education
    EnterDate(g.Fields, g.City);
    // Cell 5 is the newest month; the older amounts move down one cell and the oldest drops out.
    EXPECT_EQ(g.City.EducationFund.Data, (std::array{1, 1, 1, 1, 100}));
    // The field still holds 100, so four more entries fill the window.
    for (int i = 0; i < 4; ++i) EnterDate(g.Fields, g.City);
    EXPECT_EQ(g.City.EducationFund.Data, (std::array{100, 100, 100, 100, 100}));

    g.Fields.Field(16).Type("");  // fast science emptied
    g.Fields.Field(17).Type("-5");
    g.Type(7, 999999);
    EnterDate(g.Fields, g.City);
    EXPECT_EQ(g.City.ScienceFastFund[5], 0);
    // Empty text reads as the minimum and is left alone, whereas -5 is a number below the limit
    // and is rewritten.
    EXPECT_EQ(g.Fields.Field(16).Text(), "");
    EXPECT_EQ(g.City.ScienceLongFund[5], 0);
    EXPECT_EQ(g.Fields.Field(17).Text(), "0");
    EXPECT_EQ(g.City.BirthFund[5], 999999);
    EXPECT_EQ(g.City.BirthFund[4], 10);
}

TEST(PolicyInputs, FundFieldsFeedTheirWindowsInFieldOrder) {
    TestGame g;
    // Each field gets its own amount, so two swapped windows would show up.
    for (int field = 7; field <= 17; ++field) g.Type(field, 100 + field);
    EnterDate(g.Fields, g.City);
    const TSity& c = g.City;
    EXPECT_EQ((std::array{c.BirthFund[5], c.CityFund[5], c.EducationFund[5], c.SportFund[5],
                          c.CultureFund[5], c.PoliceFund[5], c.MedicineFund[5], c.ApparatusFund[5],
                          c.ImprovementFund[5], c.ScienceFastFund[5], c.ScienceLongFund[5]}),
              (std::array{107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117}));
}

}  // namespace tg::test
