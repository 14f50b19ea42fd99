#include "storage/journal_file.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <unistd.h>

#include "storage/atomic_file.h"
#include "storage/file_read.h"
#include "storage/journal_lines.h"

namespace tg::journal {

// One gzip member being written. Each line is flushed to a byte boundary
// (Z_SYNC_FLUSH), so everything written so far inflates even while the
// member is unfinished.
struct JournalWriter::Stream {
    z_stream Z{};
    bool Ready = false;
    Stream() { Ready = deflateInit2(&Z, 1, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Stream() {
        if (Ready) deflateEnd(&Z);
    }
};

namespace {

// Runs `z` over `text` with `flush` until it has taken all of it and, for
// Z_FINISH, ended the member.
void Deflate(z_stream& z, std::string_view text, int flush, std::string& out) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    char buffer[16384];
    for (;;) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        const int status = deflate(&z, flush);
        out.append(buffer, sizeof buffer - z.avail_out);
        if (status == Z_STREAM_END || status == Z_STREAM_ERROR) return;
        if (z.avail_out != 0 && z.avail_in == 0 && flush != Z_FINISH) return;
    }
}

}  // namespace

JournalWriter::JournalWriter() = default;
JournalWriter::~JournalWriter() { Close(); }

void JournalWriter::CloseFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void JournalWriter::Close() {
    CloseFile();
    lock_.Release();
    stream_.reset();
}

namespace {

// A line with its newline; nothing for an empty one (a finish alone).
std::string LineText(std::string_view text) {
    std::string line(text);
    if (!line.empty()) line += '\n';
    return line;
}

// Why bytes stop being a journal, in words.
Outcome TextFault(Fault kind) {
    switch (kind) {
        case Fault::TooLarge: return Failure(kind, "the journal is larger than a journal can be");
        case Fault::Damaged: return Failure(kind, "the journal's compressed data is damaged");
        case Fault::TooManyLines: return Failure(kind, "the journal has more lines than a journal can have");
        case Fault::CutLine: return Failure(kind, "the journal's last line is cut");
        default: return Failure(kind, {});
    }
}

}  // namespace

std::string JournalWriter::Compress(std::string_view text, bool finish) {
    std::string out;
    Deflate(stream_->Z, LineText(text), finish ? Z_FINISH : Z_SYNC_FLUSH, out);
    return out;
}

Outcome JournalWriter::Create(const std::filesystem::path& path, std::string_view earlier,
                                  std::string_view firstLine) {
    Close();
    // A folder where no lock file can be made cannot take the journal
    // either; only another program's lock stops a start here.
    if (Outcome locked = lock_.Take(LockFileOf(path), FileLock::Wait::NotAtAll);
        locked.Kind == Fault::Busy)
        return FileProblem(Fault::Busy, path, locked.Error.value());
    path_ = path;
    finished_ = false;
    stale_ = true;  // until the first write has put the file in place
    stream_ = std::make_unique<Stream>();
    if (!stream_->Ready) {
        Close();
        return FileProblem(Fault::WriteFailed, path, ENOMEM);
    }
    bytes_.assign(earlier);
    bytes_ += Compress(firstLine, false);
    // The journal grows unflushed month by month; its start is no different.
    return PutWholeInPlace(Flush::ToSystem);
}

Outcome JournalWriter::PutWholeInPlace(Flush flush) {
    CloseFile();
    Outcome written = WriteFileAtomically(path_, bytes_, flush);
    if (!written) return written;
    stale_ = false;
    if (finished_) return written;
    // Appending needs the file that was just made: a symbolic link put in
    // its place meanwhile is not followed.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) {
        stale_ = true;
        return FileProblem(Fault::WriteFailed, path_, errno);
    }
    return written;
}

Outcome JournalWriter::Write(std::string_view bytes) {
    if (path_.empty()) return FileProblem(Fault::WriteFailed, path_, EBADF);
    const auto good = static_cast<off_t>(bytes_.size());
    bytes_ += bytes;
    if (stale_ || fd_ < 0) return PutWholeInPlace(Flush::ToSystem);
    if (const int error = WriteAllBytes(fd_, bytes); error != 0) {
        // A torn piece would spoil every line after it: the file goes back
        // to what it held, and the whole journal follows once writing works.
        if (::ftruncate(fd_, good) != 0) CloseFile();
        stale_ = true;
        return FileProblem(Fault::WriteFailed, path_, error);
    }
    Outcome done;
    done.Path = path_;
    return done;
}

