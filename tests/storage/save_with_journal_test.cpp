// A save and its journal stand or fall together: the journal beside a new
// save is always its own, a save that could not be written costs the player
// nothing (its draws are made all the same), and a failed January autosave
// is marked so that the game still replays.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <random>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "sim/month_step.h"
#include "sim/new_game.h"
#include "sim/quiet_host.h"
#include "storage/file_read.h"
#include "storage/game_journal.h"
#include "storage/journal_replay.h"
#include "storage/save_with_journal.h"
#include "storage/saved_game.h"
#include "storage/saved_game_format.h"
#include "storage/state_digest.h"
#include "tests/storage/storage_fixtures.h"

namespace tg {
namespace {

namespace fs = std::filesystem;
using namespace journal;

// The January autosave as the game window makes it; failures are kept.
class AutoSavingHost final : public QuietHost {
public:
    AutoSavingHost(TSity& city, GameJournal& journal, fs::path folder)
        : city_(city), journal_(journal), folder_(std::move(folder)) {}
    void AutoSave() override {
        const SaveWithJournal saved = AutoSaveGameWithJournal(city_, journal_, folder_);
        (saved.Save ? Written : Failed) += 1;
    }
    int Written = 0, Failed = 0;

private:
    TSity& city_;
    GameJournal& journal_;
    fs::path folder_;
};

// A game of its own with the autosave on, its journal in `folder`.
struct Game {
    TSity City;
    EnterpriseNameList Names;
    std::uint8_t AutoSaveOn = 1;
    Generator Rng;
    GameJournal Journal{Rng, "save_with_journal_test"};
    AutoSavingHost Host;
    PolicyFields Fields{City};
    GameContext Context{City, Fields, Names, AutoSaveOn, Host, Journal.Source()};

