// The luck of a game: the same figures every time and from the simulator, a
// game whose clock readings were chosen at the top, an honest one not.
#include "hall/luck/luck_figures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "hall/check/game_digest.h"
#include "hall/check/submission_check.h"
#include "storage/file_read.h"
#include "storage/journal_file.h"
#include "tests/hall/luck/chosen_readings.h"
#include "tests/support/fresh_folder.h"
#include "simulator/finished_game.h"
#include "simulator/sim_cli.h"
#include "simulator/sim_run.h"

namespace tg::test {
namespace {

// The journal comes gzipped, so it is inflated before it is parsed. Tests that edit a journal here
// change the parsed lines and need no packing again.
journal::Journal Parsed(const std::string& bytes) { return journal::ParseJournal(journal::InflateJournal(bytes)); }

// Throws where a test would use ASSERT, because the ASSERT macros work only in functions that
// return void. GoogleTest reports the exception as a failure of the test.
simtool::FinishedGame Play(const std::string& city, std::uint32_t seed) {
    auto game = simtool::PlayFinishedGame(city, seed);
    if (!game) throw std::runtime_error("seed " + std::to_string(seed) + " does not finish");
    return *game;
}

// Measures with the journal's own game digest, as opposed to the fixed texts some tests below pass
// in its place. A journal that cannot be measured throws with the reason.
hall::LuckFigures Luck(const std::string& journalBytes, std::int32_t score, int fortunes = 100) {
    const journal::Journal journal = Parsed(journalBytes);
    const auto luck = hall::MeasureLuck(journal, score, hall::GameDigestOf(journal), fortunes);
    if (!luck) throw std::runtime_error("no luck measured: " + luck.Problem().Text);
    return *luck;
}

TEST(HallLuck, TheFiguresOfOneGameAreTheSameEveryTime) {
    const simtool::FinishedGame game = Play("Город", 1);
    const hall::LuckFigures first = Luck(game.Journal, game.Score);
    EXPECT_EQ(first.Fortunes, 100);
    EXPECT_GE(first.Percentile, 0);
    EXPECT_LE(first.Percentile, 100);
    // Compares the whole set of figures, so the median must repeat as well as the percentile.
    EXPECT_EQ(Luck(game.Journal, game.Score), first);
    // The same play under another name is the same game, with the same luck.
    const simtool::FinishedGame renamed = Play("Село", 1);
    // The percentile depends on the score, so equal scores come first: if they differed, the
    // comparison below would say nothing about the name.
    ASSERT_EQ(renamed.Score, game.Score);
    EXPECT_EQ(Luck(renamed.Journal, renamed.Score), first);
}

// Both sides play under ProsperousPolicy, so what sets them apart is the choice of readings and
// not better taxes or funding.
TEST(HallLuck, AGameOfChosenReadingsStandsAtTheTopAndHonestGamesDoNot) {
    const auto chosen = PlayWithChosenReadings("Удачино");
    ASSERT_TRUE(chosen);
    // The check accepts this game, since each chosen reading is one a clock can give. Nothing but
    // the luck figures tells it from an honest game.
    const hall::SubmissionVerdict verdict = hall::CheckSubmission(chosen->RecordFile, chosen->Journal);
    ASSERT_TRUE(verdict.Outcome) << verdict.Outcome.Text;
    const hall::LuckFigures luck = Luck(chosen->Journal, chosen->Score);
    // With 100 fortunes, 99 is reached when, say, 99 score below the game and none ties with it.
    EXPECT_GE(luck.Percentile, 99) << "score " << chosen->Score << ", median " << luck.MedianScore;
    EXPECT_GT(chosen->Score, luck.MedianScore);
    for (const std::uint32_t seed : {1u, 3u, 8u}) {
        const auto played = simtool::PlayFinishedGameWithPolicy("Город", seed, ProsperousPolicy);
        ASSERT_TRUE(played) << seed;
        const simtool::FinishedGame& honest = *played;
        const hall::LuckFigures figures = Luck(honest.Journal, honest.Score);
        EXPECT_LT(figures.Percentile, 99) << "seed " << seed << ": score " << honest.Score << ", median "
                                          << figures.MedianScore;
        EXPECT_GT(chosen->Score, figures.MedianScore) << seed;
    }
}

// The percentile is the share of fortunes below the score plus half the share of those that tie.
// The tests move the score around the median and watch the ties change sides.
TEST(HallLuck, ThePercentileCountsTheFortunesBelowAndTiesHalf) {
    const simtool::FinishedGame game = Play("Город", 8);
    const hall::LuckFigures luck = Luck(game.Journal, game.Score, 15);
    EXPECT_EQ(luck.Fortunes, 15);
    // The extreme scores pin the two ends: all 15 fortunes lie below the largest number and none
    // below the smallest.
    EXPECT_EQ(Luck(game.Journal, std::numeric_limits<std::int32_t>::max(), 15).Percentile, 100);
    EXPECT_EQ(Luck(game.Journal, std::numeric_limits<std::int32_t>::min(), 15).Percentile, 0);
    // Of an odd number of fortunes the median is one of them: at least one
    // ties with it, at most seven lie below it and at most seven above.
    const int atMedian = Luck(game.Journal, luck.MedianScore, 15).Percentile;
    // Scores are whole numbers, so one point more turns each tie at the median into a fortune
    // below. A tie then counts 1 instead of 1/2, which adds at least 0.5 / 15, or 3.3 %: enough to
    // show after rounding.
    const int above = Luck(game.Journal, luck.MedianScore + 1, 15).Percentile;
    // One point less puts the ties above the score, where they count nothing, so the percentile
    // drops by at least the same 3.3 %.
    const int below = Luck(game.Journal, luck.MedianScore - 1, 15).Percentile;
    EXPECT_LT(atMedian, above);
    EXPECT_GT(atMedian, below);
    EXPECT_LE(below, 47);  // 7 of 15 below, none tying: 46.7 %
    // The median and the seven at or below it make at least 8 of 15 below this score: 53.3 %.
    EXPECT_GE(above, 53);
}

// Journals that give no figures: the reasons.
TEST(HallLuck, WhatCannotBeMeasuredSaysWhy) {
    const simtool::FinishedGame game = Play("Город", 1);
    const journal::Journal whole = Parsed(game.Journal);
    // Each edit works on a copy, so `whole` stays sound for the other cases and for the loop over
    // the numbers of fortunes.
    const auto edited = [&whole](auto edit) {
        journal::Journal j = whole;
        edit(j);
        return j;
    };
    // The journal is a start line, then months, then the end, with no save among them. So
    // resize(1) leaves the start alone, and a load put in at index 5, after four months, has no
    // save to go back to.
    const std::pair<journal::Journal, std::string> cases[] = {
        {edited([](journal::Journal& j) { j.Lines.clear(); }), "the journal does not start from a new game"},
        {edited([](journal::Journal& j) {
             std::get<journal::StartLine>(j.Lines.front()).From = journal::StartLine::Kind::LoadedGame;
         }),
         "the journal does not start from a new game"},
        {edited([](journal::Journal& j) { j.Lines.resize(1); }), "the journal has no month"},
        {edited([](journal::Journal& j) { j.Lines.insert(j.Lines.begin() + 5, journal::LoadLine{"S.tgr", ""}); }),
         "a load with no save before it"},
        {edited([](journal::Journal& j) { std::get<journal::MonthLine>(j.Lines[3]).Values[2] = 1234567; }),
         "the journal holds inputs no field can hold"},
    };
    for (const auto& [journal, reason] : cases) {
        const auto luck = hall::MeasureLuck(journal, game.Score, "x", 3);
        EXPECT_FALSE(luck) << reason;
        EXPECT_EQ(luck.Problem().Kind, Fault::Damaged) << reason;
        EXPECT_EQ(luck.Problem().Text, reason);
    }
    // The journal is sound here, so the number alone is at fault. It gets BadArgument, a mistake
    // of the caller, where a bad journal gets Damaged.
    for (const int fortunes : {0, -1, hall::MaxFortunes + 1}) {
        const auto luck = hall::MeasureLuck(whole, game.Score, "x", fortunes);
        EXPECT_FALSE(luck);
        EXPECT_EQ(luck.Problem().Kind, Fault::BadArgument);
        EXPECT_EQ(luck.Problem().Text, "the number of fortunes must be 1 to 10000");
    }
}

// Games the simulator plays in a folder of their own.
class HallLuckPlayed : public FreshFolderTest {
protected:
    HallLuckPlayed() : FreshFolderTest("hall-luck-") {}

