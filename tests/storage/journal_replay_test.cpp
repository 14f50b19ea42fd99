// A game played with its journal, as the simulator and the game window play
// one, replays exactly through saves and loads; a journal with anything
// changed, taken away or added is refused, naming the month where it differs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>

#include "sim/month_step.h"
#include "sim/new_game.h"
#include "sim/quiet_host.h"
#include "storage/game_journal.h"
#include "storage/game_options.h"
#include "storage/journal_digest.h"
#include "storage/journal_lines.h"
#include "storage/journal_replay.h"
#include "storage/save_with_journal.h"
#include "storage/saved_game.h"
#include "storage/state_digest.h"
#include "tests/storage/storage_fixtures.h"
#include "tests/support/fresh_folder.h"

namespace tg {
namespace {

namespace fs = std::filesystem;
using namespace journal;
using Json = nlohmann::json;
using Policy = std::array<std::int32_t, SpinFieldCount>;
using TextLines = std::vector<std::string>;

// Lives through all 125 years; and one that spends without taxing, whose
// mayor is dismissed within two years (past one January autosave).
constexpr Policy Thrifty = {4, 6, 5, 6, 3, 4, 1, 5, 3, 12, 0, 3, 0, 12, 2, 0, 2};
constexpr Policy Spendthrift = {0, 0, 0, 0, 0, 0, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20};

// The January autosave and the end of a game as the windows have them; the
// end draws a little and reseeds, as the high-score table and the record file do.
class JournalHost final : public QuietHost {
public:
    JournalHost(TSity& city, GameJournal& journal, fs::path folder)
        : city_(city), journal_(journal), folder_(std::move(folder)) {}
    void AutoSave() override {
        const SaveWithJournal saved = AutoSaveGameWithJournal(city_, journal_, folder_);
        ASSERT_TRUE(saved.Save);
        ASSERT_TRUE(saved.Copy);
    }
    void FinishGame(std::int32_t score) override {
        Score = score;
        journal_.FinishBegins();
        journal_.Source().Random(7);
        journal_.Source().Reseed();
        journal_.Source().Random(1000);
        journal_.FinishEnds();
    }
    std::optional<std::int32_t> Score;

private:
    TSity& city_;
    GameJournal& journal_;
    fs::path folder_;
};

struct JournaledGame {
    TSity City;
    EnterpriseNameList Names;
    GameOptions Options;
    Generator Rng;
    GameJournal Journal{Rng, "journal_replay_test"};
    JournalHost Host;
    PolicyFields Fields{City};
    GameContext Context{City, Fields, Names, Options.AutoSaveOn, Host, Journal.Source()};
    fs::path Folder;
    Policy Inputs;
    std::int64_t Months = 0;  // month steps played, in every chain

    JournaledGame(const fs::path& folder, std::uint32_t seed, const Policy& inputs)
        : Rng(SteppingClock(seed * 7919u, 1000), seed), Host(City, Journal, folder), Folder(folder), Inputs(inputs) {
        Options.AutoSaveOn = 1;
        City.CityName = "Иван-град";
        InitNewGame(City, Names, Fields);
        EXPECT_TRUE(Journal.StartNewGame(LivePath(), City));
    }
    fs::path LivePath() const { return Folder / LiveName; }

