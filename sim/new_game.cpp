/*
 * Puts a city into its starting state and reads from a city the numbers its graphs plot.
 * InitNewGame sets the policy, copies it into the spin fields, sets the village figures and only
 * then fills the history, because each series starts from those figures. PushHistory uses
 * HistoryValue too, so, crime's starting point aside, the first and later points of a graph are
 * read in the same way.
 */
#include "sim/new_game.h"

#include "sim/calendar.h"
#include "sim/numeric.h"
#include "sim/recomputation_steps.h"

namespace tg {

namespace {

// The funding windows are filled whole, so EnterDate has earlier months to shift from the first
// turn on; an opening amount is gone after five of them.
void SetOpeningPolicy(TSity& c) {
    c.PollTax = 5; c.LandTax = 2; c.FlatTax = 2; c.PowerTax = 2; c.GasTax = 2; c.WaterTax = 1;
    c.EducationFund.Fill(1);
    c.SportFund.Fill(1);
    c.CultureFund.Fill(2);
    c.PoliceFund.Fill(1);
    c.MedicineFund.Fill(1);
    c.ApparatusFund.Fill(3);
    c.ImprovementFund.Fill(1);
    c.BirthFund.Fill(10);
    c.CityFund.Fill(1);
    c.ScienceFastFund.Fill(1);
    c.ScienceLongFund.Fill(1);
}

void SetVillage(TSity& c) {
    c.ScienceFastPipe.Fill(0.0);
    c.ScienceLongPipe.Fill(0.0);
    c.Population = 25; c.Food = 350; c.Urban = 6; c.Housing = 6;
    c.ScienceFast = 10.0; c.ScienceLong = 10.0; c.NobelThreshold = 8000;
    c.SportLevel = 0.0; c.OlympicProgress = 0.0; c.OlympicThreshold = 5000;
    c.MedicineLevel = 0.0; c.EpidemicProgress = 0.0; c.EpidemicThreshold = 2500;
    c.CultureLevel = 0; c.PoliceLevel = 0.0; c.Crime = 25.0;
    c.IncidentProgress = 0.0; c.IncidentThreshold = 7000;
    c.ApparatusLevel = 0.0; c.CorruptionStart = 0.0;
    c.EpidemicDeaths = 0; c.EpidemicLeft = 0; c.EpidemicLength = 1;
    // The length is 1, not 0, because CrimeWave divides by it even when no escape is running: 0 *
    // 0 / 1 gives 0.
    c.EscapeCrime = 0; c.EscapeLeft = 0; c.EscapeLength = 1;
    c.Stage = 0;
    c.Enterprises.clear();
    c.NextEnterprise = 0;
    c.EnterpriseCount = 0;
}

}  // namespace

std::int32_t HistoryValue(const TSity& c, HistoryIndex series, long double corruption) {
    switch (series) {
    case HistPopulation: return c.Population;
    case HistUrban: return c.Urban;
    case HistCrime: return Round(c.Crime);
    case HistPolice: return Round(c.PoliceLevel);
    // The two parts are added before rounding: 2.4 and 2.4 plot as 5, not as 2 + 2.
    case HistScience: return Round(static_cast<long double>(c.ScienceFast) + c.ScienceLong);
    case HistSport: return Round(c.SportLevel);
    case HistMedicine: return Round(c.MedicineLevel);
    case HistCulture: return c.CultureLevel;
    case HistCorruption: return Round(corruption);
    case HistFood: return c.Food;
    case HistoryCount: break;
    }
    return 0;
}

void InitNewGame(TSity& c, EnterpriseNameList& names, PolicyFields& fields) {
    c.Finance = 1000; c.DebtTimer = 0; c.Year = FirstYear; c.Month = 0;
    SetOpeningPolicy(c);
    // Needs the opening rates in place, since it reads them back from the city: a poll tax of 5
    // leaves its field with limit 6.
    ShowPolicyInFields(fields, c, NewGameTaxLimit);
    SetVillage(c);
    FillEnterpriseNames(names, NameFill::NewGame);

    // The crime graph starts with the crime wave of a running escape added,
    // which at a new game is none.
    const long double crimeWithWave = steps::CrimeWave(c) + c.Crime;
    for (std::size_t s = 0; s < HistoryCount; ++s) {
        const auto series = static_cast<HistoryIndex>(s);
        c.History[s].Fill(series == HistCrime ? Round(crimeWithWave)
                                              : HistoryValue(c, series, c.CorruptionStart));
    }
    c.Tally = TTally{};
    c.Chronicle = TChronicle{};
    // Must follow the reset of the chronicle, which would overwrite these marks.
    c.Chronicle.Stage1Year = c.Chronicle.Stage2Year = c.Chronicle.Stage3Year = TChronicle::NotReached;
}

}  // namespace tg
