#include "tools/sim_run.h"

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
#include "storage/saved_game.h"
#include "tools/json_text.h"
#include "tools/score_table.h"
#include "tools/state_json.h"

namespace tg::simtool {

namespace {

// The files a run reads and writes lie in the current directory, as the game's do.
const std::filesystem::path WorkingFolder = ".";

// Answers every box with OK and keeps what a step showed for its JSON line;
// error and warning boxes (file problems) go to `err` as well.
class PrintingHost final : public QuietHost {
public:
    PrintingHost(std::ostream& err, TSity& city, RandomSource& rng, const SimOptions& options)
        : err_(err), city_(city), rng_(rng), options_(options) {}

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
    void AutoSave() override { Report(AutoSaveGame(city_, rng_, WorkingFolder)); }
    // The end of a game as the windows have it: the table, then (when the
    // player asks for it) the record-submission file.
    void FinishGame(std::int32_t score) override {
        Score = score;
        if (!EnterScoreIntoTable(options_.Table, score, city_.CityName, rng_, *this, err_)) WriteFailed = true;
        if (options_.Record)
            Report(SaveFileOfServer(city_.Chronicle, city_.Tally, city_.CityName, score, city_.Stage, rng_,
                                    WorkingFolder));
    }
    void Report(const FileOutcome& result) {
        if (result) return;
        WriteFailed = true;
        err_ << "tikhograd-sim: cannot write \"" << result.Path.string() << "\": " << result.Error.message() << '\n';
    }

    void Clear() {
        Messages.clear();
        Help.clear();
    }

private:
    std::ostream& err_;
    TSity& city_;
    RandomSource& rng_;
    const SimOptions& options_;
};

// The game's generator, with every draw and reseed written down (the draws
// straight as the text of their JSON list, and only when they are printed).
class RecordingGenerator final : public RandomSource {
public:
    RecordingGenerator(std::uint32_t seed, bool keepDraws)
        : generator_(SimulatedClock(seed), seed), keepDraws_(keepDraws) {}
    std::string Draws;  // "[n,r],[n,r],..."
    int Reseeds = 0;

