// The journal as bytes on disk: a writer that appends one flushed gzip piece
// per line, and a bounded reader that gives back the lines (see
// journal_format.h for what they hold).
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/atomic_file.h"
#include "storage/file_lock.h"
#include "storage/outcome.h"
#include "storage/journal_format.h"

namespace tg::journal {

// Appends lines to a journal file. The file is made whole (atomically) at
// Create, then appended to; every line reaches the file before Append
// returns. The whole journal is also kept in memory (a game is under 200 KB),
// so a write that fails (a full disk) costs nothing for good: the torn piece
// is cut back off the file, and the next write puts the whole journal back
// in place atomically. Copies of the journal so far, finished with one more
// line, are what goes beside a save.
//
// While a writer has a file, it holds the lock beside it ("<file>.lock"), so
// that no second program writes a journal of the same name meanwhile.
class JournalWriter {
public:
    JournalWriter();
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // Replaces `path` with `earlier` (a finished journal this one goes on
    // from, or nothing) followed by `firstLine`, and keeps it open. Busy when
    // another program holds the journal of that name; then nothing changes.
    Outcome Create(const std::filesystem::path& path, std::string_view earlier, std::string_view firstLine);
    Outcome Append(std::string_view line);
    // The journal as it stands plus `lastLine` (none when empty), finished:
    // a journal of its own.
    std::string FinishedCopy(std::string_view lastLine) const;
    // Appends `lastLine` (none when empty) and finishes the stream; nothing
    // can be appended after. The file is let go, the bytes kept.
    Outcome Finish(std::string_view lastLine);
    // Brings the file up to the journal (when a write had failed) and waits
    // until it is on the disk.
    Outcome SyncToDisk();
    // Holds `bytes` (a whole journal, or nothing) in memory only: no file is
    // written and nothing can be appended. A finished game loaded to be looked
    // at draws its chronicle from them.
    void Hold(std::string_view bytes);

    // Started and not finished: lines can still be appended.
    bool IsOpen() const { return stream_ != nullptr; }
    // Finish went through: the bytes are a whole journal.
    bool IsFinished() const { return finished_; }
    // The file holds every byte of the journal.
    bool FileUpToDate() const { return !path_.empty() && !stale_; }
    const std::filesystem::path& Path() const { return path_; }
    // Every byte of the journal, whether or not the file has it all yet.
    const std::string& Bytes() const { return bytes_; }

private:
    struct Stream;
    std::string Compress(std::string_view text, bool finish);
    Outcome Write(std::string_view bytes);
    Outcome PutWholeInPlace(Flush flush);
    void CloseFile();
    void Close();

    std::unique_ptr<Stream> stream_;
    std::filesystem::path path_;
    std::string bytes_;
    FileLock lock_;
    int fd_ = -1;
    bool stale_ = false;  // the file lacks some of bytes_ (a write failed)
    bool finished_ = false;
};

// The journal beside a saved game: "X.tgr" → "X.tgj" in the same folder.
std::filesystem::path JournalBeside(const std::filesystem::path& savePath);

struct JournalText {
    // Done; why the file could not be read (nothing was); or why the bytes
    // stop being a journal, in words, at the Line after the last whole one:
    // TooLarge (the file, or the text it inflates to, is over its cap),
    // Damaged (the compressed data), TooManyLines, CutLine (the last line
    // has no end). The lines before the fault are kept.
    tg::Outcome Outcome;
    std::vector<std::string> Lines;  // each whole line, without its newline
    bool Finished = false;           // the last gzip member ends as it should
};

// Inflates journal bytes held in memory (every gzip member in turn),
// stopping at the caps of journal_format.h.
JournalText InflateJournal(std::string_view bytes);

// Reads and inflates a journal file (a regular file of at most MaxFileBytes).
JournalText ReadJournalFile(const std::filesystem::path& path);

struct Journal {
    std::vector<Line> Lines;
    bool Finished = false;
    // Done, or the first fault at its Line (1-based): a line that is not a
    // journal line or a first line that is not a start line (BadLine, its
    // Text "line N: ..."), no line at all (Damaged), or the text's own.
    tg::Outcome Outcome;
};

// Parses the lines; stops at the first that fails.
Journal ParseJournal(const JournalText& text);

}  // namespace tg::journal
