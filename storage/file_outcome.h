// Whether a file could be read or written, and if not, why: the one answer
// every reader and writer in storage gives, from the opening of a file to
// the checks of its format.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace tg {

struct FileOutcome {
    enum class Status {
        Done,         // read (up to the reader's cap) or written whole
        Missing,      // no such file to read
        NotRegular,   // a folder, a pipe or a device where a file should be
        OpenFailed,   // there, but it could not be opened
        ReadFailed,   // opened, then reading it failed
        WriteFailed,  // not written; a file of that name is as it was
        Damaged,      // read whole, but it fails the format's checks
        Busy,         // another program holds it (its lock is taken)
    };
    Status State = Status::Done;
    std::filesystem::path Path;  // the file; empty for bytes held in memory
    // The system's error, where there was one: errno, with EISDIR for a
    // folder and ENOENT or ENOTDIR for a missing file.
    std::error_code Error;
    std::string Message;  // the box the player was shown about it; empty when none

    explicit operator bool() const { return State == Status::Done; }
    // There, but not read at all: a reason to tell, never "damaged".
    bool Unreadable() const {
        return State == Status::NotRegular || State == Status::OpenFailed || State == Status::ReadFailed;
    }
    // Not read, whether there or not.
    bool NotRead() const { return State == Status::Missing || Unreadable(); }
};

// An outcome of `state` for `path` with the errno `errorNumber` (0: none).
FileOutcome FileProblem(FileOutcome::Status state, const std::filesystem::path& path, int errorNumber);

// The reason in Russian words, for the player's message box:
// "нет такого файла", "нет доступа", "это не обычный файл", ...; empty when
// the file was read or written, or when it is only damaged.
std::string FileProblemReason(const FileOutcome& outcome);

// The same for an errno ("нет места на диске", ...).
std::string SystemErrorReason(int errorNumber);

}  // namespace tg
