/*
 * Runs one month of the city as a fixed sequence of steps. CauntParams makes a fresh record and
 * hands it to every step in table order, so a step finds the results of those before it in the
 * record or in the city.
 */
#include "sim/recomputation.h"

#include <array>

#include "sim/recomputation_steps.h"

namespace tg {

namespace {

using namespace steps;

// The order is part of the rules: births read welfare, the caps need both first forms and the tax
// burden, and history comes last to plot finished values. Keep the size equal to the number of
// rows, since a spare row would hold a null Run that CauntParams would call.
constexpr std::array<NamedStep, 33> Steps = {{
    {"fund averages", FundAverages},
    {"criminals", CountCriminals},
    {"governability and efficiency", GovernabilityAndEfficiency},
    {"tax income", CollectTaxIncome},
    {"deaths", DeathsFirstForm},
    {"governability cap", CapGovernability},
    {"welfare", CountWelfare},
    {"births", BirthsFirstForm},
    {"size factor and tax burden", SizeAndTaxBurden},
    {"birth and death caps", BirthAndDeathCaps},
    {"treasury", Treasury},
    {"debt crisis", DebtCrisis},
    {"calendar and autosave", Calendar},
    {"science delay lines", ScienceDelayLines},
    {"Nobel prize", NobelPrize},
    {"science accumulators", ScienceAccumulators},
    {"sport", Sport},
    {"Olympic gold", OlympicGold},
    {"epidemic countdown", EpidemicCountdown},
    {"medicine", Medicine},
    {"epidemic", Epidemic},
    {"crime wave countdown", CrimeWaveCountdown},
    {"crime", CrimeLevel},
    {"incidents", Incidents},
    {"culture and apparatus", CultureAndApparatus},
    {"housing", Housing},
    {"food and population", FoodAndPopulation},
    {"town population", TownPopulation},
    {"January harvest", JanuaryHarvest},
    {"investors", Investors},
    {"enterprise income", EnterpriseIncome},
    {"bankruptcies", Bankruptcies},
    {"history", PushHistory},
}};

}  // namespace

std::span<const NamedStep> RecomputationSteps() { return Steps; }

void CauntParams(GameContext& game) {
    Recomputation month(game);
    for (const NamedStep& step : Steps) step.Run(month);
}

}  // namespace tg