    std::int32_t Random(std::int32_t n) override {
        const std::int32_t r = generator_.Random(n);
        if (keepDraws_) {
            if (!Draws.empty()) Draws += ',';
            Draws += '[';
            AppendJsonInteger(Draws, n);
            Draws += ',';
            AppendJsonInteger(Draws, r);
            Draws += ']';
        }
        return r;
    }
    void Reseed() override {
        ++Reseeds;
        generator_.Reseed();
    }
    void Clear() {
        Draws.clear();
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
    bool keepDraws_;
};

std::optional<std::string> EndReason(const TSity& c, const PrintingHost& host) {
    if (host.Score) return "finished";
    if (c.Population <= 0) return "died out";
    if (c.DebtTimer == 1) return "dismissed";
    return std::nullopt;
}

using Inputs = std::array<std::int32_t, SpinFieldCount>;

// Types the policy's line for this step; returns the fields' values as the step takes them.
Inputs TypeInputs(PolicyFields& fields, const SimOptions& options, std::int64_t step) {
    if (!options.Policy.empty()) {
        const auto line = std::min<std::size_t>(static_cast<std::size_t>(step - 1), options.Policy.size() - 1);
        for (int f = 1; f <= SpinFieldCount; ++f)
            fields.Field(f).Type(options.Policy[line][static_cast<std::size_t>(f - 1)]);
    }
    Inputs inputs{};
    for (int f = 1; f <= SpinFieldCount; ++f) inputs[static_cast<std::size_t>(f - 1)] = fields.Field(f).Value();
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

template <typename List, typename Item>
void AppendList(std::string& out, const List& list, Item&& item) {
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += ',';
        item(list[i]);
    }
    out += ']';
}

// A month step in full: what was typed, the state after it, what it showed and drew.
void AppendFullLine(std::string& line, std::int64_t step, const Inputs& inputs, const TSity& city,
                    const PrintingHost& host, const RecordingGenerator& rng) {
    line += "{\"step\":";
    AppendJsonInteger(line, step);
    line += ",\"inputs\":";
    AppendList(line, inputs, [&line](std::int32_t value) { AppendJsonInteger(line, value); });
    line += ",\"state\":";
    AppendStateJson(line, city);
    line += ",\"messages\":";
    AppendList(line, host.Messages, [&line](const std::string& m) { AppendJsonString(line, m); });
    line += ",\"help\":";
    AppendList(line, host.Help, [&line](std::uint8_t topic) { AppendJsonInteger(line, topic); });
    line += ",\"draws\":[";
    line += rng.Draws;
    line += "],\"reseeds\":";
    AppendJsonInteger(line, rng.Reseeds);
    line += '}';
}

// One short line: the date, the town and the treasury, and what the score is made of.
void AppendSummaryLine(std::string& line, std::int64_t step, const TSity& city) {
    line += '{';
    const auto number = [&line](std::string_view key, std::int64_t value) {
        AppendJsonKey(line, key);
        AppendJsonInteger(line, value);
    };
    number("step", step);
    number("Year", city.Year);
    number("Month", city.Month);
    number("Population", city.Population);
    number("Urban", city.Urban);
    number("Housing", city.Housing);
    number("Finance", city.Finance);
    number("Stage", city.Stage);
    AppendJsonKey(line, "Tally");
    AppendTallyJson(line, city.Tally);
    AppendJsonKey(line, "Chronicle");
    AppendChronicleJson(line, city.Chronicle);
    line += '}';
}

void AppendEndLine(std::string& line, const std::string& end, const std::optional<std::int32_t>& score) {
    line += "{\"end\":";
    AppendJsonString(line, end);
    if (score) {
        line += ",\"score\":";
        AppendJsonInteger(line, *score);
    }
    line += '}';
}

// Each line is built whole and written at once.
void Emit(std::ostream& out, std::string& line) {
    line += '\n';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    line.clear();  // keeps its storage for the next line
}

}  // namespace

int RunSimulation(const SimOptions& options, std::ostream& out, std::ostream& err) {
    using Output = SimOptions::Output;
    // What a killed run of ours (or of the game) left halfway is of no use.
    RemoveStaleTemporaryFiles(WorkingFolder);
    TSity city;
    EnterpriseNameList names;
    GameOptions gameOptions;
    gameOptions.AutoSaveOn = options.AutoSave ? 1 : 0;
    RecordingGenerator rng(options.Seed, options.Lines == Output::Full);
    PrintingHost host(err, city, rng, options);
    PolicyFields fields(city);
    GameContext game{city, fields, names, gameOptions.AutoSaveOn, host, rng};

    if (!StartGame(options, game, names)) return 3;
    std::string line;
    if (options.Lines == Output::Full) {
        line += "{\"step\":0,\"state\":";
        AppendStateJson(line, city);
        line += '}';
        Emit(out, line);
    } else if (options.Lines == Output::Summary) {
        AppendSummaryLine(line, 0, city);
        Emit(out, line);
    }

    std::string end = "months";
    for (std::int64_t step = 1; !options.Months || step <= *options.Months; ++step) {
        host.Clear();
        rng.Clear();
        const Inputs inputs = TypeInputs(fields, options, step);
        MonthStep(game);
        if (options.Lines == Output::Full) AppendFullLine(line, step, inputs, city, host, rng);
        else if (options.Lines == Output::Summary) AppendSummaryLine(line, step, city);
        if (!line.empty()) Emit(out, line);
        if (auto reason = EndReason(city, host)) {
            end = *reason;
            break;
        }
    }
    AppendEndLine(line, end, host.Score);
    Emit(out, line);
    if (options.Save) host.Report(SaveGame(city, rng, WorkingFolder, *options.Save));
    return host.WriteFailed ? 1 : 0;
}

}  // namespace tg::simtool
