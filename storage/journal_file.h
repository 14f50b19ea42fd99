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

#include "storage/file_outcome.h"
#include "storage/journal_format.h"

namespace tg::journal {

// Appends lines to a journal file. The file is made whole (atomically) at
// Create, then only ever appended to; every line reaches the file before
// Append returns. Copies of the journal so far, finished with one more line,
// are what goes beside a save.
class JournalWriter {
public:
    JournalWriter();
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // Replaces `path` with `earlier` (a finished journal this one goes on
    // from, or nothing) followed by `firstLine`, and keeps it open.
    FileOutcome Create(const std::filesystem::path& path, std::string_view earlier, std::string_view firstLine);
    FileOutcome Append(std::string_view line);
    // The journal as it stands plus `lastLine` (none when empty), finished:
    // a journal of its own.
    std::string FinishedCopy(std::string_view lastLine) const;
    // Appends `lastLine` (none when empty) and finishes the file; nothing can
    // be appended after.
    FileOutcome Finish(std::string_view lastLine);

    bool IsOpen() const { return fd_ >= 0; }
    // Finish went through: the bytes are a whole journal.
    bool IsFinished() const { return finished_; }
    const std::filesystem::path& Path() const { return path_; }
    // Every byte of the file (a whole game is about 150 KB).
    const std::string& Bytes() const { return bytes_; }

private:
    struct Stream;
    std::string Compress(std::string_view text, bool finish);
    FileOutcome Write(std::string_view bytes);
    void Close();

    std::unique_ptr<Stream> stream_;
    std::filesystem::path path_;
    std::string bytes_;
    int fd_ = -1;
    bool finished_ = false;
};

// Why bytes stop being a journal.
enum class TextFault {
    None,
    TooLarge,      // the file, or the text it inflates to, is over its cap
    Damaged,       // the compressed data is damaged
    TooManyLines,  // more lines than a journal can have
    CutLine,       // the last line has no end
};

struct JournalText {
    FileOutcome Outcome;          // Done, or why the file could not be read
    std::vector<std::string> Lines;  // each whole line, without its newline
    bool Finished = false;        // the last gzip member ends as it should
    // Why the bytes stop being a journal, and the same in words; empty when
    // every byte read as one. The lines before the fault are kept.
    TextFault Kind = TextFault::None;
    std::string Fault;
};

// Inflates journal bytes held in memory (every gzip member in turn),
// stopping at the caps of journal_format.h.
JournalText InflateJournal(std::string_view bytes);

// Reads and inflates a journal file (a regular file of at most MaxFileBytes).
JournalText ReadJournalFile(const std::filesystem::path& path);

struct Journal {
    std::vector<Line> Lines;
    bool Finished = false;
    // The first fault: the text's, or a line that is not a journal line
    // ("line N: ..."), or a first line that is not a start line.
    std::string Fault;
    std::size_t FaultLine = 0;  // 1-based; 0 when there is none
};

// Parses the lines; stops at the first that fails.
Journal ParseJournal(const JournalText& text);

}  // namespace tg::journal
