/*
 * Plays months on a whole game and checks what the city and the host see: stage milestones,
 * extinction, the hint after a step and the end of the game. TestGame::Step runs MonthStep
 * directly, while NextStep first asks whether the city can be played and beeps if it cannot. The
 * recording host keeps its calls in order, so the tests can check the sequence as well as the
 * effect.
 */
#include <gtest/gtest.h>

#include "sim/final_score.h"
#include "sim/messages.h"
#include "tests/sim/test_game.h"

namespace tg::test {

namespace {

// A city that can hold what it has: plenty of food and dwellings.
void Settle(TestGame& g, std::int32_t population, std::int32_t urban) {
    g.City.Population = population;
    g.City.Urban = urban;
    g.City.Housing = 100000;
    g.City.Food = 1000000;
}

// Gives the calls from the first exact match onwards, or an empty list when there is none, so
// callers check the size before indexing.
std::vector<std::string> CallsFrom(const RecordingHost& h, const std::string& first) {
    auto it = std::find(h.Calls.begin(), h.Calls.end(), first);
    return {it, h.Calls.end()};
}

}  // namespace

TEST(MonthStep, StageMilestoneIsAnnouncedAtTheStartOfTheNextMonth) {
    TestGame g;
    g.City.Year = 1937;
    Settle(g, 260, 149);
    g.Step();
    EXPECT_EQ(g.City.Stage, 0);
    EXPECT_TRUE(g.Host.Boxes.empty());

    TestGame h;
    h.City.Year = 1937;
    // One more town dweller than the case above, 150 against 149, is what reaches the first stage.
    Settle(h, 260, 150);
    h.Host.Checked = true;
    h.Step();
    EXPECT_EQ(h.City.Stage, 1);
    EXPECT_EQ(h.City.Chronicle.Stage1Year, 1937);
    EXPECT_EQ(h.Host.StagePicture, 1);
    ASSERT_FALSE(h.Host.Boxes.empty());
    EXPECT_EQ(h.Host.Boxes[0].Text, text::Stage1Reached);
    // The picture changes before the box opens, so the new stage is already visible behind the
    // message.
    EXPECT_EQ(h.Host.Calls[0], "picture 1");
    EXPECT_EQ((std::vector<std::string>(h.Host.Calls.begin() + 1, h.Host.Calls.begin() + 4)),
              (std::vector<std::string>{"stop", "message", "resume"}));
}

TEST(MonthStep, OneStageAStep) {
    TestGame g;
    Settle(g, 700, 500);
    g.Step();
    EXPECT_EQ(g.City.Stage, 1);
    // The step has altered the figures, so they are set again; the same 700 and 500 now bring the
    // second stage, which the first step did not grant along with the first.
    Settle(g, 700, 500);
    g.Step();
    EXPECT_EQ(g.City.Stage, 2);
    EXPECT_EQ(g.Host.Boxes[1].Text, text::Stage2Reached);
    Settle(g, 1500, 1450);
    g.Step();
    EXPECT_EQ(g.City.Stage, 3);
    EXPECT_EQ(g.City.Chronicle.Stage3Year, 1900);
    // Stage 3 is the last, however large the city grows.
    Settle(g, 5000, 5000);
    g.Step();
    EXPECT_EQ(g.City.Stage, 3);
}

TEST(MonthStep, ACityWithoutPeople) {
    TestGame g;
    // The fields supply the month to come and the windows hold the earlier months, so both must be
    // cleared for funding to average zero.
    for (int f = 7; f <= 17; ++f) g.Type(f, 0);
    for (auto w : FundOfField) (g.City.*w).Fill(0);
    g.City.Population = 1;
    g.City.Urban = 0;
    g.Host.Checked = true;
    // Alarms are drawn in ascending topic order, so index 2 lands on topic 10, the one for a tiny
    // population.
    g.Rng.Script = {0, 2};  // investors, then the third of three alarms
    g.Step();
    EXPECT_EQ(g.City.Population, 0);
    EXPECT_EQ(g.Host.Boxes.back().Text, text::CityDiedOut);
    EXPECT_FALSE(g.Host.Checked);
    EXPECT_TRUE(g.Host.Enabled);
    // Automatic play is unchecked before the box opens, and the timer stays off although the box
    // ends with a resume.
    const auto tail = CallsFrom(g.Host, "uncheck");
    ASSERT_GE(tail.size(), 5u);
    EXPECT_EQ((std::vector<std::string>(tail.begin(), tail.begin() + 5)),
              (std::vector<std::string>{"uncheck", "stop", "help 17", "message", "resume"}));
    EXPECT_FALSE(g.Host.TimerRunning);
    EXPECT_EQ(g.Host.Calls.back(), "help 10");  // the chosen hint comes last

    const int monthsBefore = g.City.Month;
    // With nobody left NextStep refuses the month: it beeps and the calendar stands still.
    NextStep(g.Context);
    EXPECT_EQ(g.Host.Beeps, 1);
    EXPECT_EQ(g.City.Month, monthsBefore);
}

TEST(MonthStep, EveryStepAsksForAFullRepaintThenAHint) {
    TestGame g;
    g.Rng.Script = {0, 0};  // investors' draw, then the hint
    NextStep(g.Context);
    EXPECT_EQ(g.Host.Repaints, 1);
    EXPECT_EQ(g.Host.HelpTopics.back(), 8);  // corruption 78 is the one alarm of the first month
}

TEST(MonthStep, TheGameEndsWithTheStepIntoJanuary2025) {
    TestGame g;
    g.Options.AutoSaveOn = 1;
    int steps = 0;
    // The bound on steps keeps a game that never finishes from hanging the test.
    while (g.Host.FinishedScores.empty() && steps < 2000) {
        g.Step();
        ++steps;
    }
    // The game starts at month 0 of 1900, so step 12 × n + 1 is January of 1900 + n; for 2025 that
    // is 12 × 125 + 1 = 1501.
    EXPECT_EQ(steps, 1501);
    EXPECT_EQ(g.City.Year, 2025);
    EXPECT_EQ(g.City.Month, 1);
    EXPECT_TRUE(g.Host.MinuteTimerStopped);
    // Scoring the city again must give the reported number, so nothing that counts may change
    // after the finish.
    EXPECT_EQ(g.Host.FinishedScores, std::vector<std::int32_t>{FinalScore(g.City)});
    // January 2025 is computed whole, its autosave included, before the end.
    const auto tail = CallsFrom(g.Host, "stop minutes");
    EXPECT_EQ(tail.size(), 6u);
    EXPECT_EQ(tail[1], "stop");
    EXPECT_EQ(tail[2], "uncheck");
    // The call text carries more after the word, so just the prefix is compared.
    EXPECT_EQ(tail[3].rfind("finish", 0), 0u);
    EXPECT_EQ(tail[5].rfind("help", 0), 0u);
    // One autosave for each January from 1901 to 2025.
    EXPECT_EQ(g.Host.AutoSaves, 125);

    // The finished city (as its January autosave holds it) is played no more.
    EXPECT_TRUE(GameIsOver(g.City));
    EXPECT_FALSE(CanPlayMonth(g.City));
    const std::vector<std::string> before = g.Host.Calls;
    NextStep(g.Context);
    EXPECT_EQ(g.Host.Beeps, 1);
    EXPECT_EQ(g.City.Month, 1);
    EXPECT_EQ(g.City.Year, 2025);
    EXPECT_EQ(g.Host.Calls.size(), before.size() + 1) << "nothing but the beep";
}

TEST(MonthStep, AGameIsOverFromJanuary2025On) {
    const struct {
        std::int32_t Year;
        std::uint8_t Month;
        bool Over;
    } cases[] = {{2024, 1, false}, {2024, 12, false}, {2025, 1, true}, {2025, 2, true}, {2100, 6, true}};
    for (const auto& c : cases) {
        // A fresh game has people and no debt, so the date alone decides here.
        TestGame g;
        g.City.Year = c.Year;
        g.City.Month = c.Month;
        EXPECT_EQ(GameIsOver(g.City), c.Over) << c.Year << "." << int{c.Month};
        EXPECT_EQ(CanPlayMonth(g.City), !c.Over) << c.Year << "." << int{c.Month};
    }
}

TEST(MonthStep, MinuteTimerCountsPlayTime) {
    TSity c;
    CountPlayMinute(c);
    CountPlayMinute(c);
    EXPECT_EQ(c.Chronicle.PlayMinutes, 2);
}

}  // namespace tg::test
