// A whole game whose score is known: the thrifty policy of the README with
// seed 1 ends in 2025 with 204 points. Any change to the month step, the
// events or the score that moves it shows here.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

#include "simulator/sim_cli.h"
#include "simulator/sim_run.h"

namespace tg::test {

TEST(KnownGame, ThriftyPolicySeedOneScores204) {
    // A fresh folder, so nothing a file there holds can play a part.
    const std::filesystem::path home = std::filesystem::current_path();
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / ("known-game-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);

    simtool::SimOptions options;
    options.Seed = 1;
    simtool::UsageError error;
    ASSERT_TRUE(simtool::ParsePolicy("# low spending, moderate taxes\n4 6 5 6 3 4   1 5 3 12 0 3 0 12 2 0 2\n",
                                     "thrifty.txt", options.Policy, error))
        << error.Message;
    std::ostringstream out, err;
    const int status = simtool::RunSimulation(options, out, err);
    std::filesystem::current_path(home);
    std::filesystem::remove_all(folder);

    EXPECT_EQ(status, 0) << err.str();
    const std::string output = out.str();
    ASSERT_FALSE(output.empty());
    const std::size_t lastLine = output.rfind('\n', output.size() - 2);
    EXPECT_EQ(output.substr(lastLine + 1), "{\"end\":\"finished\",\"score\":204}\n");
}

}  // namespace tg::test
