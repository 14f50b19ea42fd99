// A record file of another game where a new one is about to be written (a
// second game of the same city and score): kept first, with the journal
// beside it, under the first number free for both ("Город204.txt" and
// "Город204.tgj" become "Город204.1.txt" and "Город204.1.tgj"), so that a
// record not yet sent is never lost. A file that holds the very game being
// written is left to be replaced.
#pragma once

#include <filesystem>

#include "storage/outcome.h"
#include "storage/record_file_read.h"

namespace tg {

// Whether two records are of one game: the city, the score, every figure and
// the stage (the key differs from one writing of a record to the next).
bool SameGame(const RecordFileValues& a, const RecordFileValues& b);

// "Город204.txt", 1 → "Город204.1.txt"; the same for its ".tgj".
std::filesystem::path NumberedCopyName(const std::filesystem::path& file, unsigned n);

struct KeptRecord {
    // Done, also when nothing had to be kept; WriteFailed with the system's
    // error when the file could not be moved (everything is then as it was).
    tg::Outcome Outcome;
    std::filesystem::path Record;   // where the other game's record went; empty when none was kept
    std::filesystem::path Journal;  // where its journal went; empty when it had none beside it
};

// Moves the record at `record` (a regular file or a link) and its journal
// out of the way unless it reads as the record of `game`. A file that does
// not read as a record at all counts as another game's.
KeptRecord KeepRecordOfAnotherGame(const std::filesystem::path& record, const RecordFileValues& game);

}  // namespace tg
