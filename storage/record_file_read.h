// Reads a record-submission file back, as a records table must before it
// believes a single figure: every check the writer's format allows, line by
// line in the file's order (then the check lines against their values), so
// that the first fault names its line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/city_state.h"
#include "storage/outcome.h"

namespace tg {

// Far above the largest file the game writes (about 1.4 KB: the banner,
// an 18-letter name and 35 numbers).
inline constexpr std::size_t MaxRecordFileBytes = 4096;

enum class RecordFileFault {
    None,
    TooLarge,      // more than MaxRecordFileBytes
    LineEnd,       // the line ends in a bare LF, holds a lone CR, or has no end
    MissingLines,  // the file ends before line 54 (Line: the first missing one)
    ExtraLines,    // something follows line 54 (Line: 55)
    NotCp1251,     // a byte the code page has no character for
    Banner,        // lines 1..17 are not the game's (line 9: the site address)
    CityName,      // line 18 is no name the game allows
    Number,        // not a number as the game writes it (decimal, no leading zeros, plus or blanks)
    Range,         // a number outside its field's range
    Key,           // the key on line 36 lies outside 11..35
    Check,         // a value does not agree with its check line (Line: the value's line)
    Stage,         // the last check line agrees with no stage 0..3 (Line: 54)
};

struct RecordFileValues {
    std::string CityName;  // UTF-8
    std::int32_t Score = 0;
    TTally Tally;
    TChronicle Chronicle;
    std::uint8_t Stage = 0;
    std::int32_t Key = 0;
    std::string SiteAddress;  // as line 9 gives it
};

struct RecordFileRead {
    // None; TooLarge (Line 0); or Damaged at the Line of the first fault, with
    // the words for a log ("line 23: the value does not agree with its check
    // line").
    tg::Outcome Outcome;
    RecordFileFault Fault = RecordFileFault::None;  // which check failed: it chooses the hall's reason
    RecordFileValues Values;  // when there is no fault
    explicit operator bool() const { return Outcome.Kind == tg::Fault::None; }
};

// The file's bytes as a player sends them.
RecordFileRead ReadRecordFile(std::string_view bytes);

}  // namespace tg
