// The record-submission file's text: its name and its 54 lines, with a
// check line for each value so that the site can tell it was not edited.
// Its reader checks a file against this same text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sim/city_state.h"
#include "sim/random.h"

namespace tg {

// The records web site (a build setting).
std::string_view RecordsSiteAddress();

// City name + score + ".txt", each character of the name that cannot stand
// in a file name (\ / : * ? " < > |, control characters) replaced by '_'.
std::string RecordFileName(std::string_view cityName, std::int32_t score);

// The finished game's journal beside its record file: the same name with
// ".tgj" (a records table checks the one against the other).
std::string RecordJournalFileName(std::string_view cityName, std::int32_t score);

// The 54 lines, with the key drawn from the generator as it comes (no
// reseed).
std::string BuildRecordFile(const TChronicle& chronicle, const TTally& tally, std::string_view cityName,
                            std::int32_t score, std::uint8_t stage, RandomSource& rng);

}  // namespace tg
