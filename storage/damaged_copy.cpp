#include "storage/damaged_copy.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <fcntl.h>
#include <unistd.h>

namespace tg {
namespace {

// Far more copies than a player makes in one second.
constexpr unsigned MaxCopiesASecond = 1000;

// FAT and some network file systems give a file only one name.
bool NoSecondNames(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

// 0, or the errno of the attempt; EEXIST when `copy` is taken.
int KeepAs(const std::filesystem::path& file, const std::filesystem::path& copy) {
    if (::link(file.c_str(), copy.c_str()) == 0) return 0;
    if (!NoSecondNames(errno)) return errno;
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, copy.c_str(), RENAME_NOREPLACE) == 0) return 0;
    return errno;
}

// ".damaged-20250307-090502" for n = 1, ".damaged-20250307-090502-2" for n = 2.
std::string DamagedCopySuffix(const std::tm& localTime, unsigned n) {
    char stamp[32];
    const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &localTime);
    std::string suffix = ".damaged-" + std::string(stamp, length);
    if (n > 1) suffix += "-" + std::to_string(n);
    return suffix;
}

}  // namespace

std::tm SystemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return local;
}

Outcome KeepDamagedFile(const std::filesystem::path& file, const std::tm& localTime) {
    std::filesystem::path copy;
    int error = EEXIST;
    for (unsigned n = 1; n <= MaxCopiesASecond && error == EEXIST; ++n) {
        copy = file;
        copy += DamagedCopySuffix(localTime, n);
        error = KeepAs(file, copy);
    }
    if (error != 0) return FileProblem(Fault::WriteFailed, copy, error);
    Outcome kept;
    kept.Path = copy;
    return kept;
}

}  // namespace tg