Outcome JournalWriter::Append(std::string_view line) {
    if (!stream_) return FileProblem(Fault::WriteFailed, path_, EBADF);
    return Write(Compress(line, false));
}

Outcome JournalWriter::SyncToDisk() {
    if (path_.empty()) return FileProblem(Fault::WriteFailed, path_, EBADF);
    if (stale_ || (fd_ < 0 && !finished_)) return PutWholeInPlace(Flush::ToDisk);
    Outcome done;
    done.Path = path_;
    // A finished journal has let go of its file: it is opened again for this.
    const int fd = fd_ >= 0 ? fd_ : ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0 && ::fdatasync(fd) != 0) error = errno;
    if (fd >= 0 && fd != fd_) ::close(fd);
    if (error == 0) return done;
    stale_ = true;
    return FileProblem(Fault::WriteFailed, path_, error);
}

void JournalWriter::Hold(std::string_view bytes) {
    Close();
    path_.clear();
    stale_ = false;
    finished_ = true;
    bytes_.assign(bytes);
}

std::string JournalWriter::FinishedCopy(std::string_view lastLine) const {
    std::string copy = bytes_;
    if (!stream_) return copy;
    z_stream z{};
    if (deflateCopy(&z, &stream_->Z) != Z_OK) return copy;
    Deflate(z, LineText(lastLine), Z_FINISH, copy);
    deflateEnd(&z);
    return copy;
}

Outcome JournalWriter::Finish(std::string_view lastLine) {
    if (!stream_) return FileProblem(Fault::WriteFailed, path_, EBADF);
    const std::string last = Compress(lastLine, true);
    stream_.reset();
    // The bytes are a whole journal now, whatever the disk says; the file
    // gets them, flushed, when it can.
    finished_ = true;
    Outcome written = Write(last);
    if (written) written = SyncToDisk();
    CloseFile();
    lock_.Release();
    return written;
}

std::string JournalNameOfSave(std::string_view saveFileName) {
    std::string name(saveFileName);
    if (name.ends_with(".tgr")) name.resize(name.size() - 4);
    return name + std::string(Extension);
}

std::filesystem::path JournalBeside(const std::filesystem::path& savePath) {
    return savePath.parent_path() / JournalNameOfSave(savePath.filename().string());
}

namespace {

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// Journals whose every gzip member is whole (every journal that was
// finished) inflate with libdeflate, several times faster than zlib's
// stream. A member still being written (a journal in play), damaged bytes
// or a text over its cap give nothing here: zlib's stream reads those and
// says what is wrong.
std::optional<std::string> InflateWholeMembers(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> d(libdeflate_alloc_decompressor());
    if (!d) return std::nullopt;
    // A journal's text is some four times its bytes.
    std::string text(std::min<std::size_t>(MaxTextBytes + 1, std::max<std::size_t>(4 * bytes.size(), 65536)), '\0');
    std::size_t filled = 0;
    for (std::size_t in = 0; in < bytes.size();) {
        std::size_t used = 0, made = 0;
        const libdeflate_result result = libdeflate_gzip_decompress_ex(
            d.get(), bytes.data() + in, bytes.size() - in, text.data() + filled, text.size() - filled, &used, &made);
        if (result == LIBDEFLATE_INSUFFICIENT_SPACE) {
            if (text.size() > MaxTextBytes) return std::nullopt;
            text.resize(std::min<std::size_t>(MaxTextBytes + 1, 2 * text.size()));
            continue;
        }
        if (result != LIBDEFLATE_SUCCESS || used == 0) return std::nullopt;
        in += used;
        filled += made;
        if (filled > MaxTextBytes) return std::nullopt;
    }
    text.resize(filled);
    return text;
}

// The text's whole lines into `result`, and why it stops being lines.
void SplitLines(const std::string& text, JournalText& result) {
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        if (result.Lines.size() == MaxLines) {
            result.Outcome = TextFault(Fault::TooManyLines);
            break;
        }
        result.Lines.emplace_back(text, start, end - start);
    }
    if (start < text.size() && result.Outcome) result.Outcome = TextFault(Fault::CutLine);
    // A fault lies where the whole lines end.
    if (!result.Outcome) result.Outcome.Line = result.Lines.size() + 1;
}

}  // namespace