    // One month step; false once the game is over (its end line written).
    bool Month() {
        for (int f = 1; f <= SpinFieldCount; ++f) Fields.Field(f).Type(std::to_string(Inputs[f - 1]));
        if (++Months % 5 == 0) ++City.Chronicle.PlayMinutes;  // the minute timer runs between steps
        Journal.BeginMonth(Fields, Options.AutoSaveOn, City);
        MonthStep(Context);
        EXPECT_TRUE(Journal.EndMonth(City));
        const auto end = EndOf(City, Host.Score.has_value());
        if (!end) return true;
        EXPECT_TRUE(Journal.Ended(*end, Host.Score));
        return false;
    }
    bool Play(int months) {
        for (int i = 0; i < months; ++i)
            if (!Month()) return false;
        return true;
    }
    void PlayToTheEnd() {
        while (Month()) {
        }
    }
    void Save(const std::string& name) {
        const SaveWithJournal saved = SaveGameWithJournal(City, Journal, Folder, name);
        ASSERT_TRUE(saved.Save);
        ASSERT_TRUE(saved.Copy);
        ASSERT_TRUE(saved.Journal);
    }
    void Load(const std::string& file) {
        ASSERT_TRUE(LoadGameIntoPlay(City, Names, Fields, Host, Folder, file));
        ASSERT_TRUE(Journal.StartLoadedGame(LivePath(), Folder / file, City));
    }
};

struct Counting final : ReplayObserver {
    int Starts = 0, Months = 0, Loads = 0, Ends = 0;
    void Started(const StartLine&) override { ++Starts; }
    void Month(const ReplayedMonth&) override { ++Months; }
    void Loaded(const LoadLine&, const TSity&) override { ++Loads; }
    void Ended(const EndLine&) override { ++Ends; }
};

ReplayOutcome Replay(std::string_view bytes, Counting& seen) {
    return ReplayJournal(ParseJournal(InflateJournal(bytes)), seen);
}
ReplayOutcome Replay(std::string_view bytes) {
    Counting seen;
    return Replay(bytes, seen);
}
ReplayOutcome ReplayFile(const fs::path& path) {
    Counting seen;
    return ReplayJournal(ParseJournal(ReadJournalFile(path)), seen);
}

// Journal lines compressed as the game writes them; finished, or as a
// journal still in play.
std::string Compressed(const TextLines& lines, const fs::path& path, bool finished = true) {
    JournalWriter writer;
    EXPECT_TRUE(writer.Create(path, {}, lines.front()));
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_TRUE(writer.Append(lines[i]));
    return finished ? writer.FinishedCopy({}) : writer.Bytes();
}

std::string Text(const EndLine& line) {
    std::string text;
    AppendLine(text, line);
    return text;
}

class JournalReplay : public FreshFolderTest {
protected:
    JournalReplay() : FreshFolderTest("journal-replay-") {}
};

// A whole game: saved in its third year, played on, loaded again; then past
// a January, loaded from the autosave; then played to its end. The journal
// in the game folder is one chain from the first month and replays to the
// very state the game ended in.
TEST_F(JournalReplay, AWholeGameThroughSavesAndLoadsReplaysAsOneChain) {
    JournaledGame game(folder_, 1, Thrifty);
    ASSERT_TRUE(game.Play(30));
    game.Save("Середина");
    const std::int64_t savedAt = game.Months;
    ASSERT_TRUE(game.Play(3));  // lost: the load goes back to the save
    game.Load("Середина.tgr");
    EXPECT_TRUE(game.Journal.ContinuedChain());
    game.Months = savedAt;
    ASSERT_TRUE(game.Play(14));  // past a January
    const std::int64_t autoSavedIn = std::get<MonthLine>(
        ParseJournal(ReadJournalFile(folder_ / "AutoSave.tgj")).Lines.back()).Step;
    EXPECT_GT(autoSavedIn, savedAt);
    game.Load("AutoSave.tgr");
    EXPECT_TRUE(game.Journal.ContinuedChain());
    game.Months = autoSavedIn - 1;  // the cut month is not counted as played
    game.PlayToTheEnd();
    ASSERT_TRUE(game.Host.Score.has_value()) << "the thrifty game lives to 2025";

    Counting seen;
    const ReplayOutcome outcome = Replay(game.Journal.Bytes(), seen);
    ASSERT_TRUE(outcome.Outcome) << outcome.Outcome.Text;
    EXPECT_TRUE(outcome.FromNewGame);
    EXPECT_EQ(outcome.Months, game.Months);
    EXPECT_EQ(seen.Months, game.Months);
    EXPECT_EQ(seen.Starts, 1);
    EXPECT_EQ(seen.Loads, 2);
    ASSERT_TRUE(outcome.End.has_value());
    EXPECT_EQ(outcome.End->How, GameEnd::Finished);
    EXPECT_EQ(outcome.End->Score, game.Host.Score);
    EXPECT_EQ(StateDigest(outcome.Final), StateDigest(game.City));
    EXPECT_EQ(bool(ReplayFile(game.LivePath()).Outcome), true) << "the file holds what the game wrote";

    // The same game with its score told otherwise.
    TextLines lines = InflateJournal(game.Journal.Bytes()).Lines;
    lines.back() = Text(EndLine{GameEnd::Finished, *game.Host.Score + 1});
    const ReplayOutcome lie = Replay(Compressed(lines, folder_ / "lie.tgj"));
    EXPECT_FALSE(lie.Outcome);
    EXPECT_EQ(lie.Outcome.Month, 1501) << "the step into 2025, the cut month counted";
    EXPECT_TRUE(lie.Outcome.Text.ends_with(": the game did not end as the journal says")) << lie.Outcome.Text;

    // The copies beside the saves are journals of their own, and replay too.
    for (const char* copy : {"Середина.tgj", "AutoSave.tgj"}) {
        const ReplayOutcome saved = ReplayFile(folder_ / copy);
        EXPECT_TRUE(saved.Outcome) << copy << ": " << saved.Outcome.Text;
    }
}

// Between any two months the journal on disk is what the game has played:
// the same file, only ever appended to, replaying to the month just ended.
TEST_F(JournalReplay, BetweenMonthsTheFileReplaysToTheMonthJustPlayed) {
    JournaledGame game(folder_, 9, Spendthrift);
    std::string before = test::ReadAll(game.LivePath());
    struct stat first {};
    ASSERT_EQ(::stat(game.LivePath().c_str(), &first), 0);
    for (bool goesOn = true; goesOn;) {
        goesOn = game.Month();
        SCOPED_TRACE("after month " + std::to_string(game.Months));
        const std::string now = test::ReadAll(game.LivePath());
        EXPECT_GT(now.size(), before.size());
        EXPECT_EQ(now.compare(0, before.size(), before), 0) << "the file was rewritten";
        struct stat same {};
        ASSERT_EQ(::stat(game.LivePath().c_str(), &same), 0);
        EXPECT_EQ(same.st_ino, first.st_ino) << "the file was replaced";
        const ReplayOutcome outcome = ReplayFile(game.LivePath());
        EXPECT_TRUE(outcome.Outcome) << outcome.Outcome.Text;
        EXPECT_EQ(outcome.Months, game.Months);
        EXPECT_EQ(outcome.End.has_value(), !goesOn);
        before = now;
    }
}

struct Unmatched {
    const char* What;
    std::function<void(const fs::path& folder)> Spoil;  // of "Save.tgr" and "Save.tgj"
};

// A save whose journal is not there or does not end where the load begins:
// the journal starts again, from the loaded state, and says so.
TEST_F(JournalReplay, ALoadWithoutItsJournalStartsALoadedOne) {
    const std::vector<Unmatched> cases = {
        {"no journal beside the save", [](const fs::path& f) { fs::remove(f / "Save.tgj"); }},
        {"another game saved under the name",
         [](const fs::path& f) { fs::copy_file(f / "Other.tgr", f / "Save.tgr", fs::copy_options::overwrite_existing); }},
        {"the journal cut short", [](const fs::path& f) { fs::resize_file(f / "Save.tgj", fs::file_size(f / "Save.tgj") - 9); }},
        {"the journal of another save", [](const fs::path& f) {
             fs::copy_file(f / "Other.tgj", f / "Save.tgj", fs::copy_options::overwrite_existing); }},
        {"the journal edited in a month", [](const fs::path& f) {
             TextLines lines = InflateJournal(test::ReadAll(f / "Save.tgj")).Lines;
             Json month = Json::parse(lines.at(2));
             month["inputs"][0] = 9;
             lines[2] = month.dump();
             test::WriteAll(f / "Save.tgj", Compressed(lines, f / "edited.tgj")); }},
    };
    for (const Unmatched& c : cases) {
        SCOPED_TRACE(c.What);
        JournaledGame game(folder_, 2, Thrifty);
        ASSERT_TRUE(game.Play(4));
        game.Save("Other");
        ASSERT_TRUE(game.Play(3));
        game.Save("Save");
        c.Spoil(folder_);
        game.Load("Save.tgr");
        EXPECT_FALSE(game.Journal.ContinuedChain());
        ASSERT_TRUE(game.Play(5));

        const Journal journal = ParseJournal(ReadJournalFile(game.LivePath()));
        ASSERT_TRUE(journal.Outcome) << journal.Outcome.Text;
        const auto& start = std::get<StartLine>(journal.Lines.front());
        EXPECT_EQ(start.From, StartLine::Kind::LoadedGame);
        EXPECT_EQ(start.File, "Save.tgr");
        EXPECT_EQ(journal.Lines.size(), 6u) << "the start and the five months since the load";
        Counting seen;
        const ReplayOutcome outcome = ReplayJournal(journal, seen);
        EXPECT_TRUE(outcome.Outcome) << outcome.Outcome.Text;
        EXPECT_FALSE(outcome.FromNewGame);
        EXPECT_EQ(outcome.Months, 5);
        EXPECT_EQ(StateDigest(outcome.Final), StateDigest(game.City));
    }
}

// --- Tampering: the inflated lines edited one way each, compressed again.

// The index of month `step`'s line.
std::size_t MonthIndex(const TextLines& lines, std::int64_t step) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Json json = Json::parse(lines[i]);
        if (json.contains("month") && json["month"] == step) return i;
    }
    ADD_FAILURE() << "no month " << step;
    return 0;
}

