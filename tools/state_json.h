// The city state as JSON, every field under its own name.
#pragma once

#include <nlohmann/json.hpp>

#include "sim/city_state.h"

namespace tg::simtool {

using Json = nlohmann::ordered_json;

Json StateToJson(const TSity& city);

// Rewrites a state written before by StateToJson in place, so a long run
// does not build and free a whole object tree per line.
void UpdateStateJson(Json& state, const TSity& city);

}  // namespace tg::simtool
