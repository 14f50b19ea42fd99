// The record-submission file: a text file named after the city and the
// score, to be sent to the online records table, with a check line for each
// value so that the site can tell it was not edited.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "sim/city_state.h"
#include "sim/random.h"
#include "storage/atomic_file.h"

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
