#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "storage/record_file.h"
#include "storage/record_file_read.h"
#include "tests/sim/test_game.h"
#include "tests/storage/storage_fixtures.h"
#include "tests/support/fresh_folder.h"
#include "simulator/sim_cli.h"
#include "simulator/sim_run.h"

namespace tg::test {

using namespace simtool;

namespace {

// Hands back what ParseArguments gives, empty when the arguments are refused. The message is
// copied out on success too, so a caller that passes a string finds its old content replaced
// either way.
std::optional<SimOptions> Parse(std::vector<std::string> args, std::string* message = nullptr) {
    UsageError error;
    auto options = ParseArguments(args, error);
    if (message) *message = error.Message;
    return options;
}

// Runs a simulation with both streams caught and returns only the standard output. The status is
// checked with EXPECT, since ASSERT needs a function that returns void; after a wrong status the
// caller therefore still goes on with whatever was printed, and the error stream appears in the
// failure text.
std::string Play(const SimOptions& options, int expectedStatus = 0) {
    std::ostringstream out, err;
    EXPECT_EQ(RunSimulation(options, out, err), expectedStatus) << err.str();
    return out.str();
}

class InFreshFolder : public FreshFolderTest {
protected:
    InFreshFolder() : FreshFolderTest("sim-") {}
};

// Parses each output line by itself. A line that is not JSON, an empty one included, makes the
// parser throw and so fails the calling test; that is how the tests prove that nothing else is
// mixed into the output.
std::vector<nlohmann::json> Lines(const std::string& output) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

}  // namespace

TEST(SimCli, BadArgumentsNameTheOption) {
    struct Case {
        std::vector<std::string> Args;
        std::string Mentions;
    };
    // The seed 4294967296 is 2^32, one more than 32 bits hold, and the refused name has 19
    // characters. The accepted call further down uses the largest values that still pass:
    // 4294967295 and a name of 18.
    const Case cases[] = {
        {{"--speed", "3"}, "--speed"},
        {{"--months"}, "--months"},
        {{"--months", "ten"}, "--months"},
        {{"--months", "-1"}, "--months"},
        {{"--seed", "4294967296"}, "--seed"},
        {{"--seed", "1x"}, "--seed"},
        {{"--name", "Девятнадцать-знаков"}, "--name"},
        {{"--policy", "/nonexistent/policy.txt"}, "--policy"},
    };
    for (const Case& k : cases) {
        std::string message;
        EXPECT_FALSE(Parse(k.Args, &message).has_value()) << k.Args[0];
        EXPECT_NE(message.find(k.Mentions), std::string::npos) << message;
    }
    // The name has 18 Cyrillic letters, which take 36 bytes in UTF-8, so the limit has to count
    // characters and not bytes.
    auto ok = Parse({"--months", "12", "--seed", "4294967295", "--name", "Восемнадцатьзнаков"});
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(*ok->Months, 12);
    EXPECT_EQ(ok->Seed, 4294967295u);
}

TEST(SimCli, PolicyFileErrorsNameFileAndLine) {
    const std::string good = "5 2 2 2 2 1 10 1 1 1 2 1 1 3 1 1 1";
    struct Case {
        std::string Text, Where;
    };
    // A policy line must have exactly 17 numbers, so both 3 and 18 are refused. A file with
    // nothing but comments and blanks has no line to blame, and its message names the file alone.
    // The seven characters of 1234567 are one too many, while the six of 999999 and -99999 pass in
    // the good policy below.
    const Case cases[] = {
        {good + "\n1 2 3\n", "p.txt:2:"},
        {"# only a comment\n\n", "p.txt:"},
        {good + "\n" + good + " 4\n", "p.txt:2:"},
        {"5 2 2 2 2 1 10 1 1 1 2 1 1 3 1 1 x1\n", "p.txt:1:"},
        {"5 2 2 2 2 1 10 1 1 1 2 1 1 3 1 1 1234567\n", "p.txt:1:"},
        {"5 2 2 2 2 1 10 1 1 1 2 1 1 3 1 1 +-5\n", "p.txt:1:"},  // two signs make no number
    };
    for (const Case& k : cases) {
        std::vector<PolicyLine> lines;
        UsageError error;
        EXPECT_FALSE(ParsePolicy(k.Text, "p.txt", lines, error)) << k.Text;
        // Searching backwards from position 0 can match only at the very start, so the message has
        // to begin with the file and line.
        EXPECT_EQ(error.Message.rfind(k.Where, 0), 0u) << error.Message;
    }
    std::vector<PolicyLine> lines;
    UsageError error;
    // Commas and blanks both separate numbers, a comment may follow them, and CR LF endings and
    // blank lines do no harm. Four lines of text thus give two policy lines. The numbers stay as
    // text, to be typed into the fields later, which is why the checks compare strings.
    ASSERT_TRUE(ParsePolicy("# opening\n5,2,2,2,2,1, 10,1,1,1,2,1,1,3,1,1,1  # same\r\n\n-3 +4 0 0 0 0 "
                            "999999 0 0 0 0 0 0 0 0 0 -99999\n",
                            "p.txt", lines, error))
        << error.Message;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0][6], "10");
    EXPECT_EQ(lines[1][0], "-3");
    EXPECT_EQ(lines[1][16], "-99999");
}

