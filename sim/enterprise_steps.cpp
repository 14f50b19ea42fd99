// Investors found enterprises in January; they pay every month until bankrupt.
#include <string>

#include "sim/calendar.h"
#include "sim/event_message.h"
#include "sim/help_topics.h"
#include "sim/messages.h"
#include "sim/numeric.h"
#include "sim/real.h"
#include "sim/recomputation_steps.h"

namespace tg::steps {

namespace {

// The NextEnterprise test also keeps the index into Names within its 20 entries. The two counters
// differ: bankruptcies lower EnterpriseCount but not NextEnterprise, so a freed place can be
// filled again while a used name cannot.
bool InvestorsCome(const TSity& c, RandomSource& rng) {
    // The draw is taken only in an eligible January.
    return c.Month == 1 && c.NextEnterprise < EnterpriseNameCount && c.EnterpriseCount < MaxEnterprises &&
           rng.Random(8) == 3;
}

}  // namespace

void Investors(Recomputation& m) {
    TSity& c = m.City;
    RandomSource& rng = m.Game.Rng;
    // Runs on every call, before the January test, so it happens even in months when nobody can
    // come.
    rng.Reseed();
    if (!InvestorsCome(c, rng)) return;
    const std::int64_t years = std::int64_t{c.Year} - FirstYear;
    TPredpriatie e;
    e.Name = m.Game.Names[c.NextEnterprise];
    // With a SizeFactor of 2 in 1910 this is 2 * 5 + 10 * 5 + 15 = 75 a month.
    e.Income = Wrap32(Round64(Real(m.SizeFactor) * 5) + years * 5 + 15);
    e.Founded = c.Year;
    const Real luck = Wrap32(rng.Random(10) * years);
    // In the same case a draw of 4 makes luck 40, and the life is 40 / 5 + 12 + 2 * 8 = 36 months.
    e.MonthsLeft = Round(luck / 5 + 12 + Real(m.SizeFactor) * 8);
    c.Enterprises.push_back(e);
    ShowEventMessage(m.Game.Host,
                     std::string(text::Founded1) + QuotedEnterpriseName(e.Name) + std::string(text::Founded2) +
                         std::to_string(e.Income) + std::string(text::Founded3),
                     help::Enterprise);
    ++c.EnterpriseCount;
    ++c.NextEnterprise;
}

void EnterpriseIncome(Recomputation& m) {
    TSity& c = m.City;
    for (TPredpriatie& e : c.Enterprises) {
        c.Finance = Add32(c.Finance, e.Income);
        e.MonthsLeft = Add32(e.MonthsLeft, -1);
    }
}

void Bankruptcies(Recomputation& m) {
    TSity& c = m.City;
    for (std::size_t i = 0; i < c.Enterprises.size();) {
        if (c.Enterprises[i].MonthsLeft > 0) {
            ++i;
            continue;
        }
        // The message has to come before the erase, because it reads the name from the entry about
        // to go.
        ShowEventMessage(m.Game.Host,
                         std::string(text::Bankrupt1) + QuotedEnterpriseName(c.Enterprises[i].Name) +
                             std::string(text::Bankrupt2),
                         help::Enterprise);
        // The entry that moves up into this place is examined next.
        c.Enterprises.erase(c.Enterprises.begin() + static_cast<std::ptrdiff_t>(i));
        --c.EnterpriseCount;
    }
}

}  // namespace tg::steps
