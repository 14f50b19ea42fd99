// Checksums of the files the game ships, in the format of sha256sum: one
// "<64 hex digits>  <relative path>" a line. The installed game carries one
// list for this version and one for every earlier version; the player's folder
// keeps a record of what the game put there. Together they tell a copy the
// game shipped from one the player changed.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tg::ui {

// The checksums known for each relative path ("images/menu.jpg").
using ShippedChecksums = std::map<std::string, std::set<std::string>>;

// The names of the lists: in the installed shipped folder, and in the player's folder.
inline constexpr char CurrentManifestName[] = "shipped.sha256";
inline constexpr char EarlierManifestName[] = "shipped-earlier.sha256";
inline constexpr char CopiesRecordName[] = ".shipped.sha256";

// Reads such a list. A line that is not a checksum and a plain relative path
// (blank lines and '#' comments included) adds nothing, so a damaged list can
// only make the game refresh less, never more. A missing or unreadable list,
// or one above a sane size, is nullopt.
std::optional<ShippedChecksums> ReadChecksums(const std::filesystem::path& list);

// The list as text, one line per path and checksum, sorted.
std::string FormatChecksums(const ShippedChecksums& sums);

// The lower-case SHA-256 of some bytes.
std::string Checksum(std::string_view bytes);

// The lower-case SHA-256 of a regular file of sane size; nullopt for anything
// else (missing, unreadable, too big, not a regular file).
std::optional<std::string> FileChecksum(const std::filesystem::path& file);

// The bytes of that file, under the same conditions.
std::optional<std::string> ReadShippedFile(const std::filesystem::path& file);

}  // namespace tg::ui