JournalText InflateJournal(std::string_view bytes) {
    JournalText result;
    if (std::optional<std::string> whole = InflateWholeMembers(bytes)) {
        result.Finished = true;
        SplitLines(*whole, result);
        return result;
    }
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
        result.Outcome = Failure(Fault::ReadFailed, "out of memory");
        result.Outcome.Error = std::make_error_code(std::errc::not_enough_memory);
        result.Outcome.Line = 1;
        return result;
    }
    // Inflated straight into the text, which grows as it fills (a journal's
    // text is some four times its bytes).
    std::string text(std::min<std::size_t>(MaxTextBytes, std::max<std::size_t>(4 * bytes.size(), 65536)), '\0');
    std::size_t filled = 0;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    bool memberEnded = false;
    while (z.avail_in > 0 || !memberEnded) {
        if (filled == text.size()) {
            if (text.size() >= MaxTextBytes + 1) {
                result.Outcome = TextFault(Fault::TooLarge);
                break;
            }
            text.resize(std::min<std::size_t>(MaxTextBytes + 1, 2 * text.size()));
        }
        z.next_out = reinterpret_cast<Bytef*>(text.data() + filled);
        z.avail_out = static_cast<uInt>(text.size() - filled);
        const uInt room = z.avail_out;
        const int status = inflate(&z, Z_NO_FLUSH);
        filled += room - z.avail_out;
        if (filled > MaxTextBytes) {
            result.Outcome = TextFault(Fault::TooLarge);
            break;
        }
        if (status == Z_STREAM_END) {
            memberEnded = true;
            if (z.avail_in == 0) break;
            inflateReset(&z);  // the next member: a journal that went on from a saved one
            memberEnded = false;
            continue;
        }
        if (status == Z_BUF_ERROR || (status == Z_OK && z.avail_in == 0 && z.avail_out != 0)) break;
        if (status != Z_OK) {
            result.Outcome = TextFault(Fault::Damaged);
            break;
        }
    }
    text.resize(std::min(filled, MaxTextBytes + 1));
    inflateEnd(&z);
    result.Finished = memberEnded && result.Outcome;

    SplitLines(text, result);
    return result;
}

JournalText ReadJournalFile(const std::filesystem::path& path) {
    FileBytes file = ReadFileHead(path, MaxFileBytes);
    JournalText result;
    if (!file.Outcome) {
        result.Outcome = file.Outcome;
        return result;
    }
    if (file.Capped) {
        result.Outcome = Failure(Fault::TooLarge, "the file is larger than a journal can be");
        result.Outcome.Line = 1;
    } else {
        result = InflateJournal(file.Bytes);
    }
    result.Outcome.Path = path;
    return result;
}

namespace {

// A line's fault, named by its line.
Outcome LineFault(std::size_t n, std::string_view words) {
    Outcome fault = Failure(Fault::BadLine, "line " + std::to_string(n) + ": " + std::string(words));
    fault.Line = n;
    return fault;
}

}  // namespace

Journal ParseJournal(const JournalText& text) {
    Journal journal;
    journal.Finished = text.Finished;
    journal.Lines.reserve(text.Lines.size());
    for (std::size_t i = 0; i < text.Lines.size(); ++i) {
        // Not a start line, which holds a whole state; nor an end line, whose
        // plain fields are made in place at the cost of clearing all the
        // variant's room (as large as a start line's), a few hundred bytes.
        Line line{std::in_place_type<LoadLine>};
        if (const Outcome read = ParseLine(text.Lines[i], line); !read) {
            journal.Outcome = LineFault(i + 1, read.Text);
            return journal;
        }
        const bool isStart = std::holds_alternative<StartLine>(line);
        if (isStart != (i == 0)) {
            journal.Outcome = LineFault(i + 1, isStart ? "a second start line" : "the first line is not a start line");
            return journal;
        }
        journal.Lines.push_back(std::move(line));
    }
    if (!text.Outcome) {
        journal.Outcome = text.Outcome;
    } else if (text.Lines.empty()) {
        journal.Outcome = Failure(Fault::Damaged, "the journal is empty");
        journal.Outcome.Line = 1;
    }
    return journal;
}

}  // namespace tg::journal
