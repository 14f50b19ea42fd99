/*
 * Reads files and checksum lists under size limits, and turns lists into a map from path to sums
 * and back. FileChecksum goes through ReadShippedFile, so a file that was not read whole has no
 * checksum at all. FormatChecksums writes the form that ReadChecksums parses.
 */
#include "ui/app/shipped_manifest.h"

#include <QCryptographicHash>

#include <system_error>

#include "storage/file_read.h"

namespace tg::ui {
namespace {

namespace fs = std::filesystem;

// The largest shipped file is a picture of a few hundred kilobytes.
constexpr std::uintmax_t MaxFileBytes = 16u << 20;
// 1 MiB. ReadChecksums asks for one byte more, to tell a full list from one too long.
constexpr std::size_t MaxListBytes = 1u << 20;
constexpr std::size_t ChecksumDigits = 64;

// Upper-case digits are refused: Checksum writes lower case, and as strings the two spellings
// would be different sums.
bool IsChecksum(std::string_view text) {
    if (text.size() != ChecksumDigits) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// A path that stays inside the folder it is read from.
bool IsPlainRelativePath(std::string_view text) {
    if (text.empty() || text.front() == '/') return false;
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    // Whole components are compared, so "images/../x" is refused while "images/a..jpg" passes.
    for (const fs::path& part : fs::path(text))
        if (part == ".." || part == ".") return false;
    return true;
}

}  // namespace

std::optional<std::string> ReadShippedFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::status(file, ec)) || ec) return std::nullopt;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > MaxFileBytes) return std::nullopt;
    // One byte more than the size tells a file that grew under us.
    FileBytes read = ReadFileHead(file, static_cast<std::size_t>(size) + 1);
    // A file of 1000 bytes is asked for 1001: getting 1001 means it grew, fewer than 1000 that it
    // shrank, and both are refused.
    if (!read.Outcome || read.Bytes.size() != size) return std::nullopt;
    return std::move(read.Bytes);
}

std::string Checksum(std::string_view bytes) {
    const QByteArray hash = QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                                     QCryptographicHash::Sha256);
    return hash.toHex().toStdString();
}

std::optional<std::string> FileChecksum(const fs::path& file) {
    const std::optional<std::string> bytes = ReadShippedFile(file);
    if (!bytes) return std::nullopt;
    return Checksum(*bytes);
}

std::optional<ShippedChecksums> ReadChecksums(const fs::path& list) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::status(list, ec)) || ec) return std::nullopt;
    FileBytes read = ReadFileHead(list, MaxListBytes + 1);
    if (!read.Outcome || read.Bytes.size() > MaxListBytes) return std::nullopt;
    ShippedChecksums sums;
    std::string_view rest = read.Bytes;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // A last line without a newline is still read; the rest then becomes empty and ends the
        // loop.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // "<checksum>  <path>", or "<checksum> *<path>" as sha256sum -b writes it.
        if (line.size() < ChecksumDigits + 3 || line[ChecksumDigits] != ' ') continue;
        // The line has at least 67 characters here: 64 digits, a space, the mode and one or more
        // for the path.
        const std::string_view sum = line.substr(0, ChecksumDigits);
        const char mode = line[ChecksumDigits + 1];
        const std::string_view path = line.substr(ChecksumDigits + 2);
        if ((mode != ' ' && mode != '*') || !IsChecksum(sum) || !IsPlainRelativePath(path)) continue;
        // A path listed several times collects all its different sums; repeated ones merge.
        sums[std::string(path)].insert(std::string(sum));
    }
    return sums;
}

std::string FormatChecksums(const ShippedChecksums& sums) {
    std::string text;
    // Map and set are both ordered, so equal contents give identical text.
    for (const auto& [path, checksums] : sums)
        for (const std::string& sum : checksums) text += sum + "  " + path + "\n";
    return text;
}

}  // namespace tg::ui
