// The city state as JSON, every field under its own name, appended to the
// line being built.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

#include "sim/city_state.h"
#include "storage/outcome.h"

namespace tg {

// The whole state as one object: the fields in declaration order, arrays
// from their first cell, "History" as 10 arrays of 12, "Enterprises" as a
// list of objects.
void AppendStateJson(std::string& out, const TSity& city);

// The two parts of the state that the score is made of, as the same objects.
void AppendTallyJson(std::string& out, const TTally& tally);
void AppendChronicleJson(std::string& out, const TChronicle& chronicle);

// Reads back what AppendStateJson wrote. Every field must be there with its
// own type and range, arrays with their exact lengths, at most MaxEnterprises
// enterprises and a city name the name rule accepts; anything else is
// Damaged with a reason naming the field (English). `city` may then be
// partly filled.
Outcome ReadStateJson(const nlohmann::json& object, TSity& city);

}  // namespace tg
