// tikhograd-sim: the month step without windows, for trying a policy.
#include <iostream>

#include "simulator/sim_cli.h"
#include "simulator/sim_run.h"
#include "simulator/sim_submit.h"

// Parses the arguments, then runs a submission or a simulation, which hands replays on. A usage
// error gives status 2, and help wins over version. Output is flushed before the stream is tested,
// so a failed write to standard output turns any status into 1.
int main(int argc, char** argv) {
    using namespace tg::simtool;
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    UsageError error;
    const auto options = ParseArguments(args, error);
    if (!options) {
        std::cerr << "tikhograd-sim: " << error.Message << '\n';
        return 2;
    }
    if (options->Help) {
        std::cout << UsageText;
        return 0;
    }
    if (options->Version) {
        std::cout << VersionText;
        return 0;
    }
    const int status = options->Submit ? RunSubmit(*options->Submit, std::cout, std::cerr)
                                       : RunSimulation(*options, std::cout, std::cerr);
    std::cout.flush();
    return std::cout ? status : 1;
}
