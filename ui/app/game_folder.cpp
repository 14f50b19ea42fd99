#include "ui/app/game_folder.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

#include "storage/atomic_file.h"
#include "ui/app/reason_text.h"
#include "ui/app/shipped_manifest.h"

#ifndef TG_SHIPPED_RELATIVE
#error "TG_SHIPPED_RELATIVE: the path from the installed program to its shipped files, set by the build"
#endif

namespace tg::ui {

namespace fs = std::filesystem;

namespace {

// What the player makes of the game: copied once as a start, then theirs.
bool IsPlayersFile(const fs::path& name) {
    return name == "Option.txt" || name == "Top7.top" || name.extension() == ".tgr";
}

bool IsList(const fs::path& name) { return name == CurrentManifestName || name == EarlierManifestName; }

// The game reads, writes and lists its folder; a folder it cannot search is
// told now, not met as a failure in the middle of a game.
std::string FolderProblem(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return "Не удалось создать папку игры " + folder.string() + ": " + ReasonText(ec);
    if (!fs::is_directory(fs::status(folder, ec)) || ec)
        return "Не удалось создать папку игры " + folder.string() + ": " + (ec ? ReasonText(ec) : "это не папка");
    if (::access(folder.c_str(), R_OK | W_OK | X_OK) != 0)
        return "Нет доступа к папке игры " + folder.string() + ": " + ReasonText({errno, std::generic_category()});
    return {};
}

struct Known {
    ShippedChecksums Current;  // this version's, as the build listed them
    ShippedChecksums Earlier;  // every version shipped before this one
    ShippedChecksums Record;   // what the game put into this folder
};

enum class Step { Copy, Refresh, Keep, Same, Fail };

// Most starts find every copy as shipped: a comparison of the bytes tells it,
// and only a copy that differs is hashed.
Step Decide(const fs::path& name, const fs::path& target, const std::string& shipped, const Known& known,
            std::error_code& ec) {
    const fs::file_status status = fs::symlink_status(target, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) return Step::Fail;
    ec.clear();
    if (!fs::exists(status)) return Step::Copy;
    if (IsPlayersFile(name) || !fs::is_regular_file(status)) return Step::Keep;
    const std::optional<std::string> copy = ReadShippedFile(target);
    if (!copy) return Step::Keep;  // nothing the game can read is something it shipped
    if (*copy == shipped) return Step::Same;
    // No file the game ships is empty: an empty copy is one a power cut
    // caught before the system had written it (the copies are not waited for).
    if (copy->empty()) return Step::Refresh;
    const std::string sum = Checksum(*copy);
    for (const ShippedChecksums* list : {&known.Earlier, &known.Record}) {
        const auto found = list->find(name.generic_string());
        if (found != list->end() && found->second.count(sum)) return Step::Refresh;
    }
    return Step::Keep;
}

// Written whole or not at all, so an interrupted refresh leaves the old file.
// The disk is waited for once, after all the copies (see PrepareGameFolder).
std::error_code Put(const std::string& bytes, const fs::path& target) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) return ec;
    return WriteFileAtomically(target, bytes, Flush::ToSystem).Error;
}

std::string CurrentChecksum(const fs::path& name, const std::string& bytes, const Known& known) {
    const auto listed = known.Current.find(name.generic_string());
    if (listed != known.Current.end() && listed->second.size() == 1) return *listed->second.begin();
    return Checksum(bytes);
}

void Bring(const fs::path& shipped, const fs::path& source, const Known& known, FolderSetup& setup,
           ShippedChecksums& record, std::vector<std::string>& failed) {
    const fs::path name = source.lexically_relative(shipped);
    const fs::path target = setup.Folder / name;
    const std::optional<std::string> bytes = ReadShippedFile(source);
    if (!bytes) {
        failed.push_back(name.string() + " (не удалось прочитать поставляемый файл)");
        return;
    }
    std::error_code ec;
    const Step step = Decide(name, target, *bytes, known, ec);
    if (step == Step::Keep) {
        if (!IsPlayersFile(name)) setup.Kept.push_back(name.string());
        return;
    }
    if (step == Step::Copy || step == Step::Refresh) ec = Put(*bytes, target);
    if (step == Step::Fail || ec) {
        failed.push_back(name.string() + " (" + ReasonText(ec) + ")");
        return;
    }
    if (step == Step::Copy) setup.Copied.push_back(name.string());
    if (step == Step::Refresh) setup.Refreshed.push_back(name.string());
    if (!IsPlayersFile(name)) record[name.generic_string()] = {CurrentChecksum(name, *bytes, known)};
}

}  // namespace

