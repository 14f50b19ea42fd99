#include <gtest/gtest.h>

#include "hall/server/hall_cli.h"

namespace tg::hall {
namespace {

Result<HallCommand> Parse(std::vector<std::string> args, const char* environment) {
    return ParseHallArguments(args, environment);
}

TEST(HallCommandLine, TakesEachOptionAndTheDatabaseFromTheEnvironment) {
    auto defaults = Parse({}, nullptr);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->Settings.ListenAddress, "127.0.0.1");
    EXPECT_EQ(defaults->Settings.Database, "hall.sqlite");

    auto all = Parse({"--database", "x.db", "--listen=::1", "--port", "0", "--threads", "3", "--max-request-bytes",
                      "65536", "--submissions-per-minute", "0", "--replay-cpu-seconds", "2", "--page-size", "20", "--trusted-proxy", "10.0.0.5",
                      "--trusted-proxy=10.0.0.6", "--header-seconds", "3", "--request-seconds", "40", "--idle-seconds", "7",
                      "--connections-per-address", "12", "--max-connections", "900", "--luck-threads", "2"},
                     "postgresql://h@127.0.0.1/hall");
    ASSERT_TRUE(all) << all.Problem().Text;
    EXPECT_EQ(all->Settings.Database, "x.db");  // the command line wins
    EXPECT_EQ(all->Settings.ListenAddress, "::1");
    EXPECT_EQ(all->Settings.Port, 0);
    EXPECT_EQ(all->Settings.Threads, 3);
    EXPECT_EQ(all->Settings.MaxRequestBytes, 65536u);
    EXPECT_EQ(all->Settings.SubmissionsPerMinute, 0);
    EXPECT_EQ(all->Settings.Limits.MaxReplayCpuSeconds, 2.0);
    EXPECT_EQ(all->Settings.PageSize, 20);
    EXPECT_EQ(all->Settings.TrustedProxies, (std::vector<std::string>{"10.0.0.5", "10.0.0.6"}));
    EXPECT_EQ(all->Settings.HeaderSeconds, 3.0);
    EXPECT_EQ(all->Settings.RequestSeconds, 40.0);
    EXPECT_EQ(all->Settings.IdleSeconds, 7);
    EXPECT_EQ(all->Settings.ConnectionsPerAddress, 12);
    EXPECT_EQ(all->Settings.MaxConnections, 900);
    EXPECT_EQ(all->Settings.LuckThreads, 2);
    EXPECT_TRUE(all->Warnings.empty());
    EXPECT_EQ(defaults->Settings.LuckThreads, 0);  // half the cores
    EXPECT_EQ(Parse({"--luck-threads", "0"}, nullptr)->Settings.LuckThreads, -1);  // none

    auto fromEnvironment = Parse({}, "postgresql://h@127.0.0.1/hall");
    EXPECT_EQ(fromEnvironment->Settings.Database, "postgresql://h@127.0.0.1/hall");
}

TEST(HallCommandLine, WarnsOfAPasswordOnTheCommandLine) {
    auto command = Parse({"--database", "postgresql://hall:secret@127.0.0.1/hall"}, nullptr);
    ASSERT_TRUE(command);
    ASSERT_EQ(command->Warnings.size(), 1u);
    EXPECT_EQ(command->Warnings[0].find("secret"), std::string::npos);
}

TEST(HallCommandLine, RefusesBadArgumentsNamingThem) {
    const std::vector<std::vector<std::string>> bad = {
        {"--port", "65536"}, {"--port", "-1"},  {"--port", "80x"},   {"--threads", "0"}, {"--page-size", "5"},
        {"--database", ""},  {"--frobnicate"}, {"extra"},           {"--port"},         {"--max-request-bytes", "10"},
        {"--header-seconds", "0"}, {"--request-seconds", "x"}, {"--idle-seconds", "3601"},
        {"--connections-per-address", "0"}, {"--max-connections", "15"}, {"--luck-threads", "-1"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args[0]);
        const auto command = Parse(args, nullptr);
        EXPECT_FALSE(command);
        EXPECT_EQ(command.Problem().Kind, Fault::BadArgument);
        EXPECT_FALSE(command.Problem().Text.empty());
    }
}

}  // namespace
}  // namespace tg::hall
