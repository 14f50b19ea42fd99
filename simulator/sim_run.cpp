#include "simulator/sim_run.h"

#include <array>
#include <filesystem>
#include <optional>
#include <vector>

#include "sim/month_step.h"
#include "sim/new_game.h"
#include "sim/quiet_host.h"
#include "storage/atomic_file.h"
#include "storage/game_options.h"
#include "storage/record_file.h"
#include "storage/game_journal.h"
#include "storage/save_with_journal.h"
#include "storage/saved_game.h"
#include "simulator/score_table.h"
#include "simulator/sim_lines.h"
#include "simulator/sim_replay.h"

namespace tg::simtool {

namespace {

// The files a run reads and writes lie in the current directory, as the game's do.
const std::filesystem::path WorkingFolder = ".";

// Answers every box with OK and keeps what a step showed for its JSON line;
// error and warning boxes (file problems) go to `err` as well. The journal,
// when one is written, is told of the autosave and the end of the game.
class PrintingHost final : public QuietHost {
public:
    PrintingHost(std::ostream& err, TSity& city, GameJournal& journal, const SimOptions& options)
        : err_(err), city_(city), journal_(journal), options_(options) {}

    std::vector<std::string> Messages;
    std::vector<std::uint8_t> Help;
    std::optional<std::int32_t> Score;
    bool WriteFailed = false;

    Answer ShowMessage(BoxKind kind, std::string_view text, bool yesNo) override {
        Messages.emplace_back(text);
        if (kind != BoxKind::Plain) err_ << "tikhograd-sim: " << text << '\n';
        return QuietHost::ShowMessage(kind, text, yesNo);
    }
    void ShowHelpTopic(std::uint8_t topic) override { Help.push_back(topic); }
    void AutoSave() override {
        Report(AutoSaveGameWithJournal(city_, journal_, WorkingFolder));
    }
    // The end of a game as the windows have it: the table, then (when the
    // player asks for it) the record-submission file.
    void FinishGame(std::int32_t score) override {
        Score = score;
        journal_.FinishBegins();
        RandomSource& rng = journal_.Source();
        if (!EnterScoreIntoTable(options_.Table, score, city_.CityName, rng, *this, err_)) WriteFailed = true;
        if (options_.Record) {
            const RecordFileOutcome record =
                SaveFileOfServer(city_.Chronicle, city_.Tally, city_.CityName, score, city_.Stage, rng, WorkingFolder);
            Report(record);
            if (!record.KeptRecord.empty()) TellKept(record);
        }
        journal_.FinishEnds();
    }
    void Report(const Outcome& result) {
        if (result) return;
        WriteFailed = true;
        err_ << "tikhograd-sim: cannot write \"" << result.Path.string() << "\": " << result.Error.message() << '\n';
    }
    // A save, the journal beside it and the game's own journal taking it in.
    void Report(const SaveWithJournal& saved) {
        Report(saved.Save);
        Report(saved.Copy);
        Report(saved.Journal);
    }

    // Another game's record stood under the new one's name.
    void TellKept(const RecordFileOutcome& record) {
        err_ << "tikhograd-sim: the record of another game in \"" << record.Path.filename().string()
             << "\" was kept as \"" << record.KeptRecord.filename().string() << "\"";
        if (!record.KeptJournal.empty())
            err_ << ", its journal as \"" << record.KeptJournal.filename().string() << "\"";
        err_ << '\n';
    }

    // A journal that another program is writing is never taken over.
    void StartJournal(const Outcome& started) {
        if (started.Kind != Fault::Busy) return Report(started);
        JournalBusy = true;
        err_ << "tikhograd-sim: the journal \"" << started.Path.string()
             << "\" is being written by another program (a game or another tikhograd-sim); nothing was played\n";
    }
    bool JournalBusy = false;

