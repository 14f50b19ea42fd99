/*
 * Plays whole games with the month step and hands back the record file and the journal they leave.
 * PlayGame wires city, policy fields, seeded generator, journal and host together, then repeats
 * one round: type the policy, open the month in the journal, step, close the month, ask whether
 * the game has ended. The host is called from inside the step and leaves the score, the record's
 * path and a failure mark for PlayGame to read afterwards. PlayedOnPastItsEnd starts from a
 * finished game's autosave instead and joins one more month to the journal saved beside it.
 */
#include "simulator/finished_game.h"

#include <array>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "sim/month_step.h"
#include "sim/new_game.h"
#include "sim/quiet_host.h"
#include "storage/file_read.h"
#include "storage/game_journal.h"
#include "storage/journal_file.h"
#include "storage/journal_format.h"
#include "storage/journal_lines.h"
#include "storage/save_with_journal.h"
#include "storage/saved_game.h"
#include "storage/saved_game_format.h"
#include "storage/state_digest.h"
#include "storage/record_file.h"
#include "simulator/score_table.h"
#include "simulator/temporary_folder.h"

namespace tg::simtool {

namespace {

// Low spending and moderate taxes: the city grows slowly and lives to 2025
// for most seeds.
constexpr std::array<std::string_view, SpinFieldCount> ThriftyPolicy = {
    "4", "6", "5", "6", "3", "4", "1", "5", "3", "12", "0", "3", "0", "12", "2", "0", "2",
};

// Far more months than 1900..2024 holds: a game that is still going by then
// is a fault of the month step, not a game to hand out.
constexpr std::int64_t MonthCap = 2000;


// The end of the game as tikhograd-sim --record has it: the score into a
// throw-away table, then the record file, both inside the journal's finish.
class FinishingHost final : public QuietHost {
public:
    FinishingHost(TSity& city, GameJournal& journal, const std::filesystem::path& folder)
        : city_(city), journal_(journal), folder_(folder) {}

    // Empty until FinishGame runs; having a value is what tells a finished game from one that died
    // out or was dismissed.
    std::optional<std::int32_t> Score;
    std::filesystem::path RecordPath;
    // The overrides return nothing, so a failed write is noted here and stays noted; PlayGame
    // drops the game if it is set at the end.
    bool Failed = false;

    // Runs in the middle of a month step, when the year turns, so the journal written beside the
    // save stops in a month that is still open.
    void AutoSave() override {
        if (!AutoSaveGameWithJournal(city_, journal_, folder_).Save) Failed = true;
    }

