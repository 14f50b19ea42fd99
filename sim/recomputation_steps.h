// The steps of the monthly recomputation, grouped by what they move.
#pragma once

#include "sim/recomputation_record.h"

namespace tg::steps {

// The extra crime of escaped prisoners, fading linearly over the crime wave.
long double CrimeWave(const TSity& city);

// Levels bought with money, efficiency, taxes and crime.
void FundAverages(Recomputation&);
void CountCriminals(Recomputation&);
void GovernabilityAndEfficiency(Recomputation&);
void CollectTaxIncome(Recomputation&);
void CapGovernability(Recomputation&);
void CountWelfare(Recomputation&);
void SizeAndTaxBurden(Recomputation&);
void ScienceDelayLines(Recomputation&);
void ScienceAccumulators(Recomputation&);
void Sport(Recomputation&);
void Medicine(Recomputation&);
void CrimeLevel(Recomputation&);
void CultureAndApparatus(Recomputation&);

// People, food and the history of the graphs.
void DeathsFirstForm(Recomputation&);
void BirthsFirstForm(Recomputation&);
void BirthAndDeathCaps(Recomputation&);
void Housing(Recomputation&);
void FoodAndPopulation(Recomputation&);
void TownPopulation(Recomputation&);
void JanuaryHarvest(Recomputation&);
void PushHistory(Recomputation&);

// Money and the calendar.
void Treasury(Recomputation&);
void DebtCrisis(Recomputation&);
void Calendar(Recomputation&);

// Random events.
void NobelPrize(Recomputation&);
void OlympicGold(Recomputation&);
void EpidemicCountdown(Recomputation&);
void Epidemic(Recomputation&);
void CrimeWaveCountdown(Recomputation&);
void Incidents(Recomputation&);

// Enterprises.
void Investors(Recomputation&);
void EnterpriseIncome(Recomputation&);
void Bankruptcies(Recomputation&);

}  // namespace tg::steps