void EditMonth(TextLines& lines, std::int64_t step, const std::function<void(Json&)>& edit) {
    const std::size_t i = MonthIndex(lines, step);
    Json json = Json::parse(lines[i]);
    edit(json);
    lines[i] = json.dump();
}

// The first month whose draws hold a reseed, and where it lies; followed by
// draws within the month.
std::pair<std::int64_t, std::size_t> FirstReseed(const TextLines& lines) {
    for (const std::string& text : lines) {
        const Json json = Json::parse(text);
        if (!json.contains("draws")) continue;
        const Json& draws = json["draws"];
        for (std::size_t d = 0; d + 1 < draws.size(); ++d)
            if (draws[d].size() == 1 && draws[d + 1].size() == 2) return {json["month"].get<std::int64_t>(), d};
    }
    ADD_FAILURE() << "no reseed";
    return {0, 0};
}

// A draw of month `step` that has more than one possible result.
std::size_t WideDraw(const TextLines& lines, std::int64_t step) {
    const Json json = Json::parse(lines[MonthIndex(lines, step)]);
    for (std::size_t d = 0; d < json["draws"].size(); ++d)
        if (json["draws"][d].size() == 2 && json["draws"][d][0] > 1) return d;
    ADD_FAILURE() << "no draw of more than one result in month " << step;
    return 0;
}

std::string WithKey(const std::string& line, const char* key, const Json& value) {
    Json json = Json::parse(line);
    json[key] = value;
    return json.dump();
}

