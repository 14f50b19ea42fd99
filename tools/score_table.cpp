#include "tools/score_table.h"

#include <filesystem>

#include "storage/atomic_file.h"
#include "storage/file_read.h"
#include "storage/high_scores.h"
#include "tools/temporary_folder.h"

namespace tg::simtool {

namespace {

// More than any table the game reads; a larger file is copied cut off, and
// the game's reader still finds it too large.
constexpr std::size_t MaxCopiedBytes = 1024 * 1024 + 1;

}  // namespace

bool EnterScoreIntoTable(const std::optional<std::string>& table, std::int32_t score, std::string_view cityName,
                         RandomSource& rng, GameHost& host, std::ostream& err) {
    TemporaryFolder folder("tikhograd-sim-");
    if (!folder.Made()) {
        err << "tikhograd-sim: the high-score table: " << folder.Problem() << '\n';
        return false;
    }
    const std::filesystem::path copy = folder.Path() / high_scores::FileName;
    if (table) {
        const FileBytes old = ReadFileHead(*table, MaxCopiedBytes);
        if (old.Outcome.Unreadable()) {
            // As at the end of a game: told, the file left as it is, no score entered.
            host.ShowMessage(BoxKind::Error, UnreadableTableAtGameEndMessage(old.Outcome));
            return true;
        }
        if (old.Outcome) {
            const FileOutcome put = WriteFileAtomically(copy, old.Bytes);
            if (!put) {
                err << "tikhograd-sim: cannot write \"" << put.Path.string() << "\": " << put.Error.message() << '\n';
                return false;
            }
        }
    }
    HighScoreTable rows;
    const GameEndTable result = EnterScoreAtGameEnd(rows, score, cityName, rng, host, folder.Path());
    if (!result.Write) return true;
    if (!*result.Write) return false;  // already told through its box
    if (!table) return true;
    const FileBytes written = ReadFileHead(copy, MaxCopiedBytes);
    FileOutcome back = written.Outcome;
    if (back) back = WriteFileAtomically(*table, written.Bytes);
    if (back) return true;
    host.ShowMessage(BoxKind::Error, TableWriteFailedMessage(back));
    return false;
}

}  // namespace tg::simtool
