// Nobel prizes, Olympic golds, epidemics, prison escapes and terrorist attacks.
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

std::string Compose(std::string_view before, std::int64_t number, std::string_view after) {
    std::string s(before);
    s += std::to_string(number);
    s += after;
    return s;
}

std::int32_t YearsSinceFounding(const TSity& c) { return Wrap32(std::int64_t{c.Year} - FirstYear); }

// The prize money the messages announce (the treasury gets more).
std::int32_t AnnouncedPrize(std::int32_t years) { return Wrap32(std::int64_t{years} * 1250 + 5000); }

// Kills between a tenth and a nineteenth of the population. With 1000 people and a divisor of 12,
// Victims keeps 83.33, while the rounded 83 is both announced and subtracted, leaving 917.
void TerroristAttack(Recomputation& m) {
    TSity& c = m.City;
    const std::int32_t k = m.Game.Rng.Random(10) + 10;
    m.Victims = static_cast<double>(Real(c.Population) / k);
    const std::int64_t victims = Round64(m.Victims);
    ShowEventMessage(m.Game.Host, Compose(text::Terror1, victims, text::Terror2), help::TerroristAttack);
    c.Population = Wrap32(std::int64_t{c.Population} - victims);
    ++c.Tally.TerrorCount;
}

void PrisonEscape(Recomputation& m) {
    TSity& c = m.City;
    // A multiple of 3 from 3 to 45 months. This draw comes before the one for the share, and
    // swapping them would change the outcome for a given generator state.
    c.EscapeLength = m.Game.Rng.Random(15) * 3 + 3;
    ShowEventMessage(m.Game.Host, Compose(text::Escape1, c.EscapeLength, text::Escape2), help::PrisonEscape);
    // The share runs from 0.60 to 0.99. At a Crime of 50 and a share of 0.80, 41 is added to what
    // earlier escapes left, and the total is held to 300.
    const Real share = Real(m.Game.Rng.Random(40) + 60) / 100;
    c.EscapeCrime = Add32(c.EscapeCrime, Round64(share * c.Crime + 1));
    if (c.EscapeCrime > 300) c.EscapeCrime = 300;
    // Set, not added: a new escape during an old one restarts the countdown at its own length.
    c.EscapeLeft = c.EscapeLength;
    ++c.Tally.EscapeCount;
}

}  // namespace

// The Nobel committee looks at the science before this month's increment and
// at the education of four months ago.
void NobelPrize(Recomputation& m) {
    TSity& c = m.City;
    const Real educated = Round64(Real(c.Population) * (Real(c.EducationFund[1]) / 100));
    // With 1000 people, an oldest education cell of 40, ScienceFast at 3000 and ScienceLong at
    // 4000, the sum is 400 + 3000 + 6000 = 9400, which misses a threshold of 10000.
    if (!(c.NobelThreshold <= educated + c.ScienceFast + Real(c.ScienceLong) * 1.5L)) return;
    const std::int32_t years = YearsSinceFounding(c);
    ShowEventMessage(m.Game.Host, Compose(text::NobelPrize1, AnnouncedPrize(years), text::NobelPrize2),
                     help::NobelPrize);
    // The accumulated science is not spent by a prize, so the threshold must rise to hold off the
    // next one. It grows with the square of the years: 10 years after the founding it becomes
    // 235000.
    c.NobelThreshold = Wrap32(std::int64_t{years} * years * 2250 + 10000);
    c.Finance = Add32(c.Finance, std::int64_t{years} * 2200 + 8000);
    ++c.Tally.NobelCount;
}

void OlympicGold(Recomputation& m) {
    TSity& c = m.City;
    // A month adds a tenth of the population plus sport funding scaled by efficiency: 1000 people,
    // a SportAvg of 60 and an Efficiency of 0.5 add 100 + 30 = 130.
    c.OlympicProgress = static_cast<double>(Real(Round64(Real(c.Population) * 0.1L)) +
                                            (Real(m.SportAvg) * m.Efficiency + c.OlympicProgress));
    if (c.OlympicProgress < 0) c.OlympicProgress = 0;
    if (!(c.OlympicThreshold <= c.OlympicProgress)) return;
    // Unlike the Nobel science, this progress starts again from zero, and whatever exceeded the
    // threshold is lost.
    c.OlympicProgress = 0;
    const std::int32_t years = YearsSinceFounding(c);
    // Good news: automatic turns go on however the box was closed.
    ShowEventMessage(m.Game.Host, Compose(text::OlympicGold1, AnnouncedPrize(years), text::OlympicGold2),
                     help::OlympicGold, Resume::Always);
    c.OlympicThreshold = Wrap32(std::int64_t{years} * 2050 + 9000);
    c.Finance = Add32(c.Finance, std::int64_t{years} * 2000 + 7000);
    ++c.Tally.OlympicCount;
}

// Stops at zero, which means that no epidemic is running.
void EpidemicCountdown(Recomputation& m) {
    if (m.City.EpidemicLeft != 0) --m.City.EpidemicLeft;
}

void Epidemic(Recomputation& m) {
    TSity& c = m.City;
    RandomSource& rng = m.Game.Rng;
    // Better medicine slows the build-up, and the 1 keeps the divisor above zero without funding.
    // With 1000 people, a MedicineAvg of 38 and an Efficiency of 0.5, a month adds 1000 / 20 = 50,
    // so 2500 takes 50 such months from zero.
    c.EpidemicProgress = static_cast<double>(Real(c.Population) / (Real(m.MedicineAvg) * m.Efficiency + 1) +
                                             c.EpidemicProgress);
    if (!(c.EpidemicThreshold <= c.EpidemicProgress)) return;
    rng.Reseed();
    c.EpidemicProgress = 0;
    c.EpidemicThreshold = 2500;
    // A multiple of 3 from 12 to 54 months.
    c.EpidemicLength = rng.Random(15) * 3 + 12;
    ShowEventMessage(m.Game.Host, Compose(text::Epidemic1, c.EpidemicLength, text::Epidemic2), help::Epidemic);
    const Real share = Real(rng.Random(25) + 25) / 100;
    // Only the death toll is recorded here, at 25 to 49 percent of the population; Population
    // itself is left unchanged by this step.
    c.EpidemicDeaths = Add32(c.EpidemicDeaths, Round64(share * c.Population));
    c.EpidemicLeft = c.EpidemicLength;
    ++c.Tally.EpidemicCount;
}

void CrimeWaveCountdown(Recomputation& m) {
    if (m.City.EscapeLeft != 0) --m.City.EscapeLeft;
}

// Crime already holds the crime wave, which therefore counts twice here.
void Incidents(Recomputation& m) {
    TSity& c = m.City;
    // With a wave of 20, a Crime of 50 and 1000 people this gives 700. A PoliceLevel of 19 then
    // adds 1000 / 20 = 50, so progress grows by 750 in the month.
    const Real crimeAtLarge = Round64((CrimeWave(c) + c.Crime) * c.Population / 100);
    c.IncidentProgress = static_cast<double>(
        crimeAtLarge + (Real(c.Population) / (Real(c.PoliceLevel) + 1) + c.IncidentProgress));
    if (!(c.IncidentThreshold <= c.IncidentProgress)) return;
    c.IncidentProgress = 0;
    c.IncidentThreshold = 8000;
    // One draw in three brings an attack, the other two an escape.
    if (m.Game.Rng.Random(3) == 0) TerroristAttack(m);
    else PrisonEscape(m);
}

}  // namespace tg::steps