// The first month with an autosave.
std::int64_t AutoSaveMonth(const TextLines& lines) {
    for (const std::string& text : lines)
        if (const Json json = Json::parse(text); json.contains("autosave")) return json["month"].get<std::int64_t>();
    ADD_FAILURE() << "no autosave";
    return 0;
}

struct Tampering {
    const char* What;
    std::function<void(TextLines&)> Edit;
    std::int64_t Step;   // the month named
    std::string Reason;  // part of the problem told
    Fault Kind = Fault::Differs;
};

constexpr std::int64_t Plain = 3;  // a month with neither an autosave nor the end

// Each one edit of the journal of a game that ended after `last` months.
std::vector<Tampering> MonthTamperings(const TextLines& lines, std::int64_t last) {
    // Named copies, not structured bindings: clang 14 cannot capture those in a lambda.
    const std::pair<std::int64_t, std::size_t> reseed = FirstReseed(lines);
    const std::int64_t reseedMonth = reseed.first;
    const std::size_t reseedAt = reseed.second;
    const std::int64_t autoSaved = AutoSaveMonth(lines);
    const std::size_t wide = WideDraw(lines, Plain);
    const Json lastMonth = Json::parse(lines[lines.size() - 2]);
    return {
        {"an input", [](TextLines& l) { EditMonth(l, Plain, [](Json& j) { j["inputs"][6] = 21; }); }, Plain, ""},
        {"a draw's result", [=](TextLines& l) { EditMonth(l, Plain, [=](Json& j) {
             auto& d = j["draws"][wide]; d[1] = (d[1].get<int>() + 1) % d[0].get<int>(); }); },
         Plain, "in the journal but"},
        {"a draw's range", [=](TextLines& l) { EditMonth(l, Plain, [=](Json& j) {
             auto& d = j["draws"][wide]; d[0] = d[0].get<int>() + 1; }); },
         Plain, "where the journal has Random("},
        {"a draw taken away", [](TextLines& l) { EditMonth(l, Plain, [](Json& j) { j["draws"].erase(j["draws"].size() - 1); }); },
         Plain, "draws more than the journal holds"},
        {"a draw added", [](TextLines& l) { EditMonth(l, Plain, [](Json& j) { j["draws"].push_back({2, 1}); }); },
         Plain, "holds draws the step did not make"},
        {"a reseed's seed", [=](TextLines& l) { EditMonth(l, reseedMonth, [=](Json& j) {
             j["draws"][reseedAt][0] = j["draws"][reseedAt][0].get<std::uint32_t>() ^ 0x5555u; }); },
         reseedMonth, ""},
        {"a reseed made a draw", [=](TextLines& l) { EditMonth(l, reseedMonth, [=](Json& j) {
             j["draws"][reseedAt] = {1, 0}; }); },
         reseedMonth, "reseeds where the journal has a draw"},
        {"the autosave's place", [=](TextLines& l) { EditMonth(l, autoSaved, [](Json& j) {
             j["autosave"]["at"] = j["autosave"]["at"].get<int>() - 1; }); },
         autoSaved, "the autosave lies elsewhere"},
        {"the last month's digest", [=](TextLines& l) { EditMonth(l, last, [](Json& j) { j["digest"] = std::string(32, 'a'); }); },
         last, "the state after the step differs"},
        {"a broken generator chain", [](TextLines& l) { EditMonth(l, Plain + 1, [](Json& j) {
             j["rng"] = j["rng"].get<std::uint64_t>() + 1; }); },
         Plain + 1, "not where the month before left it", Fault::BrokenChain},
        {"an implausible reseed", [=](TextLines& l) { EditMonth(l, reseedMonth, [=](Json& j) {
             j["draws"][reseedAt][0] = MillisecondsPerDay; }); },
         reseedMonth, "which is no time of day in milliseconds", Fault::ImplausibleSeed},
        {"the play minutes at the end", [=](TextLines& l) { EditMonth(l, last, [](Json& j) { j["minutes"] = 99; }); },
         last, "the state after the step differs"},
        {"a line cut in the middle", [](TextLines& l) {
             std::string& text = l[MonthIndex(l, Plain)]; text.resize(text.size() / 2); },
         Plain, "line 4: the line is not a JSON object", Fault::BadLine},
        {"a month taken away", [](TextLines& l) { l.erase(l.begin() + static_cast<long>(MonthIndex(l, Plain))); },
         Plain + 1, "does not follow"},
        {"a month number skipped", [](TextLines& l) { EditMonth(l, Plain, [](Json& j) { j["month"] = Plain + 1; }); },
         Plain + 1, "does not follow"},
        {"a month after the end line", [=](TextLines& l) {
             Json next = lastMonth; next["month"] = last + 1; l.push_back(next.dump()); },
         last, "lines follow the end of the game", Fault::PastTheEnd},
        {"a month after the game was over", [=](TextLines& l) {
             Json next = lastMonth; next["month"] = last + 1; l.back() = next.dump(); },
         last + 1, "a month is played after the game was over", Fault::PastTheEnd},
        {"\"died out\" for a living city", [](TextLines& l) { l.back() = "{\"end\":\"died out\"}"; },
         last, "the game did not end as the journal says"},
        {"\"finished\" for a dismissed mayor", [](TextLines& l) { l.back() = "{\"end\":\"finished\",\"score\":0}"; },
         last, "the game did not end as the journal says"},
        {"a second start line", [=](TextLines& l) { l.insert(l.begin() + 3, l.front()); },
         3, "line 4: a second start line", Fault::BadLine},
    };
}

