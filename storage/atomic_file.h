// Every file the game writes goes through here: written whole into a
// temporary file beside the target, flushed to disk, then renamed over the
// old file. A failure at any point leaves the old file as it was.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "storage/outcome.h"

namespace tg {

// Where Linux allows it the bytes go into a nameless file (O_TMPFILE), which
// a crash simply drops; it gets its temporary name only just before the
// rename. Elsewhere the temporary file is named from the start.
// Done, or WriteFailed with the system's error.
//
// ToDisk waits until the file and its name are on the disk. ToSystem hands
// them to the system only: still whole or not at all after a crash of the
// program, but a power cut may lose the new file. It serves copies that are
// cheap to lose and written often (the journal beside each autosave).
enum class Flush { ToDisk, ToSystem };
Outcome WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                Flush flush = Flush::ToDisk);

// A file written whole beside its target, not yet in its place: two files
// that must stand together (a save and its journal) are both made ready
// first and then put in place one right after the other. One that is never
// put in place is removed when it goes.
class PreparedFile {
public:
    PreparedFile() = default;
    ~PreparedFile();
    PreparedFile(const PreparedFile&) = delete;
    PreparedFile& operator=(const PreparedFile&) = delete;

    // Writes `bytes` into a temporary file beside `path` (flushed as asked).
    // Done, or WriteFailed with the system's error and nothing left behind.
    Outcome Prepare(const std::filesystem::path& path, std::string_view bytes, Flush flush = Flush::ToDisk);
    // Renames it over `path`; Done, or WriteFailed with the old file as it was.
    Outcome PutInPlace();
    void Discard();

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    Flush flush_ = Flush::ToDisk;
};

// Waits until everything written to the file system that holds `folder` is
// on the disk (after several ToSystem writes that must last).
void SyncFileSystemOf(const std::filesystem::path& folder);

// Writes every byte to `fd`, again after an interruption or a short write;
// 0 or the errno of the write that failed.
int WriteAllBytes(int fd, std::string_view bytes);

// The temporary name of a write of `target` by process `pid`:
// "<target>.tmp<pid>-<n>".
std::filesystem::path TemporaryFileName(const std::filesystem::path& target, pid_t pid, unsigned n);

// The process that wrote a file of that exact pattern (a non-empty name,
// then ".tmp", the process id and a counter in decimal without leading
// zeros), or nothing for any other name.
std::optional<pid_t> TemporaryFileOwner(std::string_view fileName);

// Removes from `folder` the regular files of that pattern whose process is
// gone (no such process and no /proc entry), left by a write that was
// killed. Never touches other names, files of running processes, folders or
// symbolic links. Returns how many it removed.
std::size_t RemoveStaleTemporaryFiles(const std::filesystem::path& folder);

}  // namespace tg
