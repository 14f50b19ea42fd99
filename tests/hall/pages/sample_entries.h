// Entries and a whole game's chronicle for the pages' tests.
#pragma once

#include <string>

#include "hall/entry.h"
#include "storage/chronicle_history.h"

namespace tg::hall::test {

// The city names that must stay text on every page.
inline constexpr const char* ScriptCity = "<script>";
inline constexpr const char* QuotedCity = "Град \"Ы\" & Ко";

// An entry with every figure set, so that a missing column shows.
RankedEntry SampleEntry(std::int64_t id, std::int64_t place, const std::string& city, std::int32_t score);

// The chronicle of a finished game of a city named `<script>` (played once).
const ChronicleHistory& ScriptCityHistory();

}  // namespace tg::hall::test