TEST_F(JournalReplay, AChangedJournalIsRefusedAtTheMonthThatDiffers) {
    JournaledGame game(folder_, 3, Spendthrift);
    game.PlayToTheEnd();
    const TextLines lines = InflateJournal(game.Journal.Bytes()).Lines;
    ASSERT_TRUE(Replay(Compressed(lines, folder_ / "same.tgj")).Outcome) << "the journal agrees unedited";
    ASSERT_EQ(Json::parse(lines.back())["end"], "dismissed");
    ASSERT_GT(game.Months, 13) << "the game goes past its first January";
    for (const Tampering& c : MonthTamperings(lines, game.Months)) {
        SCOPED_TRACE(c.What);
        TextLines edited = lines;
        c.Edit(edited);
        ASSERT_NE(edited, lines);
        const ReplayOutcome outcome = Replay(Compressed(edited, folder_ / "edited.tgj"));
        EXPECT_FALSE(outcome.Outcome);
        EXPECT_EQ(outcome.Outcome.Month, c.Step) << outcome.Outcome.Text;
        EXPECT_FALSE(outcome.Outcome.Text.empty());
        EXPECT_NE(outcome.Outcome.Text.find(c.Reason), std::string::npos) << outcome.Outcome.Text;
        EXPECT_EQ(outcome.Outcome.Kind, c.Kind) << outcome.Outcome.Text;
        EXPECT_EQ(outcome.Outcome.Text.rfind("month " + std::to_string(c.Step), 0), 0u)
            << outcome.Outcome.Text;
        EXPECT_LE(outcome.Months, c.Step) << "no month after the one named agreed";
    }
}

// Every month is played again from its inputs and draws, so a month's own
// digest proves nothing the replay does not know: one that is wrong alone is
// let be. Where a state does differ, the first month whose digest differs is
// named, though the difference shows only at the next autosave or the end.
TEST_F(JournalReplay, AMonthsDigestAloneProvesNothingButNamesTheMonthWhereAStateDiffers) {
    JournaledGame game(folder_, 3, Spendthrift);
    game.PlayToTheEnd();
    const TextLines lines = InflateJournal(game.Journal.Bytes()).Lines;
    ASSERT_GT(game.Months, Plain + 4);
    const auto wrongDigest = [](Json& j) { j["digest"] = std::string(32, 'a'); };

    TextLines oneDigest = lines;
    EditMonth(oneDigest, Plain, wrongDigest);
    const ReplayOutcome alone = Replay(Compressed(oneDigest, folder_ / "digest.tgj"));
    EXPECT_TRUE(alone.Outcome) << alone.Outcome.Text;

    // So with an autosave's within the journal; the one a month was cut at,
    // which a load goes on from, holds what the load begins with.
    const std::int64_t autoSaved = AutoSaveMonth(lines);
    TextLines autoSaveDigest = lines;
    EditMonth(autoSaveDigest, autoSaved, [](Json& j) { j["autosave"]["digest"] = std::string(32, '0'); });
    EXPECT_TRUE(Replay(Compressed(autoSaveDigest, folder_ / "autosave.tgj")).Outcome);
    TextLines cut = InflateJournal(test::ReadAll(folder_ / "AutoSave.tgj")).Lines;
    ASSERT_TRUE(Json::parse(cut.back()).value("partial", false));
    ASSERT_TRUE(Replay(Compressed(cut, folder_ / "cut.tgj")).Outcome);
    Json last = Json::parse(cut.back());
    last["autosave"]["digest"] = std::string(32, '0');
    cut.back() = last.dump();
    const ReplayOutcome cutOutcome = Replay(Compressed(cut, folder_ / "cut.tgj"));
    EXPECT_FALSE(cutOutcome.Outcome);
    EXPECT_TRUE(cutOutcome.Outcome.Text.ends_with(": the autosave holds another state")) << cutOutcome.Outcome.Text;

    // The play minutes are the journal's to say month by month: a month's
    // count lasts until the next month's; the last one's shows at the end.
    TextLines minutes = lines;
    EditMonth(minutes, Plain, [](Json& j) { j["minutes"] = 99; });
    EXPECT_TRUE(Replay(Compressed(minutes, folder_ / "minutes.tgj")).Outcome);

    TextLines input = lines;
    EditMonth(input, Plain, [](Json& j) { j["inputs"][0] = 20; });
    Counting seen;
    const ReplayOutcome differs = Replay(Compressed(input, folder_ / "input.tgj"), seen);
    EXPECT_EQ(seen.Months, Plain - 1) << "told of the months that agreed, and of no other";
    EXPECT_FALSE(differs.Outcome);
    EXPECT_EQ(differs.Outcome.Month, Plain) << differs.Outcome.Text;
    EXPECT_TRUE(differs.Outcome.Text.ends_with(": the state after the step differs from the journal's"))
        << differs.Outcome.Text;
    EXPECT_EQ(differs.Months, Plain - 1);
}