    Game(const fs::path& folder, std::uint32_t seed) : Rng(SteppingClock(seed * 7919u, 1000), seed), Host(City, Journal, folder) {
        City.CityName = "Сосновка";
        InitNewGame(City, Names, Fields);
        for (int f = 1; f <= SpinFieldCount; ++f) Fields.Field(f).Type(f <= TaxFieldCount ? "5" : "3");
        EXPECT_TRUE(Journal.StartNewGame(folder / LiveName, City));
    }
    void Month() {
        Journal.BeginMonth(Fields, AutoSaveOn, City);
        MonthStep(Context);
        EXPECT_TRUE(Journal.EndMonth(City));
    }
};

ReplayOutcome Replayed(const std::string& bytes) {
    ReplayObserver quiet;
    return ReplayJournal(ParseJournal(InflateJournal(bytes)), quiet);
}

TEST(SaveWithJournal, ASaveThatCannotBeWrittenCountsNothingButDrawsAsAWrittenOne) {
    struct Case {
        const char* what;
        const char* name;
    };
    for (const Case c : {Case{"a folder that is not there", "нет/Игра"}, Case{"a folder in the save's place", "папка"}}) {
        SCOPED_TRACE(c.what);
        test::TempFolder good, bad;
        fs::create_directory(bad / "папка.tgr");
        Game written(good.Path(), 5), failed(bad.Path(), 5);
        written.Month();
        failed.Month();
        const std::int32_t before = failed.City.Chronicle.SaveCount;

        EXPECT_TRUE(SaveGameWithJournal(written.City, written.Journal, good.Path(), "Игра").Save);
        const SaveWithJournal result = SaveGameWithJournal(failed.City, failed.Journal, bad.Path(), c.name);
        EXPECT_EQ(result.Save.Kind, Fault::WriteFailed);
        EXPECT_EQ(failed.City.Chronicle.SaveCount, before);
        EXPECT_EQ(written.City.Chronicle.SaveCount, before + 1);
        EXPECT_EQ(failed.Rng.State(), written.Rng.State()) << "the save's draws do not depend on the disk";

        // Played on, the game with the failed save replays as it was played.
        failed.Month();
        EXPECT_TRUE(Replayed(failed.Journal.Bytes()).Outcome) << Replayed(failed.Journal.Bytes()).Outcome.Text;
    }
}

TEST(SaveWithJournal, FailedAutoSavesAreNotCountedAndTheGameStillReplays) {
    test::TempFolder good, bad;
    fs::create_directory(bad / std::string(saved_game::AutoSaveName));  // no file can take its place
    Game written(good.Path(), 11), failed(bad.Path(), 11);
    for (int month = 0; month < 40; ++month) {
        written.Month();
        failed.Month();
    }
    ASSERT_EQ(written.Host.Written, 3);
    EXPECT_EQ(written.City.Chronicle.SaveCount, 3);
    EXPECT_EQ(failed.Host.Failed, 3);
    EXPECT_EQ(failed.City.Chronicle.SaveCount, 0) << "a save that did not happen does not divide the score";

    int marked = 0;
    for (const Line& line : ParseJournal(InflateJournal(failed.Journal.Bytes())).Lines)
        if (const auto* month = std::get_if<MonthLine>(&line); month && month->AutoSave) {
            EXPECT_FALSE(month->AutoSave->Written);
            ++marked;
        }
    EXPECT_EQ(marked, 3);
    for (const Game* game : {&written, &failed}) {
        const ReplayOutcome replay = Replayed(game->Journal.Bytes());
        EXPECT_TRUE(replay.Outcome) << replay.Outcome.Text;
        EXPECT_EQ(replay.Final.Chronicle.SaveCount, game->City.Chronicle.SaveCount);
    }
    // Failed or not, the autosave draws the same: the two games are one game but for the count.
    TSity counted = failed.City;
    counted.Chronicle.SaveCount = 3;
    EXPECT_EQ(StateDigest(counted), StateDigest(written.City));
}

// The digests of the states the journal's save lines hold, in order.
std::vector<std::string> SavedDigests(const fs::path& journalPath) {
    std::vector<std::string> digests;
    for (const Line& line : ParseJournal(ReadJournalFile(journalPath)).Lines)
        if (const auto* save = std::get_if<SaveLine>(&line)) digests.push_back(save->Digest);
    return digests;
}

// Kills this process once it has spent `cpu` of its own processor time: the
// kill lands at the same point of its work however busy the machine is.
void KillAfterCpuTime(std::chrono::nanoseconds cpu) {
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGKILL;
    timer_t timer{};
    itimerspec at{};
    at.it_value.tv_sec = static_cast<time_t>(cpu.count() / 1'000'000'000);
    at.it_value.tv_nsec = static_cast<long>(cpu.count() % 1'000'000'000);
    if (::timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &timer) != 0 || ::timer_settime(timer, 0, &at, nullptr) != 0)
        ::_exit(4);
}

// Saves over one name as fast as it can, a month between while the game
// goes on, and is killed `cpu` after its first save stands.
[[noreturn]] void SaveUntilKilled(const fs::path& folder, std::uint32_t seed, std::chrono::nanoseconds cpu) {
    Game game(folder, seed);
    for (bool first = true;; first = false) {
        if (CanPlayMonth(game.City)) game.Month();
        if (!SaveGameWithJournal(game.City, game.Journal, folder, "Игра").Save) ::_exit(3);
        if (first) KillAfterCpuTime(cpu);
    }
}

// A kill at any moment, many times over: whenever a save stands, the
// journal beside it is its own (the chain goes on from it) or, killed
// between the two renames, the next save's; never an older one.
TEST(SaveWithJournal, AKillAtAnyMomentNeverLeavesASaveBesideAnOlderJournal) {
    test::TempFolder folder;
    const fs::path save = folder / "Игра.tgr";
    std::mt19937 pick(2024);
    int checked = 0, chained = 0;
    for (int round = 0; round < 60; ++round) {
        // Each round a game of its own, from an empty folder.
        for (const auto& entry : fs::directory_iterator(folder.Path())) fs::remove_all(entry.path());
        // Only where the kill lands is random; what must hold holds wherever it does.
        const std::chrono::nanoseconds cpu{1 + pick() % 20'000'000};
        const pid_t child = ::fork();
        if (child == 0) SaveUntilKilled(folder.Path(), static_cast<std::uint32_t>(round + 1), cpu);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saving game ended by itself";

        TSity city;
        EnterpriseNameList names;
        FillEnterpriseNames(names, NameFill::BeforeLoad);
        const FileBytes bytes = ReadFileHead(save, 8192);
        ASSERT_TRUE(DecodeSavedGame(bytes.Bytes, names, city)) << "a torn save in round " << round;
        ++checked;
        Generator rng;
        GameJournal loaded(rng, "save_with_journal_test");
        ASSERT_TRUE(loaded.StartLoadedGame(folder / "Loaded.tgj", save, city));
        if (loaded.ContinuedChain()) {
            ++chained;
            continue;
        }
        // Every save of this game went to the one name: the save before the
        // journal's last is the one that stands.
        const std::vector<std::string> saves = SavedDigests(folder / "Игра.tgj");
        ASSERT_GE(saves.size(), 2u) << "round " << round << ": the save stands beside an older journal";
        EXPECT_EQ(saves[saves.size() - 2], StateDigest(city)) << "round " << round << ": the save stands beside an older journal";
    }
    EXPECT_EQ(checked, 60);
    EXPECT_GT(chained, 0);
}

}  // namespace
}  // namespace tg
