// The city state as JSON, every field under its own name, appended to the
// line being built.
#pragma once

#include <string>

#include "sim/city_state.h"

namespace tg::simtool {

// The whole state as one object: the fields in declaration order, arrays
// from their first cell, "History" as 10 arrays of 12, "Enterprises" as a
// list of objects.
void AppendStateJson(std::string& out, const TSity& city);

// The two parts of the state that the score is made of, as the same objects.
void AppendTallyJson(std::string& out, const TTally& tally);
void AppendChronicleJson(std::string& out, const TChronicle& chronicle);

}  // namespace tg::simtool
