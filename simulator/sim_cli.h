// Command line and policy file of tikhograd-sim.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/outcome.h"
#include "submit/hall_address.h"

namespace tg::simtool {

// The seventeen texts typed into the seventeen policy fields before one month.
using PolicyLine = std::array<std::string, 17>;

struct SimOptions {
    std::optional<std::int64_t> Months;  // stop after this many steps
    std::uint32_t Seed = 0;
    std::string Name = "Иван-град";
    std::vector<PolicyLine> Policy;  // the last line repeats
    std::optional<std::string> Load;  // start from this saved game
    std::optional<std::string> Save;  // save here after the last step
    bool AutoSave = false;            // the January save to "AutoSave.tgr"
    bool Record = false;              // a finished game writes its record file
    // What is printed: every line in full, one short line a month, or only the end.
    enum class Output { Full, Summary, End } Lines = Output::Full;
    // The high-score table a finished game enters its score into; none: a
    // fresh table in a temporary folder, removed afterwards.
    std::optional<std::string> Table;
    // Write the game's journal to this file as it is played.
    std::optional<std::string> Journal;
    // Replay this journal instead of playing: its own draws, checked month by month.
    std::optional<std::string> Replay;
    bool Csv = false;                 // with Replay: the history as CSV instead of JSON Lines
    // With Replay: also measure the game's luck as the hall does, under this many other fortunes.
    std::optional<int> Luck;
    // Send a finished game's record file and journal to a hall of fame instead of playing.
    struct SubmitFiles {
        submit::HallAddress Hall;
        std::string Record;
        std::string Journal;
    };
    std::optional<SubmitFiles> Submit;
    bool Help = false;
    bool Version = false;             // print the name and version
};

// A bad argument or policy file: the message names the option, or the file and line.
struct UsageError {
    std::string Message;
};

// Parses argv (without the program name) with getopt_long: "--opt VALUE",
// "--opt=VALUE", "--" and shortened long options. Reads the policy file it
// names.
// Returns the options or the error to print.
std::optional<SimOptions> ParseArguments(const std::vector<std::string>& args, UsageError& error);

// Parses a policy file's text; the file name only serves the messages.
bool ParsePolicy(const std::string& text, const std::string& fileName, std::vector<PolicyLine>& lines,
                 UsageError& error);

// Why a file the simulator was given could not be read, for its messages:
// "no such file", "it is a folder", "not a regular file", or the system's words.
std::string EnglishFileReason(const Outcome& problem);

extern const char* const UsageText;
extern const char* const VersionText;  // "tikhograd-sim <version>\n"

}  // namespace tg::simtool