// The game reseeds from the clock's time of day in milliseconds: the last
// millisecond of a day is a seed like any other, the first of the next day
// is no reading a clock gives.
TEST_F(JournalReplay, AReseedIsATimeOfDayInMilliseconds) {
    const std::vector<std::pair<std::uint32_t, bool>> readings = {
        {0, true}, {MillisecondsPerDay - 1, true}, {MillisecondsPerDay, false}, {~0u, false}};
    for (const auto& [clockReading, plausible] : readings) {
        // A copy: clang 14 cannot capture a structured binding.
        const std::uint32_t reading = clockReading;
        SCOPED_TRACE(reading);
        JournaledGame game(folder_, 4, Thrifty);
        game.Rng = Generator([reading] { return reading; }, 4);
        ASSERT_TRUE(game.Play(3));
        const ReplayOutcome outcome = Replay(game.Journal.Bytes());
        EXPECT_EQ(bool(outcome.Outcome), plausible) << outcome.Outcome.Text;
        if (plausible) continue;
        EXPECT_EQ(outcome.Outcome.Kind, Fault::ImplausibleSeed);
        EXPECT_EQ(outcome.Outcome.Month, 1);
        EXPECT_EQ(outcome.Outcome.Text.rfind("month 1 (", 0), 0u) << outcome.Outcome.Text;
        EXPECT_NE(outcome.Outcome.Text.find("): draw 1 reseeds from " + std::to_string(reading) + ","), std::string::npos)
            << outcome.Outcome.Text;
    }
}

// Between months the game's generator moves only when it saves (a reseed
// from the clock and the save's draws), also when the save's file could not
// be written and no line says so; the month after goes on from there. Any
// other start is refused; after a load, the game goes on from a generator
// the journal does not tell.
TEST_F(JournalReplay, TheGeneratorGoesOnFromMonthToMonthAndThroughSaves) {
    // The month of the line edited, and whether the generator must go on there.
    const auto refusedAt = [this](const TextLines& lines, std::size_t line) {
        TextLines edited = lines;
        Json month = Json::parse(edited.at(line));
        month["rng"] = month["rng"].get<std::uint64_t>() ^ 0x10000u;
        edited[line] = month.dump();
        return Replay(Compressed(edited, folder_ / "edited.tgj"));
    };
    JournaledGame game(folder_, 5, Thrifty);
    ASSERT_TRUE(game.Play(3));
    game.Save("X");
    ASSERT_TRUE(game.Play(2));
    TSity unwritten = game.City;
    BuildSave(unwritten, game.Journal.Source());  // a save whose file was never written
    ASSERT_TRUE(game.Play(2));
    const TextLines played = InflateJournal(game.Journal.Bytes()).Lines;
    ASSERT_EQ(played.size(), 9u);  // start, 3 months, save, 4 months
    ASSERT_TRUE(Replay(Compressed(played, folder_ / "played.tgj")).Outcome);
    // After the save, after a month, after the unwritten save, after a month.
    for (const std::size_t line : {std::size_t{5}, std::size_t{6}, std::size_t{7}, std::size_t{8}}) {
        SCOPED_TRACE(line);
        const ReplayOutcome outcome = refusedAt(played, line);
        EXPECT_FALSE(outcome.Outcome);
        EXPECT_EQ(outcome.Outcome.Kind, Fault::BrokenChain) << outcome.Outcome.Text;
        EXPECT_EQ(outcome.Outcome.Line, line + 1);
        EXPECT_NE(outcome.Outcome.Text.find("not where the month before left it"), std::string::npos) << outcome.Outcome.Text;
    }

    game.Load("X.tgr");
    game.Rng.Seed(0x0123456789abcdefULL);  // wherever the game's generator stands by then
    ASSERT_TRUE(game.Play(2));
    const TextLines loaded = InflateJournal(game.Journal.Bytes()).Lines;
    ASSERT_EQ(loaded.size(), 8u);  // start, 3 months, save, load, 2 months
    ASSERT_TRUE(Replay(Compressed(loaded, folder_ / "loaded.tgj")).Outcome);
    EXPECT_NE(refusedAt(loaded, 6).Outcome.Kind, Fault::BrokenChain) << "the first month after the load";
    EXPECT_EQ(refusedAt(loaded, 7).Outcome.Kind, Fault::BrokenChain) << "the second";
}

