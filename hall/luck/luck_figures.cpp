#include "hall/luck/luck_figures.h"

#include <optional>

#include <algorithm>
#include <array>
#include <string>
#include <variant>
#include <vector>

#include "sim/enterprises.h"
#include "sim/final_score.h"
#include "sim/game_context.h"
#include "sim/month_step.h"
#include "sim/new_game.h"
#include "sim/numeric.h"
#include "sim/policy_inputs.h"
#include "sim/quiet_host.h"
#include "sim/random.h"

namespace tg::hall {
namespace {

// The readings of the clock a game reseeds from: milliseconds of a day.
constexpr auto DayMs = static_cast<std::int32_t>(journal::MillisecondsPerDay);

struct PlayedMonth {
    const journal::MonthLine* Line = nullptr;
    std::array<std::string, SpinFieldCount> Typed;  // the inputs as the fields take them
    bool SavedBefore = false;  // a save between the month before and this one reseeded the generator
};

using Months = std::vector<PlayedMonth>;

// A journal the measure cannot play: Damaged, the reason (English) in Text.
Outcome Unplayable(std::string why) { return Failure(Fault::Damaged, std::move(why)); }

// Whether the step played on `month` (0..12, the month before it) turns the
// year, where the January autosave lies.
bool TurnsTheYear(int month) { return month == 12; }

// The months as finally played: a load goes back to the months its save
// held. A save point is a save between months, or a month's autosave that
// reached the disk (journals from before the autosave was marked count each
// autosave of theirs).
Result<Months> FinalMonths(const journal::Journal& journal) {
    Months out;
    std::size_t savedAt = 0;
    int savedMonth = 0;
    bool saved = false;
    bool savedBetween = false;  // the save point is a save between months, not an autosave
    bool savedBefore = false;
    int month = journal.Lines.empty() ? 0 : std::get<journal::StartLine>(journal.Lines.front()).State.Month;
    for (const journal::Line& line : journal.Lines) {
        if (const auto* m = std::get_if<journal::MonthLine>(&line)) {
            PlayedMonth played;
            played.Line = m;
            for (std::size_t f = 0; f < m->Values.size(); ++f) played.Typed[f] = std::to_string(m->Values[f]);
            played.SavedBefore = savedBefore;
            savedBefore = false;
            out.push_back(std::move(played));
            const bool autoSaved = m->AutoSave ? m->AutoSave->Written : m->AutoSaveOn != 0 && TurnsTheYear(month);
            month = TurnsTheYear(month) ? 1 : month + 1;
            if (autoSaved) {
                saved = true;
                savedBetween = false;
                savedAt = out.size();
                savedMonth = month;
            }
        } else if (std::holds_alternative<journal::SaveLine>(line)) {
            saved = true;
            savedBetween = true;
            savedAt = out.size();
            savedMonth = month;
            savedBefore = true;
        } else if (std::holds_alternative<journal::LoadLine>(line)) {
            if (!saved) return Unplayable("a load with no save before it");
            out.resize(savedAt);
            month = savedMonth;
            // The months go on from the save, and so does its reseed.
            savedBefore = savedBetween;
        } else if (std::holds_alternative<journal::EndLine>(line)) {
            break;
        }
    }
    if (out.empty()) return Unplayable("the journal has no month");
    return out;
}

// The host of a fortune: no windows and no files. The autosave counts as the
// game's does (not when the real one could not be written) and reseeds.
class FortuneHost final : public QuietHost {
public:
    FortuneHost(TSity& city, RandomSource& rng) : city_(city), rng_(rng) {}
    const journal::MonthLine* Line = nullptr;  // the journal's month in play; none past them
    std::optional<std::int32_t> Score;

