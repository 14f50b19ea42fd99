#include "sim_run.h"

#include <optional>

#include "sim/month_step.h"
#include "sim/new_game.h"
#include "sim/quiet_host.h"
#include "state_json.h"

namespace tg::simtool {

namespace {

// Answers every box with OK and keeps what a step showed for its JSON line.
class PrintingHost final : public QuietHost {
public:
    Json Messages = Json::array();
    Json Help = Json::array();
    std::optional<std::int32_t> Score;

    Answer ShowMessage(BoxKind kind, std::string_view text, bool yesNo) override {
        Messages.push_back(std::string(text));
        return QuietHost::ShowMessage(kind, text, yesNo);
    }
    void ShowHelpTopic(std::uint8_t topic) override { Help.push_back(topic); }
    void FinishGame(std::int32_t score) override { Score = score; }

    void Clear() {
        Messages = Json::array();
        Help = Json::array();
    }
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
            fields.SpinEdit(f).Type(options.Policy[line][static_cast<std::size_t>(f - 1)]);
    }
    Json inputs = Json::array();
    for (int f = 1; f <= SpinFieldCount; ++f) inputs.push_back(fields.SpinEdit(f).Value());
    return inputs;
}

}  // namespace

void RunSimulation(const SimOptions& options, std::ostream& out) {
    TSity city;
    EnterpriseNameList names;
    GameOptions gameOptions;
    PrintingHost host;
    RecordingGenerator rng(options.Seed);
    PolicyFields fields(city);
    GameContext game{city, fields, names, gameOptions, host, rng};

    city.CityName = options.Name;
    InitNewGame(city, names, fields);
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
}

}  // namespace tg::simtool
