#include "tools/score_table.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <stdlib.h>

#include "storage/atomic_file.h"
#include "storage/file_read.h"
#include "storage/high_scores.h"

namespace tg::simtool {

namespace {

// More than any table the game reads; a larger file is copied cut off, and
// the game's reader still finds it too large.
constexpr std::size_t MaxCopiedBytes = 1024 * 1024 + 1;

// A private folder under the system's temporary folder, removed with all it
// holds when the score has been entered.
class TemporaryFolder {
public:
    explicit TemporaryFolder(std::ostream& err) {
        std::string pattern = (Base() / "tikhograd-sim-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            err << "tikhograd-sim: cannot create a temporary folder for the high-score table in \""
                << pattern.substr(0, pattern.rfind('/')) << "\": " << std::strerror(errno) << '\n';
            return;
        }
        path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;  // nothing of the player's is in there
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // The user's runtime folder is held in memory on most desktops, so the
    // table's flush to disk costs nothing there; else TMPDIR or /tmp.
    static std::filesystem::path Base() {
        std::error_code code;
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime != nullptr && *runtime == '/' && std::filesystem::is_directory(runtime, code)) return runtime;
        std::filesystem::path temp = std::filesystem::temp_directory_path(code);
        return code ? std::filesystem::path("/tmp") : temp;
    }

    bool Made() const { return !path_.empty(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

bool EnterScoreIntoTable(const std::optional<std::string>& table, std::int32_t score, std::string_view cityName,
                         RandomSource& rng, GameHost& host, std::ostream& err) {
    TemporaryFolder folder(err);
    if (!folder.Made()) return false;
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
