// The record-submission file written beside the game at its end: a text
// file named after the city and the score (record_file_text.h), to be sent
// to the online records table.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "sim/city_state.h"
#include "sim/random.h"
#include "storage/atomic_file.h"
#include "storage/record_file_text.h"

namespace tg {

// A record file written, or why not; and another game's record that stood
// under its name, kept first (see kept_record.h).
struct RecordFileOutcome : Outcome {
    std::filesystem::path KeptRecord;   // "X.1.txt"; empty when none was kept
    std::filesystem::path KeptJournal;  // "X.1.tgj"; empty when that record had no journal beside it
};

// Reseeds and replaces the file in `folder` whole, or leaves the old one. A
// file there that holds another game is kept first, with its journal; the
// new game's journal (".tgj") is then the caller's to write.
RecordFileOutcome SaveFileOfServer(const TChronicle& chronicle, const TTally& tally, std::string_view cityName,
                                   std::int32_t score, std::uint8_t stage, RandomSource& rng,
                                   const std::filesystem::path& folder);

// The victory window's two messages: the incidents of the game, and the
// notice that the file has been made (shown before it is written).
std::string IncidentsMessage(const TTally& tally);
// `kept`, when not empty, is KeptRecordSentence's.
std::string RecordFileReadyMessage(std::string_view recordFileName, std::string_view kept = {});
// The sentence that names where another game's record and its journal were
// kept; empty when none was.
std::string KeptRecordSentence(const RecordFileOutcome& outcome);

}  // namespace tg