// A journal whose last line was being written when the game stopped: the
// lines before it agree, and the cut one is named.
TEST_F(JournalReplay, AJournalCutInItsLastLineNamesThatMonth) {
    JournaledGame game(folder_, 4, Spendthrift);
    ASSERT_TRUE(game.Play(8));
    const std::string& bytes = game.Journal.Bytes();
    ASSERT_TRUE(Replay(bytes).Outcome) << "a journal in play, unfinished, agrees so far";
    bool cutFound = false;
    for (std::size_t cut = bytes.size() - 1; cut > bytes.size() / 2 && !cutFound; --cut) {
        const JournalText text = InflateJournal(std::string_view(bytes).substr(0, cut));
        if (text.Outcome.Kind != Fault::CutLine || text.Lines.size() != 8) continue;
        cutFound = true;
        Counting seen;
        const ReplayOutcome outcome = ReplayJournal(ParseJournal(text), seen);
        EXPECT_FALSE(outcome.Outcome);
        EXPECT_EQ(outcome.Outcome.Month, 8);
        EXPECT_EQ(outcome.Months, 7);
        EXPECT_EQ(outcome.Outcome.Kind, Fault::CutLine) << "the text's own fault";
        EXPECT_EQ(outcome.Outcome.Line, 9u);
        EXPECT_EQ(outcome.Outcome.Text, "month 8: the journal's last line is cut");
    }
    EXPECT_TRUE(cutFound) << "some cut falls inside the last month's line";
}

// Bytes with no whole line in them: the reader's reason reaches the player,
// at the first line.
TEST_F(JournalReplay, AJournalWithoutAWholeLineIsRefusedForItsReason) {
    JournaledGame game(folder_, 6, Thrifty);
    const std::string& bytes = game.Journal.Bytes();
    const std::vector<std::tuple<std::string, std::string, Fault>> cases = {
        {"", "the journal is empty", Fault::Damaged},
        {"{\"journal\":1}\n", "the journal's compressed data is damaged", Fault::Damaged},
        {bytes.substr(0, bytes.size() / 2), "the journal's last line is cut", Fault::CutLine},
    };
    for (const auto& [journal, reason, kind] : cases) {
        SCOPED_TRACE(reason);
        const ReplayOutcome outcome = Replay(journal);
        EXPECT_EQ(outcome.Outcome.Kind, kind);
        EXPECT_EQ(outcome.Outcome.Line, 1u);
        EXPECT_EQ(outcome.Outcome.Month, 0);
        EXPECT_EQ(outcome.Outcome.Text, "line 1: " + reason);
    }
}

// A first line that is no journal line is named once, with its reason.
TEST_F(JournalReplay, AFirstLineThatIsNoLineIsNamedOnce) {
    const std::vector<std::pair<TextLines, std::string>> cases = {
        {{"{}"}, "line 1: the line is of no kind a journal has"},
        {{"{\"month\":1}"}, "line 1: \"inputs\" is missing"},
    };
    for (const auto& [lines, text] : cases) {
        const ReplayOutcome outcome = Replay(Compressed(lines, folder_ / "bad.tgj"));
        EXPECT_EQ(outcome.Outcome.Kind, Fault::BadLine);
        EXPECT_EQ(outcome.Outcome.Line, 1u);
        EXPECT_EQ(outcome.Outcome.Text, text);
    }
}

// The end line names the one way the game ended, as the game itself names
// it: a city both empty and out of time died out.
TEST_F(JournalReplay, AnEndLineMustNameTheWayTheGameEnded) {
    StartLine start;
    start.Program = "journal_replay_test";
    start.From = StartLine::Kind::LoadedGame;
    start.File = "X.tgr";
    JournaledGame game(folder_, 7, Thrifty);
    start.State = game.City;
    start.State.Population = 0;
    start.State.DebtTimer = 1;
    start.Digest = StateDigest(start.State);
    ASSERT_EQ(EndOf(start.State, false), GameEnd::DiedOut);
    for (const auto& [how, agrees] : {std::pair{GameEnd::DiedOut, true}, std::pair{GameEnd::Dismissed, false}}) {
        SCOPED_TRACE(EndText(how));
        Journal journal;
        journal.Lines = {start, EndLine{how, std::nullopt}};
        Counting seen;
        EXPECT_EQ(bool(ReplayJournal(journal, seen).Outcome), agrees);
    }
}

// A game saved after its end (tikhograd-sim --save after the last month)
// gets its journal beside the save as well.
TEST_F(JournalReplay, ASaveAfterTheEndHasItsJournalBesideIt) {
    JournaledGame game(folder_, 3, Spendthrift);
    game.PlayToTheEnd();
    game.Save("End");
    const ReplayOutcome outcome = ReplayFile(folder_ / "End.tgj");
    EXPECT_TRUE(outcome.Outcome) << outcome.Outcome.Text;
    EXPECT_TRUE(outcome.End.has_value());
}

