#include "storage/kept_record.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "storage/file_read.h"
#include "storage/journal_format.h"

namespace tg {
namespace {

// Far more games of one city and score than a player finishes.
constexpr unsigned MaxCopies = 10000;

// A file or a link of that name (not a folder: a write there fails and says so).
bool FileThere(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    return S_ISREG(st.st_mode) || S_ISLNK(st.st_mode);
}

bool NameTaken(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// 0, or the errno of the move; EEXIST when `to` is taken. Never replaces `to`.
int MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without that kind of rename: a second name, then the first goes.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return error;
    }
    return 0;
}

bool HoldsGame(const std::filesystem::path& record, const RecordFileValues& game) {
    const FileBytes bytes = ReadFileHead(record, MaxRecordFileBytes + 1);
    if (!bytes.Outcome || bytes.Capped) return false;
    const RecordFileRead read = ReadRecordFile(bytes.Bytes);
    return read && SameGame(read.Values, game);
}

KeptRecord Failed(const std::filesystem::path& path, int error) {
    KeptRecord kept;
    kept.Outcome = FileProblem(Fault::WriteFailed, path, error);
    return kept;
}

}  // namespace

bool SameGame(const RecordFileValues& a, const RecordFileValues& b) {
    return a.CityName == b.CityName && a.Score == b.Score && a.Tally == b.Tally && a.Chronicle == b.Chronicle &&
           a.Stage == b.Stage;
}

std::filesystem::path NumberedCopyName(const std::filesystem::path& file, unsigned n) {
    std::filesystem::path copy = file;
    copy.replace_extension("." + std::to_string(n) + file.extension().string());
    return copy;
}

KeptRecord KeepRecordOfAnotherGame(const std::filesystem::path& record, const RecordFileValues& game) {
    if (!FileThere(record) || HoldsGame(record, game)) return {};
    std::filesystem::path journal = record;
    journal.replace_extension(journal::Extension);
    const bool withJournal = FileThere(journal);
    for (unsigned n = 1; n <= MaxCopies; ++n) {
        const std::filesystem::path recordCopy = NumberedCopyName(record, n);
        const std::filesystem::path journalCopy = NumberedCopyName(journal, n);
        if (NameTaken(recordCopy) || NameTaken(journalCopy)) continue;
        if (const int error = MoveWithoutReplacing(record, recordCopy); error == EEXIST) continue;
        else if (error != 0) return Failed(recordCopy, error);
        KeptRecord kept;
        kept.Record = recordCopy;
        if (!withJournal) return kept;
        const int error = MoveWithoutReplacing(journal, journalCopy);
        if (error == 0) {
            kept.Journal = journalCopy;
            return kept;
        }
        // The two go together or not at all: the record goes back to its place.
        MoveWithoutReplacing(recordCopy, record);
        if (error != EEXIST) return Failed(journalCopy, error);
    }
    return Failed(NumberedCopyName(record, MaxCopies), EEXIST);
}

}  // namespace tg
