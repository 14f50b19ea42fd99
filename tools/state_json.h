// The city state as JSON, every field under its own name.
#pragma once

#include <nlohmann/json.hpp>

#include "sim/city_state.h"

namespace tg::simtool {

using Json = nlohmann::ordered_json;

Json StateToJson(const TSity& city);

}  // namespace tg::simtool
