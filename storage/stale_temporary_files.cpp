// Clearing away the temporary files of writes that were killed halfway.
#include <cerrno>
#include <climits>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "storage/atomic_file.h"

namespace tg {
namespace {

constexpr std::string_view Marker = ".tmp";

// Decimal digits without a leading zero (a lone "0" only when allowed),
// within `limit`.
std::optional<unsigned long> Number(std::string_view digits, unsigned long limit, bool zeroAllowed) {
    // Ten digits are enough for both limits used below (UINT_MAX is 4294967295) and keep the sum
    // at 9999999999 or less, so a 64-bit value cannot overflow before the limit is checked.
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    if (digits[0] == '0' && (digits.size() > 1 || !zeroAllowed)) return std::nullopt;
    unsigned long value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (value > limit) return std::nullopt;
    return value;
}

bool ProcessIsGone(pid_t pid) {
    if (pid == ::getpid()) return false;
    // Signal 0 delivers nothing and only asks whether the process exists. EPERM means that it
    // lives under another user, so ESRCH alone lets the check go on to /proc, which must lack the
    // process as well.
    if (::kill(pid, 0) == 0 || errno != ESRCH) return false;  // alive, or not ours to judge
    struct stat info {};
    const std::string proc = "/proc/" + std::to_string(pid);
    return ::lstat(proc.c_str(), &info) != 0 && errno == ENOENT;
}

}  // namespace

// Reads the name from its end: the last dash, then the last marker before it. "a.tgr.tmp1234-0"
// gives 1234; ".tmp1234-0" gives nothing, as no name stands before the marker, and so does
// "a.tmp0-1", as 0 is no owner.
std::optional<pid_t> TemporaryFileOwner(std::string_view fileName) {
    const std::size_t dash = fileName.rfind('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::size_t marker = fileName.rfind(Marker, dash);
    if (marker == std::string_view::npos || marker == 0) return std::nullopt;
    const std::size_t pidAt = marker + Marker.size();
    if (!Number(fileName.substr(dash + 1), UINT_MAX, true)) return std::nullopt;
    const auto pid = Number(fileName.substr(pidAt, dash - pidAt), INT_MAX, false);
    if (!pid) return std::nullopt;
    return static_cast<pid_t>(*pid);
}

std::size_t RemoveStaleTemporaryFiles(const std::filesystem::path& folder) {
    std::size_t removed = 0;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) return 0;
    // An error while advancing turns the iterator into the end iterator, so the loop stops and the
    // count so far is returned.
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::filesystem::path path = it->path();
        const std::optional<pid_t> owner = TemporaryFileOwner(path.filename().string());
        if (!owner) continue;
        struct stat info {};
        // lstat looks at the entry itself, so a symbolic link is skipped even when it points to a
        // regular file.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (!ProcessIsGone(*owner)) continue;
        // unlink never removes a folder, nor what a link points to.
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace tg
