// Births and deaths, housing, food, the town and the history of the graphs.
#include "sim/new_game.h"
#include "sim/numeric.h"
#include "sim/real.h"
#include "sim/recomputation_steps.h"

namespace tg::steps {

// The product is formed in 64 bits and wrapped to 32 before the division. An escape of 30 with 2
// of 6 months left adds 10. The length must not be 0.
long double CrimeWave(const TSity& c) {
    return Real(Wrap32(std::int64_t{c.EscapeCrime} * c.EscapeLeft)) / c.EscapeLength;
}

// Sport and medicine divide only the first term. With 25 people, crime 25, both levels 0 and no
// epidemic, this gives 2.5 + 1 + 5 = 8.5.
void DeathsFirstForm(Recomputation& m) {
    const TSity& c = m.City;
    m.Deaths = static_cast<double>(
        Real(c.Population) * 0.1L / (Sqrt(c.SportLevel) + Sqrt(c.MedicineLevel) + 1) + 1 +
        Real(c.Crime) / 5 + Real(c.EpidemicLeft) / PlusOne(c.EpidemicLength) * c.EpidemicDeaths);
}

void BirthsFirstForm(Recomputation& m) {
    const TSity& c = m.City;
    const Real g = m.Governability;
    const Real w = Real(m.Welfare) / PlusOne(c.Population);
    m.Births = static_cast<double>(Real(c.Population) * 0.1L / (Real(m.Criminals) / 5 + 1) *
                                       ((Real(m.BirthAvg) * 25 / PlusOne(c.Population) + 1) * g) +
                                   1);
    // Welfare per head counts squared, and once more below 1: 2 multiplies births by 4, but 0.5
    // multiplies them by 0.125.
    m.Births = static_cast<double>((w * w) * m.Births);
    if (w < 1) m.Births = static_cast<double>(w * m.Births);
}

void BirthAndDeathCaps(Recomputation& m) {
    const Real population = m.City.Population;
    const Real surplus = Real(m.TaxIncome) - m.ServiceSpending;
    // A surplus of 150 triples the deaths (150 / 75 + 1).
    if (surplus > 100) m.Deaths = static_cast<double>((surplus / 75 + 1) * m.Deaths);
    m.Deaths = static_cast<double>(Real(m.Deaths) * m.TaxBurden);
    if (!(m.TaxIncome > 15)) m.Deaths = static_cast<double>(Real(m.Deaths) / 1.5L);
    if (m.Deaths < 0) m.Deaths = 0;
    // A tiny village may grow by more than half in a month; the test is 5 % either way.
    if (Real(m.Births) - m.Deaths > population * 0.05L) {
        // Passing the test sets the net growth rather than just limiting it: 100 people gain 6,
        // and 4 people gain 3.2 even if the formula gave them 1.
        const Real rate = m.City.Population <= 4 ? 0.55L : 0.05L;
        m.Births = static_cast<double>(population * rate + m.Deaths + 1);
    }
    // Worked out afresh because births may just have changed. With 100 people and 10 births,
    // deaths stop at 65.
    const Real balance = Real(m.Births) - m.Deaths;
    if (balance < 0 && balance < -population * 0.55L)
        m.Deaths = static_cast<double>(population * 0.55L + m.Births);
    if (m.Births < 0) m.Births = 0;
}

void Housing(Recomputation& m) {
    // Halves go to the even neighbour: an average of 5 at efficiency 0.5 adds 2 homes, not 3.
    m.City.Housing = Add32(m.City.Housing, Round64(Real(m.ImprovementAvg) * m.Efficiency));
}

void FoodAndPopulation(Recomputation& m) {
    TSity& c = m.City;
    // Each inhabitant eats one unit, counted on the population before this month's births and
    // deaths.
    c.Food = Wrap32(std::int64_t{c.Food} - c.Population);
    if (c.Food < 0) c.Food = 0;
    // Using up the stock exactly is already famine. For 100 people it adds 11 deaths, on top of
    // what BirthAndDeathCaps allowed.
    if (c.Food == 0) m.Deaths = static_cast<double>(Real(m.Deaths) + 1 + Real(c.Population) * 0.1L);
    c.Population = Wrap32(std::int64_t{c.Population} - Round64(m.Deaths) + Round64(m.Births));
    c.Tally.TotalPopulation = Add32(c.Tally.TotalPopulation, c.Population);
    if (c.Population <= 0) c.Population = 0;
}

void TownPopulation(Recomputation& m) {
    TSity& c = m.City;
    m.FoodPerHead = static_cast<double>(Real(c.Food) / 6 / PlusOne(c.Population));
    const Real perHead = m.FoodPerHead;
    // Food per head counts cubed: 1200 food for 99 people is 2 a head and adds 8 to the cap.
    m.UrbanCap = static_cast<double>(perHead * perHead * perHead +
                                     Real(c.Population) * (Real(m.CityAvg) * 5 + 1) / m.TaxIncome);
    if (m.UrbanCap > c.Population) m.UrbanCap = c.Population;
    if (c.Food == 0) m.UrbanCap = 0;  // a starving town empties
    // The town gets the smaller of housing and cap: with a cap of 20.4, housing of 30 gives 20 and
    // housing of 6 gives 6.
    if (c.Housing > m.UrbanCap) c.Urban = Round(m.UrbanCap);
    else c.Urban = c.Housing;
}

// Runs after this month's meals and the new town count, so January's famine test does not see the
// harvest. At full efficiency and no science, 25 people with 6 in town bring in 19 * 24 = 456;
// science of 2500 raises that by a fifth.
void JanuaryHarvest(Recomputation& m) {
    TSity& c = m.City;
    if (c.Month != 1) return;
    const Real rural = Wrap32((std::int64_t{c.Population} - c.Urban) * 24);
    const Real science = Real(c.ScienceFast) + c.ScienceLong;
    c.Food = Wrap32(std::int64_t{c.Food} + Round64((Sqrt(science) / 250 + 1) * (rural * m.Efficiency)));
}

void PushHistory(Recomputation& m) {
    TSity& c = m.City;
    // Efficiency 1 plots as 0 and 0.8 as 18.
    const Real corruption = (1 - Real(m.Efficiency)) * 90;
    for (std::size_t s = 0; s < HistoryCount; ++s) {
        HistorySeries& series = c.History[s];
        for (std::size_t k = 1; k <= 11; ++k) series[k] = series[k + 1];
        series[12] = HistoryValue(c, static_cast<HistoryIndex>(s), corruption);
    }
}

}  // namespace tg::steps