    // Entering the score draws from the generator, so the table and the record file both stay
    // between FinishBegins and FinishEnds and use the journal's own source.
    void FinishGame(std::int32_t score) override {
        Score = score;
        journal_.FinishBegins();
        RandomSource& rng = journal_.Source();
        std::ostringstream ignored;  // a failure shows as Failed
        if (!EnterScoreIntoTable(std::nullopt, score, city_.CityName, rng, *this, ignored)) Failed = true;
        const Outcome saved =
            SaveFileOfServer(city_.Chronicle, city_.Tally, city_.CityName, score, city_.Stage, rng, folder_);
        if (saved) RecordPath = saved.Path;
        else Failed = true;
        journal_.FinishEnds();
    }

private:
    // These are references: the city, the journal and the path must outlive the host.
    TSity& city_;
    GameJournal& journal_;
    const std::filesystem::path& folder_;
};

// The simulator's clock: a time of day picked by the seed, moving on about
// a second a reading, so that a seed gives the same game as --seed does.
Clock SimulatedClock(std::uint32_t seed) {
    // This generator's own clock stands at 0, so the starting time depends on the seed alone. It
    // is drawn with a range of 86,400,000, the milliseconds of a day.
    Generator pick([] { return 0u; }, seed);
    return SteppingClock(static_cast<std::uint32_t>(pick.Random(24 * 60 * 60 * 1000)), 1000);
}

// Types a policy into the fields, as before every month.
void TypePolicy(PolicyFields& fields, const std::array<std::string_view, SpinFieldCount>& policy) {
    // Fields count from 1 and the policy from 0: field 1 takes policy[0], field 17 takes
    // policy[16].
    for (int f = 1; f <= SpinFieldCount; ++f) fields.Field(f).Type(policy[static_cast<std::size_t>(f - 1)]);
}
void TypeThriftyPolicy(PolicyFields& fields) { TypePolicy(fields, ThriftyPolicy); }

// An unreadable file and one over the size limit both give an empty string, which the caller takes
// as failure.
std::string FileBytesOf(const std::filesystem::path& path) {
    const FileBytes file = ReadFileHead(path, journal::MaxFileBytes);
    return file.Outcome && !file.Capped ? file.Bytes : std::string();
}

std::optional<FinishedGame> PlayGame(const std::string& cityName, std::uint32_t seed, bool autoSave,
                                     const std::array<std::string_view, SpinFieldCount>& policy,
                                     const ReadingChooser* choose) {
    // The journal's and the record file's writes go to a folder of this call's own.
    TemporaryFolder folder("tikhograd-finished-");
    // The folder is declared before the journal and the host, so it is destroyed after them.
    if (!folder.Made()) return std::nullopt;
    TSity city;
    EnterpriseNameList names;
    const std::uint8_t autoSaveOn = autoSave ? 1 : 0;
    std::uint32_t chosen = 0;
    Clock clock = SimulatedClock(seed);
    if (choose) {
        // Replaces the seeded clock. With 5000 chosen for a month, its readings are 5000, 6000,
        // 7000 and so on, wrapping at the end of the day. The variable is captured by reference,
        // so the choice made in the loop below reaches the generator.
        clock = [&chosen] {
            const std::uint32_t reading = chosen;
            chosen = (chosen + 1000) % journal::MillisecondsPerDay;
            return reading;
        };
    }
    Generator generator(std::move(clock), seed);
    GameJournal journal(generator, "tikhograd-sim " TG_VERSION);
    FinishingHost host(city, journal, folder.Path());
    PolicyFields fields(city);
    GameContext game{city, fields, names, autoSaveOn, host, journal.Source()};

    city.CityName = cityName;
    InitNewGame(city, names, fields);
    if (!journal.StartNewGame(folder.Path() / std::string(journal::LiveName), city)) return std::nullopt;
    for (std::int64_t step = 1; step <= MonthCap; ++step) {
        TypePolicy(fields, policy);
        // Chosen after the policy is typed, because the chooser is promised the month's inputs,
        // and before the step, whose reseeds read the clock.
        if (choose) chosen = (*choose)(game, generator.State()) % journal::MillisecondsPerDay;
        journal.BeginMonth(fields, autoSaveOn, city);
        MonthStep(game);
        if (!journal.EndMonth(city)) return std::nullopt;
        // No value means the game goes on. The score is passed as a flag because FinishGame has
        // already run within the step.
        const auto end = journal::EndOf(city, host.Score.has_value());
        if (!end) continue;
        // An end without a score is a city that died out or a mayor dismissed, and gives nothing.
        if (!host.Score || host.Failed || !journal.Ended(*end, host.Score)) return std::nullopt;
        const FileBytes record = ReadFileHead(host.RecordPath, std::size_t{64} * 1024);
        if (!record.Outcome || record.Capped) return std::nullopt;
        // The journal's bytes are taken after Ended, so they include the end. This local hides the
        // game context of the same name.
        FinishedGame game{city.CityName, *host.Score, record.Bytes, journal.Bytes(), {}, {}};
        if (autoSave) {
            const std::filesystem::path autoSaved = folder.Path() / std::string(saved_game::AutoSaveName);
            game.AutoSave = FileBytesOf(autoSaved);
            game.AutoSaveJournal = FileBytesOf(journal::JournalBeside(autoSaved));
            if (game.AutoSave.empty() || game.AutoSaveJournal.empty()) return std::nullopt;
        }
        return game;
    }
    return std::nullopt;
}

}  // namespace

std::optional<FinishedGame> PlayFinishedGame(const std::string& cityName, std::uint32_t seed, bool autoSave) {
    return PlayGame(cityName, seed, autoSave, ThriftyPolicy, nullptr);
}

std::optional<FinishedGame> PlayFinishedGameWithReadings(const std::string& cityName,
                                                         const std::array<std::string_view, SpinFieldCount>& policy,
                                                         const ReadingChooser& choose) {
    // The seed is fixed at 0 and still seeds the generator; the clock it would pick is replaced by
    // the chosen readings.
    return PlayGame(cityName, 0, false, policy, &choose);
}

std::optional<FinishedGame> PlayFinishedGameWithPolicy(const std::string& cityName, std::uint32_t seed,
                                                       const std::array<std::string_view, SpinFieldCount>& policy) {
    return PlayGame(cityName, seed, false, policy, nullptr);
}

std::optional<std::string> PlayedOnPastItsEnd(const FinishedGame& game) {
    TemporaryFolder folder("tikhograd-played-on-");
    if (!folder.Made() || game.AutoSave.empty()) return std::nullopt;
    TSity city;
    EnterpriseNameList names;
    PolicyFields fields(city);
    FillEnterpriseNames(names, NameFill::BeforeLoad);
    if (!DecodeSavedGame(game.AutoSave, names, city)) return std::nullopt;
    ShowLoadedPolicy(fields, city);
    const journal::Journal before = journal::ParseJournal(journal::InflateJournal(game.AutoSaveJournal));
    if (!before.Outcome || before.Lines.empty()) return std::nullopt;
    // The autosave was made inside a step, so its journal must end in a partial month; anything
    // else is not such a save.
    const auto* cut = std::get_if<journal::MonthLine>(&before.Lines.back());
    if (cut == nullptr || !cut->Partial) return std::nullopt;

    // The month is written down as any month is; only its number goes on
    // from the chain's.
    const std::uint8_t autoSaveOn = 1;
    Generator generator(SimulatedClock(7), 7);
    GameJournal recorder(generator, "tikhograd-sim " TG_VERSION);
    FinishingHost host(city, recorder, folder.Path());
    GameContext play{city, fields, names, autoSaveOn, host, recorder.Source()};
    if (!recorder.StartNewGame(folder.Path() / "month.tgj", city)) return std::nullopt;
    std::string load;
    // The digest is of the city as loaded, so it has to be taken before the month below changes
    // it.
    journal::AppendLine(load, journal::LoadLine{std::string(saved_game::AutoSaveName), StateDigest(city)});
    TypeThriftyPolicy(fields);
    recorder.BeginMonth(fields, autoSaveOn, city);
    MonthStep(play);
    if (!recorder.EndMonth(city) || !host.Score) return std::nullopt;
    journal::MonthLine month = recorder.Month();
    // The recorder began a journal of its own, so its month is renumbered to follow the cut one:
    // after step 1501 comes 1502.
    month.Step = cut->Step + 1;
    std::string monthLine, endLine;
    journal::AppendLine(monthLine, month);
    journal::AppendLine(endLine, journal::EndLine{journal::GameEnd::Finished, host.Score});

    journal::JournalWriter chain;
    // The order is the old journal with the load line, then the new month, then the end.
    if (!chain.Create(folder.Path() / "chain.tgj", game.AutoSaveJournal, load) || !chain.Append(monthLine) ||
        !chain.Finish(endLine))
        return std::nullopt;
    return chain.Bytes();
}

}  // namespace tg::simtool
