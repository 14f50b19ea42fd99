// "Option.txt": the player's settings between runs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "sim/game_host.h"
#include "storage/atomic_file.h"
#include "storage/game_options.h"

namespace tg {

// Reads the options text (Windows-1251) into `options`. Keys may stand in any
// order; missing keys leave their options as they are. On a count that is not
// a decimal number the reading stops there and the bad value line is
// returned (as UTF-8); the options read before it keep their new values.
std::optional<std::string> ReadOptionsText(std::string_view text, GameOptions& options);

// The error message for such a value line.
std::string OptionsNumberErrorMessage(std::string_view badValue);

// Reads "Option.txt" in `folder`. A missing or unreadable file (a folder or
// a named pipe included, which is never waited for) changes nothing and
// shows nothing. A bad count makes the file Damaged and shows the error
// message (an error box, the outcome's Message); the caller then goes on
// with the options read so far.
Outcome LoadOptionsFromTextFile(GameOptions& options, GameHost& host, const std::filesystem::path& folder);

// The 34 lines of the file for these options. "SpeedAutoStep:" carries
// `AutoStepSpeed`, so the options dialog sets it to the chosen item first.
std::string BuildOptionsFile(const GameOptions& options);

// Replaces "Option.txt" in `folder` whole, or leaves the old one.
Outcome WriteOptionsFile(const GameOptions& options, const std::filesystem::path& folder);

}  // namespace tg