TEST_F(InFreshFolder, SameSeedSameOutputAndEveryLineIsJson) {
    SimOptions options;
    options.Seed = 1;
    const std::string a = Play(options), b = Play(options);
    EXPECT_EQ(a, b);
    options.Seed = 2;
    EXPECT_NE(Play(options), a);

    const auto lines = Lines(a);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0]["step"], 0);
    EXPECT_EQ(lines[0]["state"]["CityName"], "Иван-град");
    EXPECT_TRUE(lines.back().contains("end"));
    for (std::size_t k = 1; k + 1 < lines.size(); ++k) {
        EXPECT_EQ(lines[k]["step"], k);
        EXPECT_EQ(lines[k]["inputs"].size(), 17u);
        EXPECT_GE(lines[k]["reseeds"].get<int>(), 1);  // investors reseed every month
    }
}

TEST_F(InFreshFolder, StateHoldsEveryFieldAndDoublesReadBackExactly) {
    SimOptions options;
    options.Months = 3;
    const auto lines = Lines(Play(options));
    ASSERT_EQ(lines.size(), 5u);
    const auto& s = lines[3]["state"];
    EXPECT_EQ(s.size(), 57u);
    EXPECT_EQ(s["History"].size(), 10u);
    EXPECT_EQ(s["History"][0].size(), 12u);
    EXPECT_EQ(s["ScienceLongPipe"].size(), 25u);
    EXPECT_EQ(s["Tally"].size(), 11u);
    EXPECT_EQ(s["Chronicle"].size(), 5u);
    EXPECT_EQ(lines[1]["state"]["Population"], 27);
    test::TestGame g;  // the first month has no chance in it
    g.Step();
    // Compares the doubles for exact equality on purpose: the printed digits must be enough to
    // read back the very same value, so output rounded to fewer digits would fail here.
    EXPECT_EQ(lines[1]["state"]["Crime"].get<double>(), g.City.Crime);
    // The city counts the places of this pipe from 1 and the JSON array from 0, so element 4 of
    // the output is element 5 in memory.
    EXPECT_EQ(lines[1]["state"]["ScienceFastPipe"][4].get<double>(), g.City.ScienceFastPipe[5]);
    EXPECT_EQ(lines[4], (nlohmann::json{{"end", "months"}}));
}