    void Clear() {
        Messages.clear();
        Help.clear();
    }

private:
    std::ostream& err_;
    TSity& city_;
    GameJournal& journal_;
    const SimOptions& options_;
};

// A clock that starts at a time of day picked by the seed and moves on
// about a second a reading, as the auto-turn does.
Clock SimulatedClock(std::uint32_t seed) {
    Generator pick([] { return 0u; }, seed);
    return SteppingClock(static_cast<std::uint32_t>(pick.Random(24 * 60 * 60 * 1000)), 1000);
}

// Types the policy's line for this step.
void TypeInputs(PolicyFields& fields, const SimOptions& options, std::int64_t step) {
    if (options.Policy.empty()) return;
    const auto line = std::min<std::size_t>(static_cast<std::size_t>(step - 1), options.Policy.size() - 1);
    for (int f = 1; f <= SpinFieldCount; ++f) fields.Field(f).Type(options.Policy[line][static_cast<std::size_t>(f - 1)]);
}

// A new game, or the saved game of --load as the main menu's load path
// takes it in (false when that file fails its checks); then the journal's start.
bool StartGame(const SimOptions& options, GameContext& game, EnterpriseNameList& names, GameJournal& journal,
               PrintingHost& host) {
    if (!options.Load) {
        game.City.CityName = options.Name;
        InitNewGame(game.City, names, game.Fields);
        if (options.Journal) host.StartJournal(journal.StartNewGame(*options.Journal, game.City));
        return true;
    }
    if (!LoadGameIntoPlay(game.City, names, game.Fields, game.Host, WorkingFolder, *options.Load)) return false;
    // A save made at the end of its game is only shown: no month follows, so
    // no journal is started.
    if (GameIsOver(game.City)) return true;
    if (options.Journal) host.StartJournal(journal.StartLoadedGame(*options.Journal, WorkingFolder / *options.Load, game.City));
    return true;
}

}  // namespace

int RunSimulation(const SimOptions& options, std::ostream& out, std::ostream& err) {
    if (options.Replay) return RunReplay(options, out, err);
    // What a killed run of ours (or of the game) left halfway is of no use.
    RemoveStaleTemporaryFiles(WorkingFolder);
    TSity city;
    EnterpriseNameList names;
    GameOptions gameOptions;
    gameOptions.AutoSaveOn = options.AutoSave ? 1 : 0;
    Generator generator(SimulatedClock(options.Seed), options.Seed);
    GameJournal journal(generator, "tikhograd-sim " TG_VERSION);
    PrintingHost host(err, city, journal, options);
    PolicyFields fields(city);
    GameContext game{city, fields, names, gameOptions.AutoSaveOn, host, journal.Source()};

    if (!StartGame(options, game, names, journal, host)) return 3;
    if (host.JournalBusy) return 2;
    std::string line;
    AppendStartLineAs(line, options.Lines, city);
    if (!line.empty()) Emit(out, line);
    // Shown it may be (--months 0), played on it is not.
    if (GameIsOver(city) && options.Months != 0) {
        err << "tikhograd-sim: \"" << *options.Load << "\" is a save of a finished game (" << int{city.Month} << "."
            << city.Year << "): no month is played on it\n";
        return 8;
    }

    std::string_view end = "months";
    for (std::int64_t step = 1; !options.Months || step <= *options.Months; ++step) {
        host.Clear();
        TypeInputs(fields, options, step);
        journal.BeginMonth(fields, gameOptions.AutoSaveOn, city);
        MonthStep(game);
        host.Report(journal.EndMonth(city));
        AppendMonthLineAs(line, options.Lines, step, journal.Month(), city, host.Messages, host.Help);
        if (!line.empty()) Emit(out, line);
        if (const auto over = journal::EndOf(city, host.Score.has_value())) {
            end = journal::EndText(*over);
            host.Report(journal.Ended(*over, host.Score));
            if (options.Record && options.Journal && host.Score)
                host.Report(journal.KeepCopy(WorkingFolder / RecordJournalFileName(city.CityName, *host.Score)));
            break;
        }
    }
    AppendEndLine(line, end, host.Score);
    Emit(out, line);
    if (options.Save) {
        host.Report(SaveGameWithJournal(city, journal, WorkingFolder, *options.Save));
    }
    // A run that stops before the game's end still leaves a whole gzip stream.
    host.Report(journal.Close());
    return host.WriteFailed ? 1 : 0;
}

}  // namespace tg::simtool