// A journal beside a save whose month numbers do not follow one another
// is no chain to go on from: its numbers would carry on into the new one
// (here past the largest a step can have).
TEST_F(JournalReplay, ASavesJournalWithMonthsOutOfOrderIsNotGoneOnFrom) {
    JournaledGame game(folder_, 8, Thrifty);
    ASSERT_TRUE(game.Play(2));
    game.Save("X");
    TextLines lines = InflateJournal(test::ReadAll(folder_ / "X.tgj")).Lines;
    ASSERT_EQ(lines.size(), 4u);  // start, two months, the save
    EditMonth(lines, 2, [](Json& j) { j["month"] = std::numeric_limits<std::int64_t>::max(); });
    test::WriteAll(folder_ / "X.tgj", Compressed(lines, folder_ / "edited.tgj"));
    game.Load("X.tgr");
    EXPECT_FALSE(game.Journal.ContinuedChain());
}

// The lines of a game that went through a save and a load, edited.
TEST_F(JournalReplay, AChangedSaveOrLoadIsRefused) {
    JournaledGame game(folder_, 5, Thrifty);
    ASSERT_TRUE(game.Play(6));
    game.Save("X");
    game.Load("X.tgr");
    ASSERT_TRUE(game.Journal.ContinuedChain());
    ASSERT_TRUE(game.Play(2));
    const TextLines lines = InflateJournal(game.Journal.Bytes()).Lines;
    ASSERT_EQ(lines.size(), 11u);  // start, six months, save, load, two months
    const std::vector<Tampering> cases = {
        {"the save's state", [](TextLines& l) { l[7] = WithKey(l[7], "digest", std::string(32, 'b')); },
         6, "the saved state differs"},
        {"the save's count", [](TextLines& l) {
             Json j = Json::parse(l[7]); j["saves"] = j["saves"].get<int>() + 1; l[7] = j.dump(); },
         6, "the saved state differs"},
        {"the load's state", [](TextLines& l) { l[8] = WithKey(l[8], "digest", std::string(32, 'c')); },
         6, "the loaded state differs"},
        {"the save taken away", [](TextLines& l) { l.erase(l.begin() + 7); }, 6, "a load with no save before it"},
    };
    for (const Tampering& c : cases) {
        SCOPED_TRACE(c.What);
        TextLines edited = lines;
        c.Edit(edited);
        const ReplayOutcome outcome = Replay(Compressed(edited, folder_ / "edited.tgj"));
        EXPECT_FALSE(outcome.Outcome);
        EXPECT_EQ(outcome.Outcome.Month, c.Step) << outcome.Outcome.Text;
        EXPECT_NE(outcome.Outcome.Text.find(c.Reason), std::string::npos) << outcome.Outcome.Text;
    }
}

// A journal of the first format, as the game wrote them before: every month's
// digest of the state's JSON. It replays as it did; and a save of it, loaded
// again, goes on in its format.
TEST_F(JournalReplay, AJournalOfTheFirstFormatReplaysAndGoesOnInItsFormat) {
    JournaledGame game(folder_, 6, Thrifty);
    ASSERT_TRUE(game.Play(3));
    game.Save("X");
    // The save's journal as the first format has it.
    struct States final : ReplayObserver {
        std::vector<TSity> After;
        void Month(const ReplayedMonth& month) override { After.push_back(month.City); }
    } states;
    Journal journal = ParseJournal(ReadJournalFile(folder_ / "X.tgj"));
    ASSERT_TRUE(ReplayJournal(journal, states).Outcome);
    ASSERT_EQ(states.After.size(), 3u);
    TextLines lines;
    std::size_t month = 0;
    for (Line& line : journal.Lines) {
        if (auto* start = std::get_if<StartLine>(&line)) start->Format = FirstFormat;
        if (auto* m = std::get_if<MonthLine>(&line)) m->Digest = StateDigest(states.After.at(month++));
        std::string text;
        std::visit([&text](const auto& l) { AppendLine(text, l); }, line);
        lines.push_back(text);
    }
    ASSERT_EQ(lines.front().rfind("{\"journal\":1,", 0), 0u);
    test::WriteAll(folder_ / "X.tgj", Compressed(lines, folder_ / "first.tgj"));
    const ReplayOutcome first = ReplayFile(folder_ / "X.tgj");
    EXPECT_TRUE(first.Outcome) << first.Outcome.Text;

    TextLines wrong = lines;
    EditMonth(wrong, 3, [](Json& j) { j["digest"] = CompactStateDigest(TSity{}); });
    EXPECT_FALSE(Replay(Compressed(wrong, folder_ / "wrong.tgj")).Outcome) << "the last month's digest is the JSON's";

    game.Load("X.tgr");
    ASSERT_TRUE(game.Journal.ContinuedChain());
    ASSERT_TRUE(game.Play(2));
    const Journal chain = ParseJournal(InflateJournal(game.Journal.Bytes()));
    ASSERT_TRUE(chain.Outcome) << chain.Outcome.Text;
    EXPECT_EQ(std::get<StartLine>(chain.Lines.front()).Format, FirstFormat);
    EXPECT_EQ(std::get<MonthLine>(chain.Lines.back()).Digest, StateDigest(game.City));
    const ReplayOutcome goneOn = Replay(game.Journal.Bytes());
    EXPECT_TRUE(goneOn.Outcome) << goneOn.Outcome.Text;
}

}  // namespace
}  // namespace tg