TEST_F(InFreshFolder, PolicyTypedIntoTheFieldsAndTheLastLineRepeats) {
    SimOptions options;
    options.Months = 4;
    std::vector<PolicyLine> policy;
    UsageError error;
    ASSERT_TRUE(ParsePolicy("9 2 2 2 2 1 10 1 1 1 2 1 1 3 1 1 1\n-3 2 2 2 2 1 0 1 1 1 2 1 1 3 1 1 1\n", "p",
                            policy, error));
    options.Policy = policy;
    // Month 1 takes the first policy line and month 2 the second; months 3 and 4 have none of
    // their own and repeat the second. The inputs are printed as typed, so -3 stays visible there
    // although the tax in the state stops at 0.
    const auto lines = Lines(Play(options));
    EXPECT_EQ(lines[1]["inputs"][0], 9);
    EXPECT_EQ(lines[1]["state"]["PollTax"], 6);  // a tax rises by one a month
    EXPECT_EQ(lines[2]["inputs"][0], -3);
    EXPECT_EQ(lines[2]["state"]["PollTax"], 0);
    EXPECT_EQ(lines[4]["inputs"][6], 0);
    // The newest payment stands last. After 10 in month 1 and 0 in months 2 to 4, three zeros fill
    // the end, the 10 of month 1 has moved to the second place, and the first place still holds a
    // 10 from before the game began.
    EXPECT_EQ(lines[4]["state"]["BirthFund"], (nlohmann::json{10, 10, 0, 0, 0}));
}

TEST_F(InFreshFolder, MonthsZeroPrintsOnlyTheNewGame) {
    SimOptions options;
    options.Months = 0;
    options.Name = "";
    const auto lines = Lines(Play(options));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["state"]["CityName"], "");
    EXPECT_EQ(lines[1], (nlohmann::json{{"end", "months"}}));
}

TEST_F(InFreshFolder, AFinishedGameGivesItsScore) {
    // A thrifty policy that keeps the treasury out of debt for 125 years.
    SimOptions options;
    options.Seed = 1;
    UsageError error;
    ASSERT_TRUE(ParsePolicy("4 6 5 6 3 4 1 5 3 12 0 3 0 12 2 0 2\n", "p", options.Policy, error));
    const auto lines = Lines(Play(options));
    ASSERT_EQ(lines.size(), 1503u);
    EXPECT_EQ(lines[1501]["state"]["Year"], 2025);
    EXPECT_EQ(lines[1501]["state"]["Month"], 1);
    EXPECT_EQ(lines.back()["end"], "finished");
    EXPECT_TRUE(lines.back()["score"].is_number_integer());
}

// --help names the month a run of N steps ends in; the runs end there.
TEST_F(InFreshFolder, NStepsEndInMonthNOfTheGameAsTheHelpSays) {
    // The help's words, its line breaks and indents made single blanks.
    std::string help;
    // Blanks at the very start are dropped, since nothing has been collected yet, and a run of
    // them adds a single one. The cast matters because isspace is undefined for negative values,
    // which a plain char may hold for bytes outside ASCII.
    for (const char c : std::string(UsageText)) {
        if (std::isspace(static_cast<unsigned char>(c)) == 0)
            help += c;
        else if (!help.empty() && help.back() != ' ')
            help += ' ';
    }
    EXPECT_NE(help.find("--months 12 in December 1900, --months 1500 in December 2024 (a whole game is 1501 steps"),
              std::string::npos)
        << help;
    struct Case {
        int Months;
        int Year, Month;
    };
    // Step N ends in month (N - 1) % 12 + 1 of the year 1900 + (N - 1) / 12. For 1500 that is 1499
    // = 124 * 12 + 11, hence December 2024. The cases stand on both sides of a year's turn, where
    // being off by one would show.
    for (const Case k : {Case{1, 1900, 1}, Case{12, 1900, 12}, Case{13, 1901, 1}, Case{1500, 2024, 12}}) {
        SimOptions options;
        options.Seed = 1;
        options.Months = k.Months;
        UsageError error;
        ASSERT_TRUE(ParsePolicy("4 6 5 6 3 4 1 5 3 12 0 3 0 12 2 0 2\n", "p", options.Policy, error));
        const auto lines = Lines(Play(options));
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(k.Months) + 2) << k.Months;
        EXPECT_EQ(lines[static_cast<std::size_t>(k.Months)]["state"]["Year"], k.Year) << k.Months;
        EXPECT_EQ(lines[static_cast<std::size_t>(k.Months)]["state"]["Month"], k.Month) << k.Months;
    }
}