    void AutoSave() override {
        if (!Line || !Line->AutoSave || Line->AutoSave->Written)
            city_.Chronicle.SaveCount = Add32(city_.Chronicle.SaveCount, 1);
        rng_.Reseed();
    }
    void FinishGame(std::int32_t score) override { Score = score; }

private:
    TSity& city_;
    RandomSource& rng_;
};

// One fortune's game: the months' inputs, its own clock. Counts its steps
// into `steps`.
std::optional<std::int32_t> PlayFortune(const TSity& start, const std::vector<PlayedMonth>& months,
                                        Generator& clock, std::int64_t& steps) {
    TSity city = start;
    EnterpriseNameList names;
    FillEnterpriseNames(names, NameFill::NewGame);
    PolicyFields fields(city);
    ShowPolicyInFields(fields, city, NewGameTaxLimit);
    std::uint8_t autoSaveOn = 0;
    Generator rng([&clock] { return static_cast<std::uint32_t>(clock.Random(DayMs)); },
                  static_cast<std::uint32_t>(clock.Random(DayMs)));
    FortuneHost host(city, rng);
    GameContext game{city, fields, names, autoSaveOn, host, rng};
    // From January 1900 a game ends within 1,501 steps; the cap only guards
    // against a month step that would never end one.
    constexpr std::size_t MonthCap = 4000;
    for (std::size_t j = 0; !host.Score && CanPlayMonth(city) && j < MonthCap; ++j) {
        const bool inJournal = j < months.size();
        const PlayedMonth& month = months[std::min(j, months.size() - 1)];
        host.Line = inJournal ? month.Line : nullptr;
        if (inJournal && month.SavedBefore) rng.Reseed();
        for (int f = 1; f <= SpinFieldCount; ++f) {
            SpinField& field = fields.Field(f);
            const auto i = static_cast<std::size_t>(f - 1);
            // Typing what a field holds already changes nothing: its text is
            // the decimal of its value, whether typed here or set by the step.
            if (field.Value() != month.Line->Values[i] && !field.Type(month.Typed[i])) return std::nullopt;
        }
        if (inJournal) {
            city.Chronicle.PlayMinutes = month.Line->Minutes;
            city.Chronicle.SaveCount = month.Line->Saves;
        }
        autoSaveOn = month.Line->AutoSaveOn;
        MonthStep(game);
        ++steps;
    }
    return host.Score ? *host.Score : FinalScore(city);
}

// FNV-1a: the identity's text as the clock's first seed.
std::uint64_t SeedOf(std::string_view identity) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : identity) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

int PercentileOf(std::int32_t real, const std::vector<std::int32_t>& scores) {
    std::int64_t halves = 0;  // twice the fortunes below
    for (const std::int32_t s : scores) halves += s < real ? 2 : s == real ? 1 : 0;
    const auto n = static_cast<std::int64_t>(scores.size());
    // 100 · halves / (2n), rounded half up.
    return static_cast<int>((100 * halves + n) / (2 * n));
}

std::int32_t MedianOf(std::vector<std::int32_t> scores) {
    std::sort(scores.begin(), scores.end());
    const std::size_t n = scores.size();
    if (n % 2 == 1) return scores[n / 2];
    const std::int64_t sum = std::int64_t{scores[n / 2 - 1]} + scores[n / 2];
    return static_cast<std::int32_t>(sum >= 0 ? sum / 2 : (sum - 1) / 2);
}

}  // namespace

Result<LuckFigures> MeasureLuck(const journal::Journal& journal, std::int32_t realScore, std::string_view identity,
                                int fortunes) {
    if (fortunes < 1 || fortunes > MaxFortunes)
        return Failure(Fault::BadArgument, "the number of fortunes must be 1 to " + std::to_string(MaxFortunes));
    const auto* start = journal.Lines.empty() ? nullptr : std::get_if<journal::StartLine>(&journal.Lines.front());
    if (!start || start->From != journal::StartLine::Kind::NewGame)
        return Unplayable("the journal does not start from a new game");
    const Result<Months> months = FinalMonths(journal);
    if (!months) return months.Problem();

    std::vector<std::int32_t> scores;
    scores.reserve(static_cast<std::size_t>(fortunes));
    const std::uint64_t seed = SeedOf(identity);
    LuckFigures figures;
    for (int i = 0; i < fortunes; ++i) {
        // Each fortune's clock a generator of its own, so that one fortune's
        // readings never depend on how many another took.
        Generator clock([] { return 0u; }, seed + static_cast<std::uint64_t>(i) * 0xD1B54A32D192ED03ULL);
        const auto score = PlayFortune(start->State, *months, clock, figures.MonthsPlayed);
        if (!score) return Unplayable("the journal holds inputs no field can hold");
        scores.push_back(*score);
    }
    figures.Percentile = PercentileOf(realScore, scores);
    figures.MedianScore = MedianOf(scores);
    figures.Fortunes = fortunes;
    return figures;
}

}  // namespace tg::hall
