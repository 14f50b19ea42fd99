// Fund averages, efficiency, taxes, science, sport, medicine, crime, culture.
#include "sim/numeric.h"
#include "sim/real.h"
#include "sim/recomputation_steps.h"

namespace tg::steps {

// Averaging five months spreads a change of funding out: a line that goes from 0 to 100 counts as
// 20 in its first month. The later steps read these averages, so they have to be filled first.
void FundAverages(Recomputation& m) {
    const TSity& c = m.City;
    auto avg = [](const FundWindow& w) { return static_cast<double>(Real(CellSum(w)) / 5); };
    m.EducationAvg = avg(c.EducationFund);
    m.SportAvg = avg(c.SportFund);
    m.CultureAvg = avg(c.CultureFund);
    m.PoliceAvg = avg(c.PoliceFund);
    m.MedicineAvg = avg(c.MedicineFund);
    m.ScienceFastAvg = avg(c.ScienceFastFund);
    m.ScienceLongAvg = avg(c.ScienceLongFund);
    m.BirthAvg = avg(c.BirthFund);
    m.ApparatusAvg = avg(c.ApparatusFund);
    m.ImprovementAvg = avg(c.ImprovementFund);
    m.CityAvg = avg(c.CityFund);
}

void CountCriminals(Recomputation& m) {
    m.Criminals = Round(Real(m.City.Population) * m.City.Crime / 100);
}

void GovernabilityAndEfficiency(Recomputation& m) {
    const TSity& c = m.City;
    // Multiplied in 64 bits, because the square of a population above 46340 no longer fits 32.
    const Real populationSquared = Real(std::int64_t{c.Population} * c.Population);
    // Control gets harder with the square of the population: 300 people cost 400 points, so a
    // CultureLevel of 100 and an ApparatusLevel of 200 leave 500 - 400 = 100 and an Efficiency of
    // 0.99.
    m.Governability = static_cast<double>(Real(c.CultureLevel) + Real(c.ApparatusLevel) * 2 -
                                          populationSquared / 225);
    // The floor keeps the division below away from zero and holds Efficiency at about 0.13 or
    // more.
    if (m.Governability < 1.15L) m.Governability = static_cast<double>(1.15L);
    m.Efficiency = static_cast<double>(1 - 1 / Real(m.Governability));
    if (m.Efficiency < 0) m.Efficiency = 0;
}

// A rate of 25 brings in one unit per payer. Everyone pays the poll tax, rural people the land tax
// and urban people the other four. With 1000 people, 600 of them urban, and poll, land and flat
// taxes at 25, the income is 1000 + 400 + 600 + 1 = 2001.
void CollectTaxIncome(Recomputation& m) {
    const TSity& c = m.City;
    const Real rural = Real(Wrap32(std::int64_t{c.Population} - c.Urban));
    const Real urban = c.Urban;
    m.TaxIncome = static_cast<double>(Real(c.PollTax) / 25 * c.Population + 1 +
                                      Real(c.LandTax) / 25 * rural + Real(c.FlatTax) / 25 * urban +
                                      Real(c.PowerTax) / 25 * urban + Real(c.GasTax) / 25 * urban +
                                      Real(c.WaterTax) / 25 * urban);
}

// Must follow GovernabilityAndEfficiency: Efficiency is taken from the uncapped value, and taking
// it from the capped one would limit it to 0.5.
void CapGovernability(Recomputation& m) {
    if (m.Governability > 2) m.Governability = 2;
}

void CountWelfare(Recomputation& m) {
    // The square roots give diminishing returns: police funding of 25 counts 120 and 100 counts
    // 240. Birth funding is linear but shared out over the population.
    m.Welfare = Round(Sqrt(m.EducationAvg) * 12 + Sqrt(m.SportAvg) * 9.6L +
                      Sqrt(m.CultureAvg) * 14.8L + Sqrt(m.PoliceAvg) * 24 +
                      Sqrt(m.MedicineAvg) * 18 + Sqrt(m.ScienceFastAvg) * 8 +
                      Sqrt(m.ScienceLongAvg) * 10 + Real(m.BirthAvg) * 5 / PlusOne(m.City.Population));
}

void SizeAndTaxBurden(Recomputation& m) {
    const TSity& c = m.City;
    // The factor steps from 1 at 99 people to 2 at 100, then grows evenly, reaching 3 at 150.
    m.SizeFactor = c.Population < 100 ? 1.0 : static_cast<double>(Real(c.Population) / 50);
    // Summed as unsigned so that an overflow wraps instead of being undefined. Only the newest
    // month counts, and CityFund is not part of the sum.
    std::uint32_t spending = 0;
    for (const FundWindow* w : {&c.EducationFund, &c.SportFund, &c.CultureFund, &c.PoliceFund,
                                &c.MedicineFund, &c.ApparatusFund, &c.ImprovementFund,
                                &c.ScienceFastFund, &c.ScienceLongFund, &c.BirthFund})
        spending += static_cast<std::uint32_t>((*w)[5]);
    m.ServiceSpending = static_cast<std::int32_t>(spending);
    // Needs TaxIncome from CollectTaxIncome. An income of 2000, a SizeFactor of 2 and a spending
    // of 999 give 4000 / 1000 + 1 = 5.
    m.TaxBurden = static_cast<double>(Real(m.TaxIncome) * m.SizeFactor / PlusOne(m.ServiceSpending) + 1);
}

void ScienceDelayLines(Recomputation& m) {
    TSity& c = m.City;
    c.ScienceFastPipe[5] = static_cast<double>(Real(m.ScienceFastAvg) * m.Efficiency);
    c.ScienceLongPipe[25] = static_cast<double>(Real(m.ScienceLongAvg) * m.Efficiency);
    // The loops must run upwards, or the newest value would be copied into every cell. A new value
    // already stands in cell 4 after this shift and reaches cell 1 three calls later; in the long
    // line that takes 23 further calls.
    for (std::size_t i = 1; i <= 4; ++i) c.ScienceFastPipe[i] = c.ScienceFastPipe[i + 1];
    for (std::size_t i = 1; i <= 24; ++i) c.ScienceLongPipe[i] = c.ScienceLongPipe[i + 1];
    c.Tally.TotalScience = Wrap32(std::int64_t{c.Tally.TotalScience} + Round64(c.ScienceLongPipe[1]) +
                                  Round64(c.ScienceFastPipe[1]));
}

// Adds what has just arrived in cell 1, so the delay lines must be shifted first. NobelPrize reads
// these sums without this month's addition and so has to run before this step.
void ScienceAccumulators(Recomputation& m) {
    TSity& c = m.City;
    c.ScienceFast = static_cast<double>(Real(c.ScienceFast) + c.ScienceFastPipe[1]);
    c.ScienceLong = static_cast<double>(Real(c.ScienceLong) + c.ScienceLongPipe[1]);
}

void Sport(Recomputation& m) {
    TSity& c = m.City;
    c.SportLevel = static_cast<double>(Real(m.SportAvg) * m.Efficiency);
    c.Tally.TotalSport = Wrap32(std::int64_t{c.Tally.TotalSport} + Round64(c.SportLevel));
}

void Medicine(Recomputation& m) {
    TSity& c = m.City;
    c.MedicineLevel = static_cast<double>(Real(m.MedicineAvg) * m.Efficiency);
    c.Tally.TotalMedicine = Wrap32(std::int64_t{c.Tally.TotalMedicine} + Round64(c.MedicineLevel));
}

void CrimeLevel(Recomputation& m) {
    TSity& c = m.City;
    // The poll tax weighs double, and the 25 leaves some pressure even with no taxes at all.
    m.TaxSum = Wrap32(2 * std::int64_t{c.PollTax} + c.LandTax + c.FlatTax + c.PowerTax + c.GasTax +
                      c.WaterTax + 25);
    c.PoliceLevel = static_cast<double>(Real(m.PoliceAvg) * m.Efficiency);
    // The burden counts squared: a TaxSum of 75, a TaxBurden of 2 and a PoliceLevel of 9 give 75 *
    // 4 / 10 = 30.
    c.Crime = static_cast<double>(Real(m.TaxSum) * m.TaxBurden * m.TaxBurden / (Real(c.PoliceLevel) + 1));
    c.Crime = static_cast<double>(CrimeWave(c) + c.Crime);
    // The cap comes after the wave is added, so the two together stay within 100. It also makes
    // the exact comparison below work, as any excess becomes exactly 100.
    if (c.Crime > 100) c.Crime = 100;
    if (c.Crime == 100) c.Tally.CrimeMonths = Add32(c.Tally.CrimeMonths, 1);
}

// Efficiency is itself derived from CultureLevel and ApparatusLevel, so the values set here take
// effect the next time GovernabilityAndEfficiency runs.
void CultureAndApparatus(Recomputation& m) {
    TSity& c = m.City;
    c.CultureLevel = Round(Real(m.Efficiency) * m.CultureAvg);
    c.Tally.TotalCulture = Add32(c.Tally.TotalCulture, c.CultureLevel);
    c.ApparatusLevel = m.ApparatusAvg;
}

}  // namespace tg::steps