TEST_F(InFreshFolder, AWholeGameWithAutosaveAndRecordLeavesItsFilesAndContinuesFromTheAutosave) {
    SimOptions options;
    options.Seed = 2;  // a seed under which the thrifty policy lives to 2025 with autosaves
    options.AutoSave = true;
    options.Record = true;
    options.Table = "Top7.top";  // the table the game itself uses
    UsageError error;
    ASSERT_TRUE(ParsePolicy("4 6 5 6 3 4 1 5 3 12 0 3 0 12 2 0 2\n", "p", options.Policy, error));
    const auto game = Lines(Play(options));
    ASSERT_EQ(game.back()["end"], "finished");
    const int score = game.back()["score"];
    EXPECT_TRUE(std::filesystem::exists("AutoSave.tgr"));
    EXPECT_TRUE(std::filesystem::exists("Top7.top"));
    EXPECT_TRUE(std::filesystem::exists("Иван-град" + std::to_string(score) + ".txt"));
    // 125 January saves divide the score.
    EXPECT_EQ(game[1501]["state"]["Chronicle"]["SaveCount"], 125);

    SimOptions resume;
    resume.Load = "AutoSave.tgr";
    resume.Months = 0;
    const auto loaded = Lines(Play(resume));
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]["state"]["Year"], 2025);
    EXPECT_EQ(loaded[0]["state"]["Month"], 1);
    // The autosave is made when the date has already turned to January 2025 but the month has not
    // yet changed the city. It therefore has the date of step 1501 and the population of step
    // 1500.
    EXPECT_EQ(loaded[0]["state"]["Population"], game[1500]["state"]["Population"]);

    // That autosave is of the finished game: a run from it shows it and
    // plays no month (nor enters the score again, nor writes a journal).
    const std::string table = test::ReadAll("Top7.top");
    // Tried with no limit and with a limit of five months, since the refusal must depend on the
    // save and not on how many months are asked for. The options copied from the first run keep
    // autosave, record and table switched on, so an unchanged table and an absent journal show
    // that the run stopped before any of them was used.
    for (const std::optional<std::int64_t> months : {std::optional<std::int64_t>(), std::optional<std::int64_t>(5)}) {
        SimOptions onwards = options;
        onwards.Load = "AutoSave.tgr";
        onwards.Months = months;
        onwards.Journal = "onwards.tgj";
        std::ostringstream out, err;
        EXPECT_EQ(RunSimulation(onwards, out, err), 8);
        EXPECT_EQ(err.str(),
                  "tikhograd-sim: \"AutoSave.tgr\" is a save of a finished game (1.2025): no month is played on it\n");
        const auto shown = Lines(out.str());
        ASSERT_EQ(shown.size(), 1u) << "the loaded state only";
        EXPECT_EQ(shown[0]["step"], 0);
        EXPECT_EQ(shown[0]["state"], loaded[0]["state"]);
        EXPECT_EQ(test::ReadAll("Top7.top"), table);
        EXPECT_FALSE(std::filesystem::exists("onwards.tgj"));
    }
}

