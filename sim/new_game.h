// The state of a freshly founded village, January 1900.
#pragma once

#include "sim/city_state.h"
#include "sim/policy_inputs.h"

namespace tg {

// The tax fields' upper limit a new game starts them with.
inline constexpr std::int32_t NewGameTaxLimit = 100;

// Fills every field but CityName, the enterprise names, and the spin fields.
void InitNewGame(TSity& city, EnterpriseNameList& names, PolicyFields& fields);

// The value each history series starts from (and is pushed from every month,
// with the month's efficiency for the corruption series).
std::int32_t HistoryValue(const TSity& city, HistoryIndex series, long double corruption);

}  // namespace tg
