// Whole games proven: accepted with the record file's figures, and known
// again as the same game however their journal was compressed.
#include "hall/check/submission_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <sstream>
#include <tuple>
#include <vector>

#include "storage/file_read.h"
#include "storage/journal_file.h"
#include "storage/journal_history.h"
#include "storage/journal_replay.h"
#include "storage/record_file_read.h"
#include "tests/hall/check/journal_edits.h"
#include "tests/support/fresh_folder.h"
#include "simulator/finished_game.h"
#include "simulator/sim_cli.h"
#include "simulator/sim_run.h"

namespace tg::test {
namespace {

// A function that returns a value cannot use ASSERT, so a seed that does not finish is thrown;
// gtest reports that as a failure of the calling test.
simtool::FinishedGame Play(const std::string& city, std::uint32_t seed, bool autoSave = false) {
    auto game = simtool::PlayFinishedGame(city, seed, autoSave);
    if (!game) throw std::runtime_error("seed " + std::to_string(seed) + " does not finish");
    return *game;
}

// The chronicle the check kept is the one a replay of the journal draws.
void ExpectTheJournalsHistory(const ChronicleHistory& kept, const std::string& journal) {
    ChronicleHistory replayed;
    // A failed ASSERT returns from this helper only. The calling test goes on, though it is marked
    // as failed.
    ASSERT_TRUE(journal::ReplayIntoHistory(journal, replayed).Outcome);
    EXPECT_TRUE(kept.Started());
    EXPECT_EQ(kept.CityName(), replayed.CityName());
    // The loop indexes both lists by i, so the lengths must agree before it starts.
    ASSERT_EQ(kept.Months().size(), replayed.Months().size());
    for (std::size_t i = 0; i < kept.Months().size(); ++i) {
        const ChronicleMonth& a = kept.Months()[i];
        const ChronicleMonth& b = replayed.Months()[i];
        // The index is printed with a mismatch, so the first month where the two histories part
        // can be read from the output.
        EXPECT_EQ(std::tie(a.Year, a.Month, a.Values), std::tie(b.Year, b.Month, b.Values)) << i;
    }
    ASSERT_EQ(kept.Events().size(), replayed.Events().size());
    for (std::size_t i = 0; i < kept.Events().size(); ++i) {
        const ChronicleEvent& a = kept.Events()[i];
        const ChronicleEvent& b = replayed.Events()[i];
        EXPECT_EQ(std::tie(a.Kind, a.MonthIndex, a.Text), std::tie(b.Kind, b.MonthIndex, b.Text)) << i;
    }
}

// Exactly 64 characters, digits and small letters only. Capitals fail, so a digest has one
// spelling and can be compared as text.
bool IsHex64(const std::string& text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(HallCheck, AWholeFinishedGameIsAcceptedWithTheRecordFilesFigures) {
    // The second name is made of markup characters and quotes. It must come back in the entry
    // exactly as played, with nothing escaped.
    const std::pair<std::string, std::uint32_t> games[] = {{"Город", 1}, {"<script>&\"'", 3}};
    for (const auto& [city, seed] : games) {
        const simtool::FinishedGame game = Play(city, seed);
        const hall::SubmissionVerdict verdict = hall::CheckSubmission(game.RecordFile, game.Journal);
        ASSERT_TRUE(verdict.Outcome) << city << ": " << verdict.Outcome.Text;
        EXPECT_TRUE(verdict.Outcome.Text.empty());
        const RecordFileValues record = ReadRecordFile(game.RecordFile).Values;
        const hall::HallEntry& e = verdict.Entry;
        // The check leaves the number and the time of acceptance at 0, even for a game it accepts.
        EXPECT_EQ(e.Id, 0);
        EXPECT_EQ(e.AcceptedAt, 0);
        EXPECT_EQ(e.CityName, city);
        EXPECT_EQ(e.Score, game.Score);
        EXPECT_EQ(e.Stage, record.Stage);
        // The chronicle marks a stage never reached with NotReached, the entry with 0, so the
        // years are translated before they are compared.
        const auto year = [](std::int32_t y) { return y == TChronicle::NotReached ? 0 : y; };
        EXPECT_EQ(e.StageYears, (std::array<std::int32_t, 3>{year(record.Chronicle.Stage1Year),
                                                             year(record.Chronicle.Stage2Year),
                                                             year(record.Chronicle.Stage3Year)}));
        // The entry's figures are put back into a TTally so that one comparison covers all eleven.
        // Their order must follow the fields of TTally, and the casts are needed because braces
        // refuse a narrowing conversion.
        const TTally tally{e.TotalPopulation, e.TotalScience, e.TotalCulture, e.TotalSport, e.TotalMedicine,
                           e.CrimeMonths,
                           static_cast<std::uint8_t>(e.NobelCount), static_cast<std::uint8_t>(e.OlympicCount),
                           static_cast<std::uint8_t>(e.EpidemicCount), static_cast<std::uint8_t>(e.TerrorCount),
                           static_cast<std::uint8_t>(e.EscapeCount)};
        EXPECT_EQ(tally, record.Tally);
        // Two tallies left at zero would also be equal; this shows that real figures were
        // compared.
        EXPECT_GT(e.TotalPopulation, 0);
        EXPECT_EQ(e.PlayMinutes, record.Chronicle.PlayMinutes);
        // These games are played in one go, without a save. The count of 1 is tested with a game
        // that was saved and loaded.
        EXPECT_EQ(e.SaveCount, 0);
        EXPECT_EQ(e.Months, 1501);
        EXPECT_TRUE(IsHex64(e.GameDigest)) << e.GameDigest;
        EXPECT_EQ(verdict.History.Months().size(), 1501u);
        EXPECT_FALSE(verdict.History.Events().empty());
        ExpectTheJournalsHistory(verdict.History, game.Journal);
    }
    // Scores fixed by hand. The comparisons above only show that simulator and check agree; a
    // change of the rules or the draws that moved both alike would show here. A score may be below
    // zero.
    EXPECT_EQ(Play("Город", 1).Score, 204);
    EXPECT_EQ(Play("Город", 3).Score, -117);
}

// The journal with one clock reading changed where nothing hangs on it: a
// month whose last reseed is followed by Random(1) draws only (0 whatever the
// seed), the next month reseeding before it draws. The next month's
// generator state goes on from the new reading, as the game's would have.
std::string WithAnotherIrrelevantSeed(const std::string& journal) {
    const journal::Journal parsed = journal::ParseJournal(journal::InflateJournal(journal));
    for (std::size_t i = 1; i + 1 < parsed.Lines.size(); ++i) {
        const auto* month = std::get_if<journal::MonthLine>(&parsed.Lines[i]);
        const auto* next = std::get_if<journal::MonthLine>(&parsed.Lines[i + 1]);
        if (!month || !next || month->Draws.empty() || next->Draws.empty() ||
            !std::holds_alternative<journal::Reseed>(next->Draws.front()))
            continue;
        // Walks back until last stands just after the last reseed. For reseed, draw, reseed, draw
        // it goes from 4 to 3: the reseed is entry 2, and the draws that hang on it begin at entry
        // 3.
        std::size_t last = month->Draws.size();
        while (last > 0 && !std::holds_alternative<journal::Reseed>(month->Draws[last - 1])) --last;
        // The month has no reseed at all, so it holds no clock reading to change.
        if (last == 0) continue;
        bool onlyOnes = true;
        // No reseed can follow last, so std::get always finds a draw here. When the reseed is the
        // month's final entry the loop does not run and the month qualifies.
        for (std::size_t d = last; d < month->Draws.size(); ++d)
            onlyOnes = onlyOnes && std::get<journal::Draw>(month->Draws[d]).Range == 1;
        if (!onlyOnes) continue;
        const std::uint32_t seed = std::get<journal::Reseed>(month->Draws[last - 1]).Seed;
        // The remainder keeps the new reading within a day: with 86,400,000 milliseconds, a seed
        // of 86,399,000 becomes 3,321. The step is shorter than a day, so the result always
        // differs from the old seed.
        const std::uint32_t other = (seed + 4321) % journal::MillisecondsPerDay;
        // EditLine counts from 1, so i + 1 is this month and i + 2 the next. The second edit works
        // on the result of the first; on the original journal it would lose the new seed.
        const std::string edited = EditLine(journal, i + 1, [&](journal::Line& l) {
            std::get<journal::Reseed>(std::get<journal::MonthLine>(l).Draws[last - 1]).Seed = other;
        });
        return EditLine(edited, i + 2, [&](journal::Line& l) {
            // When the new reading is the smaller, the difference wraps around in 64 bits and
            // adding it subtracts: from 86,399,000 to 3,321 the state goes down by 86,395,679.
            std::get<journal::MonthLine>(l).Rng += std::uint64_t{other} - seed;
        });
    }
    throw std::runtime_error("no month whose last reseed decides nothing");
}

TEST(HallCheck, TheSamePlayIsTheSameGameHoweverItIsWrittenAndOtherPlaysAreOthers) {
    const simtool::FinishedGame game = Play("Город", 1);
    const std::string digest = hall::CheckSubmission(game.RecordFile, game.Journal).Entry.GameDigest;
    ASSERT_TRUE(IsHex64(digest));
    const std::vector<std::string> lines = JournalLines(game.Journal);
    const simtool::FinishedGame renamed = Play("Село", 1);
    // What may change without making another game: the compression level, the program named in the
    // start line, the city's name and a clock reading that decides nothing. The last pair changes
    // two of them at once.
    const std::pair<std::string, std::string> sameGame[] = {
        {game.RecordFile, Gzip(lines, 9)},
        {game.RecordFile, Gzip(lines, 1)},
        {game.RecordFile,
         EditLine(game.Journal, 1, [](journal::Line& l) { std::get<journal::StartLine>(l).Program = "Тихоград 2.0"; })},
        {renamed.RecordFile, renamed.Journal},
        {game.RecordFile, WithAnotherIrrelevantSeed(game.Journal)},
        {renamed.RecordFile, WithAnotherIrrelevantSeed(renamed.Journal)},
    };
    for (const auto& [record, journal] : sameGame) {
        // A case whose journal came out byte for byte the same would prove nothing about the
        // digest.
        ASSERT_NE(journal, game.Journal);
        const hall::SubmissionVerdict verdict = hall::CheckSubmission(record, journal);
        ASSERT_TRUE(verdict.Outcome) << verdict.Outcome.Text;
        EXPECT_EQ(verdict.Entry.GameDigest, digest) << verdict.Entry.CityName;
    }
    // Other seeds that drew otherwise, the autosave on: other plays.
    const simtool::FinishedGame others[] = {Play("Город", 3), Play("Город", 8), Play("Город", 2, true)};
    std::vector<std::string> digests{digest};
    for (const simtool::FinishedGame& other : others) {
        const hall::SubmissionVerdict verdict = hall::CheckSubmission(other.RecordFile, other.Journal);
        ASSERT_TRUE(verdict.Outcome) << verdict.Outcome.Text;
        // Each digest is compared with all those before it, so the four plays must differ from one
        // another and not just from the first.
        for (const std::string& seen : digests) EXPECT_NE(verdict.Entry.GameDigest, seen);
        digests.push_back(verdict.Entry.GameDigest);
    }
}

TEST(HallCheck, SubmissionsAreProvenOnSeveralThreadsAtOnce) {
    const simtool::FinishedGame game = Play("Город", 8);
    const std::string digest = hall::CheckSubmission(game.RecordFile, game.Journal).Entry.GameDigest;
    // Declared after game, so destroyed before it: a future from std::async waits for its thread,
    // and the reference each lambda holds stays good until then.
    std::vector<std::future<hall::SubmissionVerdict>> checks;
    // launch::async gives each check its own thread; under the default policy they could run one
    // after another inside get(). The digest they must match was worked out beforehand by a check
    // running alone.
    for (int i = 0; i < 6; ++i)
        checks.push_back(std::async(std::launch::async, [&game] { return hall::CheckSubmission(game.RecordFile, game.Journal); }));
    for (auto& check : checks) {
        const hall::SubmissionVerdict verdict = check.get();
        EXPECT_TRUE(verdict.Outcome) << verdict.Outcome.Text;
        EXPECT_EQ(verdict.Entry.GameDigest, digest);
    }
}

// Stops when it has been asked `lines` times.
class StopAfter final : public journal::ReplayObserver {
public:
    explicit StopAfter(int lines) : left_(lines) {}
    // The count is tested before it is lowered: with 2 left the answers are yes, yes, no. After
    // that it is negative and the answer stays no.
    bool GoOn() override { return left_-- > 0; }

private:
    int left_;
};

TEST(HallCheck, AReplayStopsWhereItsObserverSays) {
    const simtool::FinishedGame game = Play("Город", 1);
    const journal::Journal parsed = journal::ParseJournal(journal::InflateJournal(game.Journal));
    // Stopped before the first line, just after the start line, and well into the months.
    for (const int lines : {0, 1, 40}) {
        StopAfter observer(lines);
        const journal::ReplayOutcome outcome = journal::ReplayJournal(parsed, observer);
        EXPECT_EQ(outcome.Outcome.Kind, Fault::Stopped);
        EXPECT_EQ(outcome.Outcome.Line, static_cast<std::size_t>(lines + 1));
        EXPECT_EQ(outcome.Outcome.Month, 0) << "a stop lies between lines";
        EXPECT_EQ(outcome.Outcome.Text, "line " + std::to_string(lines + 1) + ": the replay was stopped before this line");
        // The start line is no month, so 40 lines give 39 months. The max keeps the case of 0
        // lines from expecting -1.
        EXPECT_EQ(outcome.Months, std::max(lines - 1, 0));
    }
    // 1 << 20 is 1,048,576 lines, which this journal does not reach, so an observer that is asked
    // but never stops must leave the replay a success.
    StopAfter never(1 << 20);
    const journal::ReplayOutcome whole = journal::ReplayJournal(parsed, never);
    EXPECT_TRUE(whole.Outcome) << whole.Outcome.Text;
}

// Games the simulator plays in a folder of their own, as a player's game
// folder: saved, loaded again, or ended early.
class HallCheckPlayed : public FreshFolderTest {
protected:
    HallCheckPlayed() : FreshFolderTest("hall-check-") {}

    static simtool::SimOptions Options(const std::string& policy, std::uint32_t seed) {
        simtool::SimOptions options;
        options.Seed = seed;
        options.Lines = simtool::SimOptions::Output::End;
        simtool::UsageError error;
        // The policy is parsed from text as if read from a file, with the newline such a file
        // would have. The policies used here are seventeen numbers each.
        if (!simtool::ParsePolicy(policy + "\n", "p.txt", options.Policy, error)) throw std::runtime_error(error.Message);
        return options;
    }
    static void Run(const simtool::SimOptions& options) {
        std::ostringstream out, err;
        // A failed run throws the simulator's own error text, so a broken setup is not mistaken
        // for a wrong verdict.
        if (simtool::RunSimulation(options, out, err) != 0) throw std::runtime_error(err.str());
    }
    static std::string Read(const std::filesystem::path& path) {
        const FileBytes file = ReadFileHead(path, 16u << 20);
        if (!file.Outcome) throw std::runtime_error("cannot read " + path.string());
        return file.Bytes;
    }
    // The record file the finished game left in the folder.
    static std::string RecordFile() {
        // Takes the first .txt file it meets in the working folder, so a test must leave only one
        // there; with more, the order of the directory would choose.
        for (const auto& entry : std::filesystem::directory_iterator("."))
            if (entry.path().extension() == ".txt") return Read(entry.path());
        throw std::runtime_error("no record file");
    }
    // Two hundred months, saved, then loaded and played to the end; the
    // journal beside the save kept (one chain) or lost (a loaded start).
    void PlaySavedAndLoaded(bool keepChain) {
        // Both runs have the same policy and seed, and the paths are relative, so the second finds
        // what the first wrote in the working folder.
        simtool::SimOptions first = Options(Thrifty, 1);
        first.Months = 200;
        first.Save = "S.tgr";
        first.Journal = "J1.tgj";
        Run(first);
        // S.tgj is the journal kept beside the save S.tgr. Removing it between the runs is the
        // only difference between the two cases: the second run then has no record of the first
        // two hundred months.
        if (!keepChain) std::filesystem::remove("S.tgj");
        simtool::SimOptions second = Options(Thrifty, 1);
        second.Load = "S.tgr";
        second.Journal = "J2.tgj";
        // Only the run that plays to the end asks for a record, so RecordFile finds a single one.
        second.Record = true;
        Run(second);
    }
    static constexpr const char* Thrifty = "4 6 5 6 3 4 1 5 3 12 0 3 0 12 2 0 2";
};

TEST_F(HallCheckPlayed, AGameSavedAndLoadedAgainInOneChainIsAccepted) {
    PlaySavedAndLoaded(true);
    const hall::SubmissionVerdict verdict = hall::CheckSubmission(RecordFile(), Read("J2.tgj"));
    ASSERT_TRUE(verdict.Outcome) << verdict.Outcome.Text;
    // The save at month 200 is counted once. The months are as many as in a game played in one go,
    // so those before the load are neither lost nor counted twice.
    EXPECT_EQ(verdict.Entry.SaveCount, 1);
    EXPECT_EQ(verdict.Entry.Months, 1501);
    ExpectTheJournalsHistory(verdict.History, Read("J2.tgj"));
}

TEST_F(HallCheckPlayed, TheSameGameSavedUnderOtherFileNamesIsTheSameGame) {
    PlaySavedAndLoaded(true);
    const std::string record = RecordFile();
    const std::string journal = Read("J2.tgj");
    const hall::SubmissionVerdict verdict = hall::CheckSubmission(record, journal);
    ASSERT_TRUE(verdict.Outcome) << verdict.Outcome.Text;
    // The save and the load name their file; the name decides nothing.
    const std::string names[] = {"S2.tgr", "Город на реке.tgr"};
    for (const std::string& name : names) {
        std::vector<std::string> lines = JournalLines(journal);
        int renamed = 0;
        for (std::string& line : lines) {
            // The lines are changed as plain text, not through EditLine, and those without the
            // file name stay as they are.
            const auto at = line.find("S.tgr");
            if (at == std::string::npos) continue;
            // 5 is the length of "S.tgr"; the new name may be longer, since the lines are
            // compressed afresh below.
            line.replace(at, 5, name);
            ++renamed;
        }
        // Without this, a journal that no longer named the file would be compared with itself and
        // pass.
        ASSERT_GE(renamed, 2) << "a save line and a load line";
        const hall::SubmissionVerdict other = hall::CheckSubmission(record, Gzip(lines));
        ASSERT_TRUE(other.Outcome) << name << ": " << other.Outcome.Text;
        EXPECT_EQ(other.Entry.GameDigest, verdict.Entry.GameDigest) << name;
    }
}

TEST_F(HallCheckPlayed, AGameStartedFromASaveIsRefused) {
    PlaySavedAndLoaded(false);
    const hall::SubmissionVerdict verdict = hall::CheckSubmission(RecordFile(), Read("J2.tgj"));
    // The game was played to its end and left a record, so the refusal comes from how its journal
    // begins.
    EXPECT_FALSE(verdict.Outcome);
    EXPECT_EQ(verdict.Outcome.Text,
              "Игра начата с сохранения, а не с новой игры: в зал принимаются только партии целиком.");
}

TEST_F(HallCheckPlayed, AGameThatEndedBefore2025IsRefused) {
    // The record sent with each case is of another game, played with seed 1 against their seed 2.
    // The verdict must still name the unfinished game as the reason, not a record that does not
    // match.
    const simtool::FinishedGame finished = Play("Иван-град", 1);
    const std::pair<const char*, const char*> cases[] = {
        {Thrifty, "Игра не окончена: центр отстранил вас от управления городом за долги."},  // seed 2: dismissed
        {"10 10 10 10 10 10 0 0 0 0 0 0 0 0 0 0 0", "Игра не окончена: в городе не осталось жителей."},
    };
    for (const auto& [policy, reason] : cases) {
        simtool::SimOptions options = Options(policy, 2);
        options.Journal = "J.tgj";
        Run(options);
        const hall::SubmissionVerdict verdict = hall::CheckSubmission(finished.RecordFile, Read("J.tgj"));
        EXPECT_FALSE(verdict.Outcome);
        // The whole sentence is compared, since each way of ending early has a reason of its own;
        // the policy is printed to tell the cases apart.
        EXPECT_EQ(verdict.Outcome.Text, reason) << policy;
    }
}

}  // namespace
}  // namespace tg::test