// A record file of another game under the name the finished game's record
// takes is kept with its journal first; the new record and the journal
// beside it are the new game's.
TEST_F(InFreshFolder, AnotherGamesRecordUnderTheSameNameIsKeptWithItsJournal) {
    SimOptions options;
    options.Seed = 1;
    options.Record = true;
    options.Journal = "game.tgj";
    UsageError error;
    ASSERT_TRUE(ParsePolicy("4 6 5 6 3 4 1 5 3 12 0 3 0 12 2 0 2\n", "p", options.Policy, error));
    const int score = Lines(Play(options)).back()["score"];
    const std::string record = "Иван-град" + std::to_string(score) + ".txt";
    const std::string journal = "Иван-град" + std::to_string(score) + ".tgj";
    const RecordFileRead first = ReadRecordFile(test::ReadAll(record));
    ASSERT_TRUE(first);
    RecordFileValues other = first.Values;
    // Changing one total makes it a different game's record, while the city's name and the score,
    // which form the file name, stay the same. The second run has the same seed and policy,
    // reaches the same score and so meets this file.
    other.Tally.TotalCulture += 1;
    Generator keys;
    const std::string otherRecord =
        BuildRecordFile(other.Chronicle, other.Tally, other.CityName, other.Score, other.Stage, keys);
    test::WriteAll(record, otherRecord);
    test::WriteAll(journal, "the other game's journal");

    std::ostringstream out, err;
    EXPECT_EQ(RunSimulation(options, out, err), 0);
    // Record and journal get the same number in their new names, so the pair still belongs
    // together. The journal here is only plain text, which shows that it is kept as it is, byte
    // for byte.
    EXPECT_EQ(err.str(), "tikhograd-sim: the record of another game in \"" + record + "\" was kept as \"Иван-град" +
                             std::to_string(score) + ".1.txt\", its journal as \"Иван-град" + std::to_string(score) +
                             ".1.tgj\"\n");
    EXPECT_EQ(test::ReadAll("Иван-град" + std::to_string(score) + ".1.txt"), otherRecord);
    EXPECT_EQ(test::ReadAll("Иван-град" + std::to_string(score) + ".1.tgj"), "the other game's journal");
    const RecordFileRead second = ReadRecordFile(test::ReadAll(record));
    ASSERT_TRUE(second);
    EXPECT_EQ(second.Values.Tally, first.Values.Tally);
    EXPECT_EQ(test::ReadAll(journal), test::ReadAll("game.tgj")) << "the run's own journal beside its record";
}

TEST_F(InFreshFolder, SaveThenLoadContinuesTheGame) {
    SimOptions first;
    first.Months = 30;
    first.Save = "город";
    const auto played = Lines(Play(first));
    // The option was given without an extension; the file gets .tgr added.
    ASSERT_TRUE(std::filesystem::exists("город.tgr"));

    SimOptions again;
    again.Load = "город.tgr";
    again.Months = 6;
    const auto resumed = Lines(Play(again));
    // Eight lines are the loaded state, six months and the ending.
    ASSERT_EQ(resumed.size(), 8u);
    const auto& before = played[30]["state"];
    const auto& after = resumed[0]["state"];
    for (const char* field : {"Year", "Month", "Finance", "Population", "Food", "Urban", "Housing", "History",
                              "EducationFund", "CityName", "Enterprises"})
        EXPECT_EQ(after[field], before[field]) << field;
    EXPECT_EQ(after["Chronicle"]["SaveCount"], 1);
    EXPECT_EQ(resumed[1]["inputs"], played[30]["inputs"]);  // the fields show the loaded policy
    // Six months on, wrapped at the year's end: step 30 is June, and (6 + 5) % 12 + 1 = 12,
    // December. From July the same formula gives 1.
    EXPECT_EQ(resumed[6]["state"]["Month"], (before["Month"].get<int>() + 5) % 12 + 1);
}

TEST_F(InFreshFolder, ADamagedSaveExitsWithThreeAndPrintsNothing) {
    {
        std::ofstream bad("bad.tgr", std::ios::binary);
        bad << std::string(3000, '\x5a');
    }
    SimOptions options;
    options.Load = "bad.tgr";
    std::ostringstream out, err;
    EXPECT_EQ(RunSimulation(options, out, err), 3);
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find("повреждён"), std::string::npos) << err.str();
}

TEST_F(InFreshFolder, AnUnwritableSaveIsReportedWithStatusOne) {
    SimOptions options;
    options.Months = 1;
    options.Save = "no-such-folder/game.tgr";
    std::ostringstream out, err;
    // The failure comes only after the month has been played, as the game is saved at the end of
    // the run, and it must still reach the caller through the status.
    EXPECT_EQ(RunSimulation(options, out, err), 1);
    EXPECT_NE(err.str().find("no-such-folder"), std::string::npos);
}

