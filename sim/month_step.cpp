#include "sim/month_step.h"

#include <array>

#include "sim/calendar.h"
#include "sim/event_message.h"
#include "sim/final_score.h"
#include "sim/help_topic_choice.h"
#include "sim/help_topics.h"
#include "sim/messages.h"
#include "sim/numeric.h"
#include "sim/recomputation.h"

namespace tg {

namespace {

struct Milestone {
    std::int32_t Population;
    std::int32_t Urban;
    std::int32_t TChronicle::*Year;
    std::string_view Message;
};

// The milestone of each stage; the conditions use "at least", though the
// messages speak of exceeding the numbers.
constexpr std::array<Milestone, 3> Milestones = {{
    {250, 150, &TChronicle::Stage1Year, text::Stage1Reached},
    {600, 450, &TChronicle::Stage2Year, text::Stage2Reached},
    {1500, 1450, &TChronicle::Stage3Year, text::Stage3Reached},
}};

// Looked at before the month is computed, so a milestone reached during a
// month is announced at the start of the next one.
void CheckStageMilestone(GameContext& g) {
    TSity& c = g.City;
    if (c.Stage >= Milestones.size()) return;
    const Milestone& next = Milestones[c.Stage];
    if (c.Population < next.Population || c.Urban < next.Urban) return;
    ++c.Stage;
    c.Chronicle.*next.Year = c.Year;
    g.Host.SetStagePicture(c.Stage);
    ShowEventMessage(g.Host, next.Message);
}

void MournEmptyCity(GameContext& g) {
    g.City.Population = 0;
    g.Host.StopAutoTurn();
    g.Host.UncheckAutoTurn();
    ShowEventMessage(g.Host, text::CityDiedOut, help::CityEmpty);
}

void EndGame(GameContext& g) {
    g.Host.StopMinuteTimer();
    g.Host.StopAutoTurn();
    g.Host.UncheckAutoTurn();
    g.Host.FinishGame(FinalScore(g.City));
}

}  // namespace

bool GameIsOver(const TSity& city) { return city.Year > LastYear; }

bool CanPlayMonth(const TSity& city) { return city.Population > 0 && city.DebtTimer != 1 && !GameIsOver(city); }

void MonthStep(GameContext& g) {
    CheckStageMilestone(g);
    EnterDate(g.Fields, g.City);
    CauntParams(g);
    if (g.City.Population <= 0) MournEmptyCity(g);
    g.Host.RequestFullRepaint();
    if (GameIsOver(g.City)) EndGame(g);
    g.Host.ShowHelpTopic(CountNumberDHelp(g.City, g.Rng));
}

void NextStep(GameContext& g) {
    if (!CanPlayMonth(g.City)) {
        g.Host.Beep();
        return;
    }
    MonthStep(g);
}

void CountPlayMinute(TSity& city) { city.Chronicle.PlayMinutes = Add32(city.Chronicle.PlayMinutes, 1); }

}  // namespace tg
