#include "tools/sim_run.h"

#include <filesystem>
#include <optional>

#include "sim/month_step.h"
#include "sim/new_game.h"
#include "sim/quiet_host.h"
#include "storage/atomic_file.h"
#include "storage/game_options.h"
#include "storage/high_scores.h"
#include "storage/record_file.h"
#include "storage/saved_game.h"
#include "tools/state_json.h"

namespace tg::simtool {

namespace {

// The files a run reads and writes lie in the current directory, as the game's do.
const std::filesystem::path WorkingFolder = ".";

// Answers every box with OK and keeps what a step showed for its JSON line;
// error and warning boxes (file problems) go to `err` as well.
class PrintingHost final : public QuietHost {
public:
    PrintingHost(std::ostream& err, TSity& city, RandomSource& rng, bool record)
        : err_(err), city_(city), rng_(rng), record_(record) {}

    Json Messages = Json::array();
    Json Help = Json::array();
    std::optional<std::int32_t> Score;
    bool WriteFailed = false;

    Answer ShowMessage(BoxKind kind, std::string_view text, bool yesNo) override {
        Messages.push_back(std::string(text));
        if (kind != BoxKind::Plain) err_ << "tikhograd-sim: " << text << '\n';
        return QuietHost::ShowMessage(kind, text, yesNo);
    }
    void ShowHelpTopic(std::uint8_t topic) override { Help.push_back(topic); }
    void AutoSave() override { Report(AutoSaveGame(city_, rng_, WorkingFolder)); }
    // The end of a game as the windows have it: the table, then (when the
    // player asks for it) the record-submission file.
    void FinishGame(std::int32_t score) override {
        Score = score;
        HighScoreTable table;
        const GameEndTable result = EnterScoreAtGameEnd(table, score, city_.CityName, rng_, *this, WorkingFolder);
        // A failed rewrite has already been told through its error box.
        if (result.Write && !*result.Write) WriteFailed = true;
        if (record_)
            Report(SaveFileOfServer(city_.Chronicle, city_.Tally, city_.CityName, score, city_.Stage, rng_,
                                    WorkingFolder));
    }
    void Report(const FileOutcome& result) {
        if (result) return;
        WriteFailed = true;
        err_ << "tikhograd-sim: cannot write \"" << result.Path.string() << "\": " << result.Error.message() << '\n';
    }

    void Clear() {
        Messages = Json::array();
        Help = Json::array();
    }

private:
    std::ostream& err_;
    TSity& city_;
    RandomSource& rng_;
    bool record_;
};

// The game's generator, with every draw and reseed written down.
class RecordingGenerator final : public RandomSource {
public:
    explicit RecordingGenerator(std::uint32_t seed) : generator_(SimulatedClock(seed), seed) {}
    Json Draws = Json::array();
    int Reseeds = 0;

    std::int32_t Random(std::int32_t n) override {
        const std::int32_t r = generator_.Random(n);
        Draws.push_back(Json::array({n, r}));
        return r;
    }
    void Reseed() override {
        ++Reseeds;
        generator_.Reseed();
    }
    void Clear() {
        Draws = Json::array();
        Reseeds = 0;
    }

private:
    // A clock that starts at a time of day picked by the seed and moves on
    // about a second a reading, as the auto-turn does.
    static Clock SimulatedClock(std::uint32_t seed) {
        Generator pick([] { return 0u; }, seed);
        return SteppingClock(static_cast<std::uint32_t>(pick.Random(24 * 60 * 60 * 1000)), 1000);
    }
    Generator generator_;
};

std::optional<std::string> EndReason(const TSity& c, const PrintingHost& host) {
    if (host.Score) return "finished";
    if (c.Population <= 0) return "died out";
    if (c.DebtTimer == 1) return "dismissed";
    return std::nullopt;
}

Json TypeInputs(PolicyFields& fields, const SimOptions& options, std::int64_t step) {
    if (!options.Policy.empty()) {
        const auto line = std::min<std::size_t>(static_cast<std::size_t>(step - 1), options.Policy.size() - 1);
        for (int f = 1; f <= SpinFieldCount; ++f)
            fields.Field(f).Type(options.Policy[line][static_cast<std::size_t>(f - 1)]);
    }
    Json inputs = Json::array();
    for (int f = 1; f <= SpinFieldCount; ++f) inputs.push_back(fields.Field(f).Value());
    return inputs;
}

// A new game, or the saved game of --load as the main menu's load path
// takes it in; false when that file fails its checks.
bool StartGame(const SimOptions& options, GameContext& game, EnterpriseNameList& names) {
    if (!options.Load) {
        game.City.CityName = options.Name;
        InitNewGame(game.City, names, game.Fields);
        return true;
    }
    return static_cast<bool>(LoadGameIntoPlay(game.City, names, game.Fields, game.Host, WorkingFolder, *options.Load));
}

}  // namespace

int RunSimulation(const SimOptions& options, std::ostream& out, std::ostream& err) {
    // What a killed run of ours (or of the game) left halfway is of no use.
    RemoveStaleTemporaryFiles(WorkingFolder);
    TSity city;
    EnterpriseNameList names;
    GameOptions gameOptions;
    gameOptions.AutoSaveOn = options.AutoSave ? 1 : 0;
    RecordingGenerator rng(options.Seed);
    PrintingHost host(err, city, rng, options.Record);
    PolicyFields fields(city);
    GameContext game{city, fields, names, gameOptions.AutoSaveOn, host, rng};

    if (!StartGame(options, game, names)) return 3;
    out << Json{{"step", 0}, {"state", StateToJson(city)}} << '\n';

    // One line object for the whole run, its state rewritten in place.
    Json line{{"step", 0}, {"inputs", {}}, {"state", {}}, {"messages", {}},
              {"help", {}}, {"draws", {}}, {"reseeds", 0}};
    std::string end = "months";
    for (std::int64_t step = 1; !options.Months || step <= *options.Months; ++step) {
        host.Clear();
        rng.Clear();
        line["inputs"] = TypeInputs(fields, options, step);
        MonthStep(game);
        line["step"] = step;
        UpdateStateJson(line["state"], city);
        line["messages"].swap(host.Messages);
        line["help"].swap(host.Help);
        line["draws"].swap(rng.Draws);
        line["reseeds"] = rng.Reseeds;
        out << line << '\n';
        if (auto reason = EndReason(city, host)) {
            end = *reason;
            break;
        }
    }
    Json last{{"end", end}};
    if (host.Score) last["score"] = *host.Score;
    out << last.dump() << '\n';
    if (options.Save) host.Report(SaveGame(city, rng, WorkingFolder, *options.Save));
    return host.WriteFailed ? 1 : 0;
}

}  // namespace tg::simtool
