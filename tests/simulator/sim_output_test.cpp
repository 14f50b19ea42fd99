// The simulator's output forms, its JSON text, and the table a finished game
// enters its score into.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "storage/file_read.h"
#include "storage/high_scores.h"
#include "storage/json_text.h"
#include "tests/support/at_once.h"
#include "tests/support/fresh_folder.h"
#include "simulator/sim_cli.h"
#include "simulator/sim_run.h"

namespace tg::test {

using namespace simtool;

namespace {

// The tests below name files by relative paths, which resolve against the working directory, so a
// test that touches files belongs on this fixture and not on plain TEST.
class SimFolder : public FreshFolderTest {
protected:
    SimFolder() : FreshFolderTest("simout-") {}
};

// One run's exit status with its two streams kept apart, so that a test can find a complaint in
// Err while the end line still stands in Out.
struct SimRun {
    int Status;
    std::string Out, Err;
};

// Runs the simulator inside the test process, with string streams in place of the console. The
// options are not changed, so one set can be played repeatedly and the results compared.
SimRun Play(const SimOptions& options) {
    std::ostringstream out, err;
    const int status = RunSimulation(options, out, err);
    return {status, out.str(), err.str()};
}

// The README's thrifty policy with seed 1: a game that finishes with 204 points.
SimOptions ThriftyGame() {
    SimOptions options;
    options.Seed = 1;
    UsageError error;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns options. A policy that does not parse is therefore recorded as a failure and
    // the game is still handed back.
    EXPECT_TRUE(ParsePolicy("4 6 5 6 3 4 1 5 3 12 0 3 0 12 2 0 2\n", "thrifty", options.Policy, error));
    return options;
}

// Takes one JSON value per line. The newline that ends the output adds no empty line, but a blank
// or malformed line elsewhere makes parse throw, which fails the test.
std::vector<nlohmann::json> Lines(const std::string& output) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Reads in binary, so comparisons are byte for byte. A file that cannot be opened gives an empty
// string and no failure of its own.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces whatever the file held. The stream is a temporary, closed at the end of the statement,
// so the bytes can be read by the next one. The folder must already exist.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Reads the table back from disk with the storage code's own decoder. A failed read or decode is
// recorded with the path, and the caller goes on with whatever the table then holds.
HighScoreTable ReadTable(const std::filesystem::path& path) {
    HighScoreTable table;
    const FileBytes file = ReadFileHead(path, 1 << 20);
    EXPECT_TRUE(file.Outcome) << path;
    EXPECT_TRUE(DecodeHighScores(file.Bytes, table)) << path;
    return table;
}

// FNV-1a, 64 bits: a checksum that stays the same on every machine.
std::uint64_t Checksum(const std::string& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    // The cast keeps the sum the same where char is signed: byte 0xD0 would otherwise be widened
    // to 0xFFFFFFFFFFFFFFD0 before the xor. The product is meant to wrap modulo 2^64.
    for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

}  // namespace

TEST(JsonText, StringsAreEscapedAsTheLibraryDumpsThem) {
    // The string with a zero byte needs its length of 3 spelled out, or it would end before its
    // first character. In "\x7f end" the space also ends the hex escape, since "e" is itself a hex
    // digit.
    const std::string cases[] = {"",           "Иван-град",  "a\"b\\c/d",    std::string("\0\x01\x1f", 3),
                                 "\b\t\n\f\r", "\x7f end",   "Тест \"\\x\"", "line\nnext line\n"};
    for (const std::string& text : cases) {
        // Starting from "x" shows that the text is appended: a function that overwrote its target
        // would lose the letter.
        std::string out = "x";
        AppendJsonString(out, text);
        EXPECT_EQ(out, std::string("x").append(nlohmann::ordered_json(text).dump())) << text;
    }
}

TEST(JsonText, NumbersAreWrittenAsTheLibraryDumpsThem) {
    // The values sit at the edges of the format: 1e-4 is dumped in plain digits and 1e-5 with an
    // exponent, 0.30000000000000004 needs 17 digits, 5e-324 is the smallest double above zero, and
    // NaN and infinity, which JSON cannot express, are dumped as null.
    const double doubles[] = {0.0,     -0.0,    1.0,    -2.0,     0.1,      1.0 / 3.0, 1e-4,   1e-5,
                              123.456, 1e15,    1e16,   1e17,     1.5e21,   -2.5e-300, 5e-324, DBL_MAX,
                              DBL_MIN, 0.30000000000000004,     1234567.0, std::nan(""),
                              std::numeric_limits<double>::infinity()};
    for (const double d : doubles) {
        std::string out;
        AppendJsonDouble(out, d);
        EXPECT_EQ(out, nlohmann::ordered_json(d).dump()) << d;
    }
    // INT64_MIN is the hard one: its magnitude does not fit a signed 64-bit integer, so negating
    // it before writing the digits would overflow.
    const std::int64_t integers[] = {0, -1, 255, INT32_MIN, INT32_MAX, INT64_MIN, INT64_MAX};
    for (const std::int64_t n : integers) {
        std::string out;
        AppendJsonInteger(out, n);
        EXPECT_EQ(out, nlohmann::ordered_json(n).dump()) << n;
    }
    // The first key after the brace gets no comma and the second does. The 200 must come out as
    // digits although std::uint8_t is a character type, and 0.5 is exact in binary, so float and
    // double give the same text. The closing brace is left to the caller.
    std::string object = "{";
    AppendJsonKey(object, "a");
    AppendJsonNumber(object, std::uint8_t{200});
    AppendJsonKey(object, "b");
    AppendJsonNumber(object, 0.5f);
    EXPECT_EQ(object, "{\"a\":200,\"b\":0.5");
}

// The whole output of a finished game, table draws and all, pinned by its
// checksum; the short run in twelve_months_seed7.jsonl pins readable text.
// Renew both only for a deliberate change of the month step or the output.
TEST_F(SimFolder, AWholeGameGivesTheOutputItAlwaysGave) {
    const SimRun full = Play(ThriftyGame());
    ASSERT_EQ(full.Status, 0) << full.Err;
    EXPECT_EQ(full.Out.size(), 3729186u);
    // On a mismatch the message prints the new checksum in hex, in the form the constant is
    // written in.
    EXPECT_EQ(Checksum(full.Out), 0xf0065f983d19e69dull) << std::hex << Checksum(full.Out);
}

TEST_F(SimFolder, SummaryAndEndLinesAgreeWithTheFullOutput) {
    SimOptions options = ThriftyGame();
    const std::vector<nlohmann::json> full = Lines(Play(options).Out);
    options.Lines = SimOptions::Output::Summary;
    const std::vector<nlohmann::json> summary = Lines(Play(options).Out);
    ASSERT_EQ(summary.size(), full.size());
    // The last line tells the end and has no state, so it is compared separately below. Writing k
    // + 1 < size, and not k < size - 1, avoids unsigned wrap-around on empty output.
    for (std::size_t k = 0; k + 1 < full.size(); ++k) {
        const nlohmann::json& state = full[k]["state"];
        const nlohmann::json& line = summary[k];
        // Ten is "step" plus the nine fields compared below, so a field added to the summary fails
        // here until it is listed.
        ASSERT_EQ(line.size(), 10u) << k;
        EXPECT_EQ(line["step"], k);
        for (const char* field :
             {"Year", "Month", "Population", "Urban", "Housing", "Finance", "Stage", "Tally", "Chronicle"})
            EXPECT_EQ(line[field], state[field]) << k << ' ' << field;
    }
    EXPECT_EQ(summary.back(), full.back());
    EXPECT_EQ(full.back(), (nlohmann::json{{"end", "finished"}, {"score", 204}}));

    options.Lines = SimOptions::Output::End;
    // Compared as text and not as parsed JSON, which also pins the key order, the spacing and the
    // final newline.
    EXPECT_EQ(Play(options).Out, "{\"end\":\"finished\",\"score\":204}\n");
    options.Months = 3;  // a game cut short ends the same way in every form
    EXPECT_EQ(Play(options).Out, "{\"end\":\"months\"}\n");
}

// Plays the same game, naming no table, beside three different states of Top7.top, and expects
// identical output and an untouched file each time. The last part shows that a table's content
// does reach the output, so the equality is not an empty one.
TEST_F(SimFolder, TheSameSeedGivesTheSameOutputWhateverTableLiesInTheFolder) {
    const SimOptions options = ThriftyGame();
    const std::string first = Play(options).Out;
    // Tables that would each change the draws of the last line: a damaged
    // one, one with this score already in it, one full of better scores.
    SimOptions seven = options;
    // The same game, but entering its score into the folder's file. The short form will do while
    // these runs merely prepare the table.
    seven.Table = "Top7.top";
    seven.Lines = SimOptions::Output::End;
    for (int round = 0; round < 3; ++round) {
        if (round == 0) WriteText("Top7.top", "garbage");
        if (round == 1) std::filesystem::remove("Top7.top");
        // Round 0 plays nothing and keeps the garbage, round 1 starts without a file and enters
        // one score, and round 2 adds six more to it, which makes seven scores of 204.
        for (int n = 0; n < (round == 0 ? 0 : round == 1 ? 1 : 6); ++n) ASSERT_EQ(Play(seven).Status, 0);
        // Taken after the table is prepared and before the run under test, so a difference below
        // can come from that run alone.
        const std::string before = FileText("Top7.top");
        const SimRun again = Play(options);
        EXPECT_EQ(again.Status, 0) << again.Err;
        // A plain comparison, because EXPECT_EQ would print both outputs on failure, each of
        // several megabytes.
        EXPECT_TRUE(again.Out == first) << "round " << round;
        EXPECT_EQ(FileText("Top7.top"), before) << "the folder's table is left alone";
    }
    // Entering into the folder's table, now full of the same score, does change the draws.
    const SimRun withTable = Play(seven);
    EXPECT_EQ(withTable.Out, "{\"end\":\"finished\",\"score\":204}\n");
    seven.Lines = SimOptions::Output::Full;
    EXPECT_NE(Play(seven).Out, first);
}

TEST_F(SimFolder, ANamedTableTakesTheScore) {
    SimOptions options = ThriftyGame();
    options.Lines = SimOptions::Output::End;
    // The simulator does not make the folder of a named table; a missing one fails the run, as a
    // later test shows.
    std::filesystem::create_directory("scores");
    options.Table = "scores/town.top";
    ASSERT_EQ(Play(options).Status, 0);
    // The second run must add to the table and not replace it: two rows hold 204, and the third
    // still has the zero of an unfilled row.
    ASSERT_EQ(Play(options).Status, 0);
    const HighScoreTable table = ReadTable("scores/town.top");
    EXPECT_EQ(table[0].Name, "Иван-град");
    EXPECT_EQ(table[0].Score, 204);
    EXPECT_EQ(table[1].Score, 204);
    EXPECT_EQ(table[2].Score, 0);
    EXPECT_FALSE(std::filesystem::exists("Top7.top"));
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator("scores")) entries.push_back(entry.path().filename());
    // A directory iterator gives its entries in no fixed order.
    std::sort(entries.begin(), entries.end());
    // The lock file stays beside the table after the runs, while no temporary file is left.
    EXPECT_EQ(entries, (std::vector<std::string>{"town.top", "town.top.lock"}));
}

// Two simulators finishing at once against one table, again and again:
// the table is changed under its lock, so both scores are always there.
TEST_F(SimFolder, TwoRunsFinishingAtOnceBothEnterTheirScores) {
    SimOptions options = ThriftyGame();
    options.Lines = SimOptions::Output::End;
    constexpr int Rounds = 20;
    int lost = 0;
    for (int round = 0; round < Rounds; ++round) {
        // A new table for each round, so the first two rows can only come from this round's two
        // runs.
        options.Table = "round" + std::to_string(round) + ".top";
        // Both runs share the options by reference. That works because Play only reads them and
        // the table name changes between rounds.
        ASSERT_TRUE(RunAtOnce(2, [&](int) { return Play(options).Status == 0; })) << round;
        const HighScoreTable table = ReadTable(*options.Table);
        // Had one run overwritten the other's table, the second row would be 0. Such rounds are
        // counted and not asserted, so the message tells how often it happened.
        if (table[0].Score != 204 || table[1].Score != 204) ++lost;
    }
    EXPECT_EQ(lost, 0) << "rounds of " << Rounds << " that lost a score";
}

// A damaged table named by --table is kept beside it, and the messages
// name the file as it was given.
TEST_F(SimFolder, ADamagedNamedTableIsKeptBesideItself) {
    SimOptions options = ThriftyGame();
    options.Lines = SimOptions::Output::End;
    std::filesystem::create_directory("scores");
    options.Table = "scores/town.top";
    WriteText("scores/town.top", "garbage");
    const SimRun run = Play(options);
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The name of the kept copy is not known beforehand, so the message is matched by the words
    // before and after it, and the middle is cut out as the path to read.
    const std::string told = "tikhograd-sim: Файл лучшей семёрки scores/town.top был повреждён. Он сохранён как ";
    const std::string restarted = ", а таблица начата заново.\n";
    // Must stop the test on a mismatch, since the substr below relies on both parts being there.
    ASSERT_TRUE(run.Err.starts_with(told) && run.Err.ends_with(restarted)) << run.Err;
    const std::string copy = run.Err.substr(told.size(), run.Err.size() - told.size() - restarted.size());
    EXPECT_TRUE(copy.starts_with("scores/town.top.damaged-")) << copy;
    EXPECT_EQ(FileText(copy), "garbage");
    EXPECT_EQ(ReadTable("scores/town.top")[0].Score, 204);
}

// A table that cannot be locked, read or written fails the run, and the
// messages name the file as it was given.
TEST_F(SimFolder, ATableThatCannotBeReadOrWrittenIsToldAndFailsTheRun) {
    SimOptions options = ThriftyGame();
    options.Lines = SimOptions::Output::End;
    std::filesystem::create_directory("folder.top");
    struct Case {
        std::string Table, Err;
    };
    // The two cases fail at different steps. A folder in the table's place can be locked but not
    // read; a missing parent folder already defeats the lock file, which lies beside the table.
    const Case cases[] = {
        {"folder.top",
         "Не удалось прочитать файл лучшей семёрки folder.top: это папка, а не файл. Результат этой игры в таблицу "
         "не внесён, файл оставлен как был."},
        {"no-such-folder/town.top",
         "Не удалось заблокировать файл лучшей семёрки no-such-folder/town.top (файл блокировки "
         "no-such-folder/town.top.lock: нет такого файла). Результат этой игры в таблицу не внесён, файл оставлен "
         "как был."},
    };
    for (const Case& c : cases) {
        options.Table = c.Table;
        const SimRun run = Play(options);
        EXPECT_EQ(run.Status, 1) << c.Table;
        EXPECT_EQ(run.Err, "tikhograd-sim: " + c.Err + "\n");
        // The game itself finished, so its end line is still printed; the exit status alone tells
        // that the score was not entered.
        EXPECT_EQ(run.Out, "{\"end\":\"finished\",\"score\":204}\n");
    }
    EXPECT_TRUE(std::filesystem::is_empty("folder.top"));
}

TEST(SimCli, OutputAndTableOptions) {
    struct Case {
        std::vector<std::string> Args;
        std::optional<SimOptions::Output> Lines;  // nothing: refused
        // Empty stands for no --table given. It cannot be mistaken for a value, because an empty
        // --table= is refused.
        std::string Table;
    };
    // A shortened name such as --out is accepted, while the values are matched exactly: END is
    // refused.
    const Case cases[] = {
        {{}, SimOptions::Output::Full, ""},
        {{"--output", "full"}, SimOptions::Output::Full, ""},
        {{"--output=summary"}, SimOptions::Output::Summary, ""},
        {{"--out", "end", "--table", "t.top"}, SimOptions::Output::End, "t.top"},
        {{"--output", "END"}, std::nullopt, ""},
        {{"--output", ""}, std::nullopt, ""},
        {{"--output"}, std::nullopt, ""},
        {{"--table="}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        UsageError error;
        const auto options = ParseArguments(c.Args, error);
        // Stops here on a mismatch, so that neither optional is read below while it is empty.
        ASSERT_EQ(options.has_value(), c.Lines.has_value()) << error.Message;
        if (!options) {
            EXPECT_TRUE(error.Message.starts_with("--output") || error.Message.starts_with("--table")) << error.Message;
            continue;
        }
        EXPECT_EQ(options->Lines, *c.Lines);
        EXPECT_EQ(options->Table.value_or(""), c.Table);
    }
}

}  // namespace tg::test
