// The command line of tikhograd-hall.
#pragma once

#include <string>
#include <vector>

#include "hall/server/hall_settings.h"
#include "storage/outcome.h"

namespace tg::hall {

struct HallCommand {
    HallSettings Settings;
    bool Help = false;
    bool Version = false;
    // Said once at start: e.g. that a password on the command line is seen by
    // every user of the machine.
    std::vector<std::string> Warnings;
};

// Parses argv (without the program name); `environmentDatabase` is
// TIKHOGRAD_HALL_DATABASE, taken when --database is not given. A bad
// argument is Fault::BadArgument, the line to print in its Text.
Result<HallCommand> ParseHallArguments(const std::vector<std::string>& args, const char* environmentDatabase);

extern const char* const HallUsageText;

}  // namespace tg::hall