TEST(SimCli, LongOptionsTakeTheirValueEitherWayAndDoubleDashEndsThem) {
    struct Case {
        std::vector<std::string> Args;
        std::int64_t Months;
        std::uint32_t Seed;
        std::string Name;
        bool AutoSave, Help, Version;
    };
    const Case cases[] = {
        {{"--months", "12", "--seed", "7"}, 12, 7, "Иван-град", false, false, false},
        {{"--months=12", "--seed=7"}, 12, 7, "Иван-град", false, false, false},
        {{"--name=Град", "--months=0"}, 0, 0, "Град", false, false, false},
        {{"--name=", "--months", "3"}, 3, 0, "", false, false, false},
        {{"--name", "--x", "--months=1"}, 1, 0, "--x", false, false, false},  // a value may look like an option
        {{"--mon=4", "--auto"}, 4, 0, "Иван-град", true, false, false},       // unambiguous prefixes
        {{"--months=2", "--autosave", "--"}, 2, 0, "Иван-град", true, false, false},
        {{"--months=2", "-h"}, 2, 0, "Иван-град", false, true, false},
        {{"--months=2", "--version"}, 2, 0, "Иван-град", false, false, true},
    };
    for (const Case& c : cases) {
        std::string message;
        const auto options = Parse(c.Args, &message);
        ASSERT_TRUE(options.has_value()) << c.Args[0] << ": " << message;
        // Months is optional because a run without the option has no limit, so the expected number
        // is wrapped to compare like with like. A missing seed reads as 0 and a missing name as
        // the default city.
        EXPECT_EQ(options->Months, std::optional<std::int64_t>(c.Months)) << c.Args[0];
        EXPECT_EQ(options->Seed, c.Seed) << c.Args[0];
        EXPECT_EQ(options->Name, c.Name) << c.Args[0];
        EXPECT_EQ(options->AutoSave, c.AutoSave) << c.Args[0];
        EXPECT_EQ(options->Help, c.Help) << c.Args[0];
        EXPECT_EQ(options->Version, c.Version) << c.Args[0];
    }
    // Parsing again starts afresh.
    EXPECT_FALSE(Parse({}).value().Months.has_value());
    EXPECT_EQ(std::string(VersionText).rfind("tikhograd-sim ", 0), 0u);
}

TEST(SimCli, UnknownOptionsStrayWordsAndMissingValuesAreRefused) {
    struct Case {
        std::vector<std::string> Args;
        std::string Message;
    };
    // Messages are compared whole, so any change of wording has to be made here too. After a
    // double dash even a word that looks like an option is a stray argument, and a lone dash is
    // one as well. Names that a save could not hold are refused here already, before a month is
    // played.
    const Case cases[] = {
        {{"-x"}, "unknown option \"-x\" (see --help)"},
        {{"--speed=3"}, "unknown option \"--speed=3\" (see --help)"},
        {{"--s", "1"}, "unknown option \"--s\" (see --help)"},  // --seed or --save
        {{"--help=yes"}, "--help takes no value"},
        {{"--record=1"}, "--record takes no value"},
        {{"--seed", "1", "game.tgr"}, "unexpected argument \"game.tgr\" (see --help)"},
        {{"--", "--months=3"}, "unexpected argument \"--months=3\" (see --help)"},
        {{"-"}, "unexpected argument \"-\" (see --help)"},
        {{"--months=1", "--seed"}, "--seed: missing value"},
        {{"--months="}, "--months: \"\" is not a whole number of months"},
        {{"--name", "Град\nДругой"}, "--name: the name holds a control character (U+000A), which a city name cannot have"},
        {{"--name=Tab\there"}, "--name: the name holds a control character (U+0009), which a city name cannot have"},
        {{"--name", "東京"}, "--name: \"東京\" holds characters a saved game cannot store"},
    };
    for (const Case& c : cases) {
        std::string message;
        EXPECT_FALSE(Parse(c.Args, &message).has_value()) << c.Args[0];
        EXPECT_EQ(message, c.Message);
    }
}