    // The seed is fixed and just the end is printed. The policy is parsed as the text of a
    // one-line file, hence the added line end; "p.txt" is a name handed to the parser, and no such
    // file is written here.
    static simtool::SimOptions Options(const std::string& policy) {
        simtool::SimOptions options;
        options.Seed = 1;
        options.Lines = simtool::SimOptions::Output::End;
        simtool::UsageError error;
        if (!simtool::ParsePolicy(policy + "\n", "p.txt", options.Policy, error)) throw std::runtime_error(error.Message);
        return options;
    }
    static std::string Run(const simtool::SimOptions& options) {
        std::ostringstream out, err;
        if (simtool::RunSimulation(options, out, err) != 0) throw std::runtime_error(err.str());
        return out.str();
    }
    static std::string Read(const std::filesystem::path& path) {
        const FileBytes file = ReadFileHead(path, 16u << 20);
        if (!file.Outcome) throw std::runtime_error("cannot read " + path.string());
        return file.Bytes;
    }
    // Each policy gives seventeen values, as many as ProsperousPolicy. The lavish one sets the
    // first six to 2 and the other eleven to 9, far enough from the thrifty one for the outcome to
    // differ.
    static constexpr const char* Thrifty = "4 6 5 6 3 4 1 5 3 12 0 3 0 12 2 0 2";
    static constexpr const char* Lavish = "2 2 2 2 2 2 9 9 9 9 9 9 9 9 9 9 9";
};

TEST_F(HallLuckPlayed, MonthsPlayedAndThenLoadedAwayDoNotCount) {
    // 20 months saved; from the save 60 lavish months, abandoned; from the
    // save again, thrifty months to the end.
    simtool::SimOptions first = Options(Thrifty);
    // This run must come first: the two after it load the S.tgr it writes.
    first.Months = 20;
    first.Save = "S.tgr";
    first.Journal = "J1.tgj";
    Run(first);
    simtool::SimOptions abandoned = Options(Lavish);
    abandoned.Load = "S.tgr";
    abandoned.Months = 60;
    abandoned.Journal = "J2.tgj";
    Run(abandoned);
    simtool::SimOptions kept = Options(Thrifty);
    kept.Load = "S.tgr";
    kept.Journal = "J3.tgj";
    Run(kept);
    // One journal of all three: the abandoned months, then the load again.
    const journal::Journal tried = Parsed(Read("J2.tgj"));
    const journal::Journal final = Parsed(Read("J3.tgj"));
    // Months may not follow an end line, so it has to go before the last part is joined on.
    journal::Journal both = tried;
    // (the lavish city was dismissed: its end is gone with its months)
    if (std::holds_alternative<journal::EndLine>(both.Lines.back())) both.Lines.pop_back();
    // Finds where the kept game goes back to the save. at() throws if there is no load line, so
    // the search cannot run past the end.
    std::size_t load = 0;
    while (!std::holds_alternative<journal::LoadLine>(final.Lines.at(load))) ++load;
    // The lines before the load are already in `tried`, so just the load and what follows are
    // added. The result runs: the first 20 months and the save, the load and the lavish months,
    // the load again and the thrifty months to the end.
    both.Lines.insert(both.Lines.end(), final.Lines.begin() + static_cast<std::ptrdiff_t>(load), final.Lines.end());
    // Months were played from the save and abandoned.
    ASSERT_GT(tried.Lines.size(), load + 10);
    // If no months had been abandoned, the two journals would be nearly alike and their equal
    // figures would prove nothing.
    ASSERT_GT(both.Lines.size(), final.Lines.size() + 10);

    // The same text stands in for the game digest each time, so the journals are measured along
    // the same fortunes and a difference can come only from the months played.
    const auto luckOf = [](const journal::Journal& j, std::int32_t score) {
        return hall::MeasureLuck(j, score, "the same fortunes", 20);
    };
    // Three scores, since a single one could give equal percentiles by chance, at 0 or 100 for
    // instance.
    for (const std::int32_t score : {0, 150, 300}) {
        const auto all = luckOf(both, score);
        const auto played = luckOf(final, score);
        ASSERT_TRUE(all && played);
        EXPECT_EQ(*all, *played) << score;
    }
    // The lavish months do tell where they are played.
    EXPECT_NE(luckOf(tried, 150)->MedianScore, luckOf(final, 150)->MedianScore);
}

TEST_F(HallLuckPlayed, TheSimulatorPrintsTheHallsFigures) {
    const simtool::FinishedGame game = Play("Город", 3);
    {
        // The inner block closes the file, and so flushes it, before the simulator reads it.
        // Binary mode keeps the gzip bytes free of line end conversion.
        std::ofstream file("G.tgj", std::ios::binary);
        file << game.Journal;
    }
    // The 40 must match the --luck below, as the figures depend on the number of fortunes.
    const hall::LuckFigures luck = Luck(game.Journal, game.Score, 40);
    simtool::UsageError error;
    const auto options = simtool::ParseArguments({"--replay", "G.tgj", "--output", "end", "--luck", "40"}, error);
    ASSERT_TRUE(options) << error.Message;
    std::ostringstream out, err;
    EXPECT_EQ(simtool::RunSimulation(*options, out, err), 0) << err.str();
    // The output is compared to the byte: the line of the replay's end comes first and the line of
    // luck second.
    EXPECT_EQ(out.str(), "{\"end\":\"finished\",\"score\":" + std::to_string(game.Score) + "}\n{\"luck\":" +
                             std::to_string(luck.Percentile) + ",\"median_score\":" +
                             std::to_string(luck.MedianScore) + ",\"fortunes\":40}\n");
    EXPECT_EQ(err.str(), "");
}

TEST(HallLuckOptions, LuckGoesWithAReplayOnly) {
    // The limits of the number, 1 to 10000, are tried just outside at 0 and 10001. Parsing settles
    // these cases, so J.tgj need not exist.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--luck", "5"}, "--luck needs --replay"},
        {{"--replay", "J.tgj", "--luck", "0"}, "--luck: \"0\" is not a number of fortunes from 1 to 10000"},
        {{"--replay", "J.tgj", "--luck", "10001"}, "--luck: \"10001\" is not a number of fortunes from 1 to 10000"},
        {{"--replay", "J.tgj", "--luck", "x"}, "--luck: \"x\" is not a number of fortunes from 1 to 10000"},
        {{"--replay", "J.tgj", "--csv", "--luck", "5"}, "--luck cannot be combined with --csv"},
    };
    for (const auto& [args, message] : cases) {
        simtool::UsageError error;
        EXPECT_FALSE(simtool::ParseArguments(args, error)) << message;
        EXPECT_EQ(error.Message, message);
    }
    simtool::UsageError error;
    // The value may also be joined to the option with "=".
    const auto options = simtool::ParseArguments({"--replay", "J.tgj", "--luck=100"}, error);
    ASSERT_TRUE(options) << error.Message;
    EXPECT_EQ(options->Luck, 100);
}

}  // namespace
}  // namespace tg::test
