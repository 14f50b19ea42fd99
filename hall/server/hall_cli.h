// The command line of tikhograd-hall.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hall/server/hall_server.h"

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
// TIKHOGRAD_HALL_DATABASE, taken when --database is not given. Nothing, with
// `error` set, on a bad argument.
std::optional<HallCommand> ParseHallArguments(const std::vector<std::string>& args,
                                              const char* environmentDatabase, std::string& error);

extern const char* const HallUsageText;

}  // namespace tg::hall
