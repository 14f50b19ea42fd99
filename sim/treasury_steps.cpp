// The treasury, the debt crisis and the calendar.
#include "sim/event_message.h"
#include "sim/messages.h"
#include "sim/numeric.h"
#include "sim/real.h"
#include "sim/recomputation_steps.h"

namespace tg::steps {

void Treasury(Recomputation& m) {
    TSity& c = m.City;
    std::int64_t funding = 0;
    for (auto window : FundOfField) funding += (c.*window)[5];
    c.Finance = Wrap32(std::int64_t{c.Finance} - Wrap32(funding));
    c.Finance = Wrap32(std::int64_t{c.Finance} + Round64(Real(m.TaxIncome) * m.Efficiency));
}

// In debt the player has twelve months; a treasury of exactly 0 neither ends
// nor counts down the crisis.
void DebtCrisis(Recomputation& m) {
    TSity& c = m.City;
    GameHost& host = m.Game.Host;
    if (c.Finance < 0 && c.DebtTimer == 0) {
        c.DebtTimer = 14;
        ShowEventMessage(host, text::DebtStarted);
    }
    if (c.Finance > 0 && c.DebtTimer != 0) c.DebtTimer = 0;
    if (c.Finance < 0 && c.DebtTimer > 1) --c.DebtTimer;
    if (c.Finance < 0 && c.DebtTimer == 6) ShowEventMessage(host, text::DebtHalfway);
    if (c.Finance < 0 && c.DebtTimer == 1) {
        host.StopAutoTurn();
        host.UncheckAutoTurn();
        host.DisableAutoTurn();
        ShowEventMessage(host, text::DebtDismissal, NoHelpTopic, Resume::Never);
    }
}

void Calendar(Recomputation& m) {
    TSity& c = m.City;
    ++c.Month;
    if (c.Month == 13) {
        c.Month = 1;
        c.Year = Add32(c.Year, 1);
        if (m.Game.AutoSaveOn) m.Game.Host.AutoSave();
    }
}

}  // namespace tg::steps