// A policy is read only from a regular file of at most 1 MiB; anything else
// is refused at once, never read into memory nor waited for.
TEST_F(InFreshFolder, PolicyFilesAreBounded) {
    // A line is 36 bytes long, so 29127 of them make 1048572 bytes, 4 short of the limit, and one
    // more would pass it. The other file is a single byte over and consists of comment signs, so
    // its size alone decides.
    const std::string line = "4 6 5 6 3 4 1 5 3 12 0 3 0 12 2 0 2\n";
    std::string fits;
    while (fits.size() + line.size() <= 1024 * 1024) fits += line;
    { std::ofstream("fits.txt", std::ios::binary) << fits; }
    { std::ofstream("big.txt", std::ios::binary) << std::string(1024 * 1024 + 1, '#'); }
    // Nobody writes to this pipe, so an ordinary blocking open for reading would wait forever. The
    // kind of file has to be found out without such a wait.
    ASSERT_EQ(::mkfifo("pipe.txt", 0600), 0);
    std::filesystem::create_directory("folder.txt");
    struct Case {
        std::string File, Message;
    };
    const Case cases[] = {
        {"/dev/zero", "--policy: cannot read \"/dev/zero\": not a regular file"},
        {"pipe.txt", "--policy: cannot read \"pipe.txt\": not a regular file"},
        {"folder.txt", "--policy: cannot read \"folder.txt\": it is a folder"},
        {"missing.txt", "--policy: cannot read \"missing.txt\": no such file"},
        {"big.txt", "--policy: \"big.txt\" is larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        std::string message;
        EXPECT_FALSE(Parse({"--policy", c.File}, &message).has_value()) << c.File;
        EXPECT_EQ(message, c.Message);
    }
    const auto ok = Parse({"--policy=fits.txt"});
    ASSERT_TRUE(ok.has_value());
    // The text is made of whole lines only, so the division is exact and shows that none was cut
    // off or lost.
    EXPECT_EQ(ok->Policy.size(), fits.size() / line.size());
}

TEST_F(InFreshFolder, ASaveThatCannotBeReadIsToldWhyWithStatusThree) {
    ASSERT_EQ(::mkfifo("pipe.tgr", 0600), 0);
    std::filesystem::create_directory("folder.tgr");
    struct Case {
        std::string File, Message;
    };
    const Case cases[] = {
        {"missing.tgr", "tikhograd-sim: Не удалось открыть файл сохранения «missing.tgr»: нет такого файла.\n"},
        {"pipe.tgr", "tikhograd-sim: Не удалось открыть файл сохранения «pipe.tgr»: это не обычный файл.\n"},
        {"folder.tgr", "tikhograd-sim: Не удалось открыть файл сохранения «folder.tgr»: это папка, а не файл.\n"},
    };
    // A save that cannot be opened shares status 3 with a damaged one and likewise leaves the
    // output empty; only the message tells the causes apart.
    for (const Case& c : cases) {
        SimOptions options;
        options.Load = c.File;
        std::ostringstream out, err;
        EXPECT_EQ(RunSimulation(options, out, err), 3) << c.File;
        EXPECT_TRUE(out.str().empty());
        EXPECT_EQ(err.str(), c.Message);
    }
}

TEST_F(InFreshFolder, TemporaryFilesOfGoneRunsAreRemovedAtTheStart) {
    // Gets a process id that belongs to no running process. The child leaves through _exit, so it
    // neither runs the exit handlers nor flushes the buffers it copied from the test. The parent
    // must wait for it, because an unreaped child still holds its id and would count as existing.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string gone = "AutoSave.tgr.tmp" + std::to_string(child) + "-0";
    // Carries the id of the test itself, which is still running, so this file may belong to work
    // in progress and has to stay.
    const std::string live = "AutoSave.tgr.tmp" + std::to_string(::getpid()) + "-0";
    for (const std::string& name : {gone, live, std::string("notes.txt")}) std::ofstream(name) << "x";
    SimOptions options;
    // With no month to play, the removal can only come from the start of the run.
    options.Months = 0;
    Play(options);
    EXPECT_FALSE(std::filesystem::exists(gone));
    EXPECT_TRUE(std::filesystem::exists(live));
    EXPECT_TRUE(std::filesystem::exists("notes.txt"));
}

}  // namespace tg::test
