// A whole game whose score is known: the thrifty policy of the README with
// seed 1 ends in 2025 with 204 points. Any change to the month step, the
// events or the score that moves it shows here.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/fresh_folder.h"
#include "simulator/sim_cli.h"
#include "simulator/sim_run.h"

namespace tg::test {

// A fresh folder, so nothing a file there holds can play a part.
class KnownGame : public FreshFolderTest {
protected:
    KnownGame() : FreshFolderTest("known-game-") {}
};

TEST_F(KnownGame, ThriftyPolicySeedOneScores204) {
    simtool::SimOptions options;
    options.Seed = 1;
    simtool::UsageError error;
    ASSERT_TRUE(simtool::ParsePolicy("# low spending, moderate taxes\n4 6 5 6 3 4   1 5 3 12 0 3 0 12 2 0 2\n",
                                     "thrifty.txt", options.Policy, error))
        << error.Message;
    std::ostringstream out, err;
    const int status = simtool::RunSimulation(options, out, err);

    EXPECT_EQ(status, 0) << err.str();
    const std::string output = out.str();
    ASSERT_FALSE(output.empty());
    const std::size_t lastLine = output.rfind('\n', output.size() - 2);
    EXPECT_EQ(output.substr(lastLine + 1), "{\"end\":\"finished\",\"score\":204}\n");
}

}  // namespace tg::test
