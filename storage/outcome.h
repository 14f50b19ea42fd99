// Whether something worked, and if not, why: the one answer the files, the
// journal, its replay and the hall give, as one result code and one message.
// A kind to branch on, where in the text or the game it applies, and the
// words for people.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace tg {

enum class Fault : std::uint8_t {
    None,  // done: read (up to the reader's cap), written whole, replayed, accepted
    // A file.
    Missing,      // no such file to read
    NotRegular,   // a folder, a pipe or a device where a file should be
    OpenFailed,   // there, but it could not be opened
    ReadFailed,   // opened, then reading it failed
    WriteFailed,  // not written; a file of that name is as it was
    Busy,         // another program holds it (its lock is taken); a hall busy for now
    // What a file or a message holds.
    Damaged,       // read whole, but it fails the format's checks
    TooLarge,      // over the cap its reader allows
    TooManyLines,  // more lines than the format can have
    CutLine,       // the last line has no end
    BadLine,       // a line (Line) that is not a line of the format
    // A replay of a journal.
    Differs,          // a line that differs from the game, or was not reached
    PastTheEnd,       // a line that plays on a game that was over
    BrokenChain,      // a month's generator does not start where the month before left it
    ImplausibleSeed,  // a reseed that no clock gives
    Stopped,          // its caller stopped it before its end
    // The hall of fame.
    Refused,      // the hall, or its check, said no: Text says why
    Unreachable,  // no answer in the hall's own words
    BadAddress,   // not an address of a hall
    StartFailed,  // the hall's server cannot start (its database, its port, its files): Text says why
    // A command line.
    BadArgument,  // an option or a value the program does not take: Text names it
};

struct Outcome {
    Fault Kind = Fault::None;
    std::filesystem::path Path;  // the file; empty for bytes held in memory
    // The system's error, where there was one: errno, with EISDIR for a
    // folder and ENOENT or ENOTDIR for a missing file.
    std::error_code Error;
    std::size_t Line = 0;    // the line of a text where it applies (1-based); 0: none
    std::int64_t Month = 0;  // the month step where it applies (1-based); 0: none
    // The words for people: the box the player was shown, the hall's answer,
    // or the line a command prints; empty when there are none.
    std::string Text;

    explicit operator bool() const { return Kind == Fault::None; }
    // There, but not read at all: a reason to tell, never "damaged".
    bool Unreadable() const {
        return Kind == Fault::NotRegular || Kind == Fault::OpenFailed || Kind == Fault::ReadFailed;
    }
    // Not read, whether there or not.
    bool NotRead() const { return Kind == Fault::Missing || Unreadable(); }
};

// A failure of `kind` with its words.
inline Outcome Failure(Fault kind, std::string text) {
    Outcome outcome;
    outcome.Kind = kind;
    outcome.Text = std::move(text);
    return outcome;
}

// A value, or the outcome that says why there is none.
template <class T>
class Result {
public:
    // Not explicit: a function returns its value or its failure as it is.
    Result(T value) : value_(std::move(value)) {}
    Result(Outcome failure) : failure_(std::move(failure)) {}

    explicit operator bool() const { return value_.has_value(); }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    // Why there is no value; an outcome of Fault::None when there is one.
    const Outcome& Problem() const { return failure_; }

private:
    std::optional<T> value_;
    Outcome failure_;
};

// An outcome of `kind` for `path` with the errno `errorNumber` (0: none).
Outcome FileProblem(Fault kind, const std::filesystem::path& path, int errorNumber);

// The reason in Russian words, for the player's message box:
// "нет такого файла", "нет доступа", "это не обычный файл", ...; empty when
// the file was read or written, or when it is only damaged.
std::string FileProblemReason(const Outcome& outcome);

// The same for an errno ("нет места на диске", ...).
std::string SystemErrorReason(int errorNumber);

}  // namespace tg
