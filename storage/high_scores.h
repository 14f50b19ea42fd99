// The seven-place high-score table "Top7.top". Every text is stored twice
// under two scrambles, every score twice under two factors, and the sum of
// the scores twice, so that hand editing shows.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "sim/game_host.h"
#include "sim/random.h"
#include "storage/atomic_file.h"
#include "storage/damaged_copy.h"
#include "storage/file_read.h"
#include "storage/high_scores_format.h"

namespace tg {

struct HighScoreRow {
    std::string Name;  // UTF-8, at most 18 characters
    std::string Mail;  // the e-mail column, the same
    std::int32_t Score = 0;
    bool operator==(const HighScoreRow&) const = default;
};

// Row 0 is the best; an empty row has empty texts and score 0.
using HighScoreTable = std::array<HighScoreRow, high_scores::Rows>;

// Reads a table held in memory: Done or Damaged. The table is emptied first
// and then takes every row read, so a damaged file leaves in it what could
// be read.
Outcome DecodeHighScores(std::string_view file, HighScoreTable& table);

// The bytes of a file for the table, with the generator's draws as they come
// (no reseed). Texts are cut to 18 characters.
std::string EncodeHighScores(const HighScoreTable& table, RandomSource& rng);

// Where a table lies and how the boxes name it: the game's own is
// "Top7.top" in its folder; the simulator's is any file it is given.
struct HighScoreFile {
    std::filesystem::path Path;
    std::string Shown;
    LocalTimeSource Now = SystemLocalTime;  // names the copy of a damaged table
};
HighScoreFile GameHighScoreFile(const std::filesystem::path& folder);

// Reseeds and replaces the table file `path` whole, or leaves the old one.
// Only the end of a game below rewrites a table, under its lock.
Outcome WriteHighScores(const HighScoreTable& table, RandomSource& rng, const std::filesystem::path& path);

// Enters a score: at the first row whose score is strictly smaller, moving
// the rows below it down and dropping the last. Returns that row (0-based),
// or nothing when the score earns no place.
std::optional<std::size_t> InsertScore(HighScoreTable& table, std::int32_t score, std::string_view cityName);

// The box texts, naming the table as `table` does: one that cannot be read
// (on the records screen, and at the end of a game, where the score is then
// not entered), one that is damaged (on the records screen), and a failed
// rewrite at the end of a game.
std::string UnreadableTableMessage(const Outcome& problem, std::string_view table);
std::string UnreadableTableAtGameEndMessage(const Outcome& problem, std::string_view table);
std::string DamagedTableMessage(std::string_view table);
std::string TableWriteFailedMessage(const Outcome& write, std::string_view table);

// At the end of a game: the lock could not be taken; a damaged table was
// kept as `copy` (and `restarted` when the new table was written); a
// damaged table could not be kept; a damaged table the score did not change.
std::string TableLockFailedMessage(const Outcome& lock, std::string_view table);
std::string DamagedTableKeptMessage(std::string_view table, std::string_view copy, bool restarted);
std::string DamagedTableNotKeptMessage(const Outcome& copy, std::string_view table);
std::string DamagedTableLeftMessage(std::string_view table);

// The records screen: reads the table. A file that fails its checks (short
// counts as failing) is Damaged and gets the error box, and the table holds
// what could be read. A file that is there but cannot be read gets an error
// box that says why, and the table is empty. A missing file is an empty
// table, no box. The box shown is the outcome's Message. No lock is taken:
// a table is only ever replaced whole.
Outcome ReadHighScoresForRecords(HighScoreTable& table, GameHost& host, const HighScoreFile& file);

// The end of a game, one program at a time: under the lock beside the table
// (its file name and ".lock"), held from the read to the rename, so that two
// games ending at once both keep their scores. Reads the table as above; a
// damaged one is cleared; then enters the score and, when it took a place,
// rewrites the file, a damaged one only after it was kept beside itself.
// Every failure is told in an error box. Without the lock, or when the table
// cannot be read or a damaged one cannot be kept, the file is left as it is
// and the score is not entered: a passing fault (no access, an I/O error)
// must not cost the player seven rows.
struct GameEndTable {
    Outcome Lock;                  // nothing below was done without it
    Outcome Read;                  // only when the lock was taken
    std::optional<Outcome> Kept;   // only when a damaged table was to be replaced
    std::optional<std::size_t> Row;    // where the score went
    std::optional<Outcome> Write;  // only when the file was rewritten
    // The table is not as the game meant to leave it (told in a box).
    bool Failed() const {
        return !Lock || Read.Unreadable() || (Kept && !*Kept) || (Write && !*Write);
    }
};
GameEndTable EnterScoreAtGameEnd(HighScoreTable& table, std::int32_t score, std::string_view cityName,
                                 RandomSource& rng, GameHost& host, const HighScoreFile& file);

}  // namespace tg
