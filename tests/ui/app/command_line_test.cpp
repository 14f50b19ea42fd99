// The game's own options, read from what Qt leaves of the command line.
#include <gtest/gtest.h>

#include "ui/app/command_line.h"

namespace tg::ui {
namespace {

TEST(CommandLine, TheGamesOptionsAndNothingElse) {
    struct Case {
        QStringList Arguments;
        bool Here, Manual, Error;
    };
    const Case cases[] = {
        {{"tikhograd"}, false, false, false},
        {{"tikhograd", "--here"}, true, false, false},
        {{"tikhograd", "-here"}, true, false, false},  // one dash, as Qt's own options take
        {{"tikhograd", "--manual"}, false, true, false},
        {{"tikhograd", "--here", "--manual"}, true, true, false},
        {{"tikhograd", "--hier"}, false, false, true},
        {{"tikhograd", "Загорск.tgr"}, false, false, true},
        {{"tikhograd", "--here=yes"}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        const CommandLine line = ParseCommandLine(c.Arguments);
        EXPECT_EQ(!line.Error.isEmpty(), c.Error) << line.Error.toStdString();
        if (c.Error) continue;
        EXPECT_EQ(line.Here, c.Here);
        EXPECT_EQ(line.Manual, c.Manual);
    }
}

TEST(CommandLine, TheGameStartsUnlessUsageOrVersionIsAskedFor) {
    // Qt's options are still there before the QApplication: no reason to stop.
    std::string program = "tikhograd", platform = "-platform", offscreen = "offscreen", here = "--here";
    char* argv[] = {program.data(), platform.data(), offscreen.data(), here.data(), nullptr};
    EXPECT_EQ(AnswerWithoutDisplay(4, argv), std::nullopt);
}

}  // namespace
}  // namespace tg::ui
