// A damaged file the game is about to replace is kept beside it first, under
// a name that tells when: "<file>.damaged-YYYYMMDD-HHMMSS" in local time,
// with "-2", "-3", ... when that name is taken. An earlier copy is never
// replaced.
#pragma once

#include <ctime>
#include <filesystem>

#include "storage/outcome.h"

namespace tg {

// The local date and time a copy is named after.
using LocalTimeSource = std::tm (*)();
std::tm SystemLocalTime();

// Keeps `file` under the first free name: as a second name of the same file
// (the file itself stays until it is replaced), or, where the file system
// has no such names, by renaming it. Done with Path the copy, or
// WriteFailed with the system's error (the file is then as it was).
Outcome KeepDamagedFile(const std::filesystem::path& file, const std::tm& localTime);

}  // namespace tg
