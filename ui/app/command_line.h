// The game's command line. Qt's own options (-platform, -display, -style, …)
// are taken by the QApplication; the game's are read from what Qt leaves.
// --help and --version are answered before any window system is touched, so
// that they work in a terminal with no display.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

#include "submit/hall_address.h"

namespace tg::ui {

struct CommandLine {
    bool Here = false;    // play in the current directory
    bool Manual = false;  // open the manual and end
    std::optional<submit::HallAddress> Hall;  // --hall: where finished games are offered to
    QString Error;        // empty when every argument was understood
};

// Before the QApplication: prints the usage or the version when asked for and
// gives the exit code; nullopt when the game is to start.
std::optional<int> AnswerWithoutDisplay(int argc, char** argv);

// After it: the game's own options from the arguments Qt left.
CommandLine ParseCommandLine(const QStringList& arguments);

// "tikhograd <version>", as the game's journals name the program that wrote them.
std::string ProgramNameAndVersion();

}  // namespace tg::ui
