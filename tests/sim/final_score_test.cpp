/*
 * Checks the score of a finished city: merit less penalties, divided by one more than the number
 * of saves and rounded to a whole number. Finished builds a city whose stage agrees with its
 * chronicle, the tests fill in tallies, and FinalScore reads both. A stage year of 2050 stands for
 * a stage not reached.
 */
#include <gtest/gtest.h>

#include "sim/final_score.h"
#include "sim/numeric.h"
#include "sim/real.h"

namespace tg::test {

namespace {

TSity Finished(std::int32_t stage1, std::int32_t stage2, std::int32_t stage3, std::int32_t saves) {
    TSity c;
    c.Chronicle.Stage1Year = stage1;
    c.Chronicle.Stage2Year = stage2;
    c.Chronicle.Stage3Year = stage3;
    c.Chronicle.SaveCount = saves;
    // Each year before 2050 counts as one stage reached, so 1950, 2000 and 2050 give stage 2.
    c.Stage = (stage1 < 2050) + (stage2 < 2050) + (stage3 < 2050);
    return c;
}

}  // namespace

TEST(FinalScore, Examples) {
    constexpr std::int32_t Never = 2050;
    EXPECT_EQ(FinalScore(Finished(Never, Never, Never, 0)), -200);
    EXPECT_EQ(FinalScore(Finished(Never, Never, Never, 1)), -100);
    EXPECT_EQ(FinalScore(Finished(1950, 2000, Never, 0)), 200);

    TSity populous = Finished(Never, Never, Never, 0);
    // This tally is worth 3000 points, and 3000 - 200 leaves 2800.
    populous.Tally.TotalPopulation = 150000;
    EXPECT_EQ(FinalScore(populous), 2800);
}

// Quotients that fall on a half go to the even neighbour.
TEST(FinalScore, HalvesRoundToEven) {
    struct Case {
        std::int32_t Stage1Year;
        std::uint8_t Nobel, Olympic;
        std::int32_t Expected;
    };
    // One save divides by 2; every stage year at 2050 but the first.
    const Case cases[] = {
        {2050, 5, 4, 2},   // (−200 + 125 + 80) / 2 = 2.5
        {2023, 4, 4, 4},   // (−173 + 100 + 80) / 2 = 3.5
        {2050, 3, 6, -2},  // (−200 + 75 + 120) / 2 = −2.5
    };
    for (const Case& k : cases) {
        TSity c = Finished(2050, 2050, 2050, 1);
        c.Chronicle.Stage1Year = k.Stage1Year;
        // Stage stays 0 even for 2023, so the year acts alone: -200 + 27 = -173.
        c.Stage = 0;
        c.Tally.NobelCount = k.Nobel;
        c.Tally.OlympicCount = k.Olympic;
        // Without the casts the 8-bit counts would print as characters.
        EXPECT_EQ(FinalScore(c), k.Expected) << int(k.Nobel) << " " << int(k.Olympic);
    }
}

TEST(FinalScore, PenaltiesAndSavesAutosaveIncluded) {
    TSity c = Finished(1920, 1960, 2000, 125);
    c.Tally.TotalPopulation = 900000;
    c.Tally.TotalScience = 100000;
    c.Tally.CrimeMonths = 12;
    c.Tally.EpidemicCount = 2;
    c.Tally.EscapeCount = 3;
    // Merit 18000 + 2300 + 300 + 105 + 130 + 125 = 20960; penalty 120 + 100 + 15 = 235.
    EXPECT_EQ(FinalScore(c), Round((20960.0L - 235) / 126));
    // 20725 / 126 is about 164.48; the literal pins the result without relying on Round.
    EXPECT_EQ(FinalScore(c), 164);
}

}  // namespace tg::test