fs::path DefaultGameFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') return fs::path(data) / "tikhograd";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/tikhograd";
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && *user->pw_dir == '/')
        return fs::path(user->pw_dir) / ".local/share/tikhograd";
    return {};
}

FolderHold HoldGameFolder(const fs::path& folder) {
    FolderHold hold;
    const Outcome taken = hold.Lock.Take(folder / FolderLockName, FileLock::Wait::NotAtAll);
    hold.Busy = taken.Kind == Fault::Busy;
    if (!taken && !hold.Busy)
        hold.Problem = "Не удалось занять папку игры " + folder.string() + " (файл " + FolderLockName + ": " +
                       FileProblemReason(taken) +
                       "). Игра запущена, но не заметит второй Тихоград, запущенный в этой же папке: не запускайте "
                       "два сразу, иначе они испортят друг другу сохранения, рекорды и журнал.";
    return hold;
}

FolderSetup PrepareGameFolder(const fs::path& shipped, const fs::path& folder) {
    FolderSetup setup;
    setup.Folder = folder;
    setup.Problem = FolderProblem(folder);
    if (!setup.Problem.empty()) return setup;
    setup.Usable = true;
    // Before anything is written: a second game must not clear, copy or
    // refresh files under the one that plays there.
    FolderHold hold = HoldGameFolder(folder);
    setup.Busy = hold.Busy;
    if (setup.Busy) return setup;
    setup.Lock = std::move(hold.Lock);
    // Temporary files of writes that were cut short (a killed save) go
    // before anything new is written.
    RemoveStaleTemporaryFiles(folder);

    Known known;
    known.Current = ReadChecksums(shipped / CurrentManifestName).value_or(ShippedChecksums{});
    known.Earlier = ReadChecksums(shipped / EarlierManifestName).value_or(ShippedChecksums{});
    known.Record = ReadChecksums(folder / CopiesRecordName).value_or(ShippedChecksums{});
    ShippedChecksums record = known.Record;
    std::vector<std::string> failed;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(shipped, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type;
        if (!it->is_regular_file(type) || type || IsList(it->path().lexically_relative(shipped))) continue;
        Bring(shipped, it->path(), known, setup, record, failed);
    }
    // One wait for the disk for all the copies instead of one for each: a
    // fresh folder gets two dozen files.
    if (!setup.Copied.empty() || !setup.Refreshed.empty()) SyncFileSystemOf(folder);
    if (record != known.Record) {
        if (const Outcome written = WriteFileAtomically(folder / CopiesRecordName, FormatChecksums(record));
            !written)
            failed.push_back(std::string(CopiesRecordName) + " (" + ReasonText(written.Error) + ")");
    }
    setup.Problem = hold.Problem;
    if (!failed.empty()) {
        setup.Problem += (setup.Problem.empty() ? "" : "\n") + std::string("Не удалось записать в папку игры ") +
                         folder.string() + " файлы, поставляемые с игрой:";
        for (const std::string& f : failed) setup.Problem += "\n" + f;
    }
    return setup;
}

fs::path FindShippedFiles(const fs::path& executable) {
    const fs::path bin = executable.parent_path();
    const fs::path installed = (bin / TG_SHIPPED_RELATIVE).lexically_normal();
    const fs::path buildTree = (bin / ".." / "share" / "tikhograd").lexically_normal();
    std::error_code ec;
    if (!fs::exists(installed / CurrentManifestName, ec) && fs::exists(buildTree / CurrentManifestName, ec))
        return buildTree;
    return installed;
}

std::string ShippedFilesProblem(const fs::path& shipped) {
    const std::string lead = "Не найдены файлы, поставляемые с игрой (подсказки, музыка, руководство, настройки)";
    const std::string after = ". Игра запущена без них; переустановите её.";
    const std::optional<ShippedChecksums> listed = ReadChecksums(shipped / CurrentManifestName);
    if (!listed || listed->empty())
        return lead + ": нет их списка " + (shipped / CurrentManifestName).string() + after;
    std::string missing;
    for (const auto& [name, sums] : *listed) {
        std::error_code ec;
        if (fs::is_regular_file(fs::status(shipped / name, ec)) && !ec) continue;
        missing += (missing.empty() ? "" : ", ") + name;
    }
    if (missing.empty()) return {};
    return lead + " в папке " + shipped.string() + ": " + missing + after;
}

}  // namespace tg::ui
