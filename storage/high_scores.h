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
FileOutcome DecodeHighScores(std::string_view file, HighScoreTable& table);

// The bytes of a file for the table, with the generator's draws as they come
// (no reseed). Texts are cut to 18 characters.
std::string EncodeHighScores(const HighScoreTable& table, RandomSource& rng);

// Reseeds and replaces "Top7.top" in `folder` whole, or leaves the old one.
FileOutcome WriteHighScores(const HighScoreTable& table, RandomSource& rng,
                            const std::filesystem::path& folder);

// Enters a score: at the first row whose score is strictly smaller, moving
// the rows below it down and dropping the last. Returns that row (0-based),
// or nothing when the score earns no place.
std::optional<std::size_t> InsertScore(HighScoreTable& table, std::int32_t score, std::string_view cityName);

// The box texts for a table that cannot be read (on the records screen, and
// at the end of a game, where the score is then not entered) and for a
// failed rewrite at the end of a game.
std::string UnreadableTableMessage(const FileOutcome& problem);
std::string UnreadableTableAtGameEndMessage(const FileOutcome& problem);
std::string TableWriteFailedMessage(const FileOutcome& write);

// The records screen: reads "Top7.top" in `folder`. A file that fails its
// checks (short counts as failing) is Damaged and gets the error box, and
// the table holds what could be read. A file that is there but cannot be
// read gets an error box that says why, and the table is empty. A missing
// file is an empty table, no box. The box shown is the outcome's Message.
FileOutcome ReadHighScoresForRecords(HighScoreTable& table, GameHost& host, const std::filesystem::path& folder);

// The end of a game: reads the table as above, but a failing one is cleared
// after the box; then enters the score and, when it took a place, rewrites
// the file; a failed rewrite is told in an error box. A table that cannot be
// read is left as it is on disk and the score is not entered: a passing
// fault (no access, an I/O error) must not cost the player seven rows.
struct GameEndTable {
    FileOutcome Read;
    std::optional<std::size_t> Row;       // where the score went
    std::optional<FileOutcome> Write;  // only when the file was rewritten
};
GameEndTable EnterScoreAtGameEnd(HighScoreTable& table, std::int32_t score, std::string_view cityName,
                                 RandomSource& rng, GameHost& host, const std::filesystem::path& folder);

}  // namespace tg
