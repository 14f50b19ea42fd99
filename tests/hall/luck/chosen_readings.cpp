#include "tests/hall/luck/chosen_readings.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "sim/final_score.h"
#include "sim/month_step.h"
#include "sim/quiet_host.h"
#include "sim/random.h"
#include "storage/journal_format.h"

namespace tg::test {
namespace {

// A copy of the game to try readings on.
struct Trial {
    TSity City;
    EnterpriseNameList Names;
    PolicyFields Fields{City};
    std::uint8_t AutoSaveOn;
    QuietHost Host;
    std::uint32_t Next = 0;  // the clock's next reading
    Generator Rng{[this] {
                      const std::uint32_t r = Next;
                      Next = (Next + 1000) % journal::MillisecondsPerDay;
                      return r;
                  },
                  0};
    GameContext Game{City, Fields, Names, AutoSaveOn, Host, Rng};

    Trial(const GameContext& before, std::uint64_t generatorState)
        : City(before.City), Names(before.Names), AutoSaveOn(before.AutoSaveOn) {
        Rng.Seed(generatorState);
        TypeAs(before);
    }
    void TypeAs(const GameContext& before) {
        for (int f = 1; f <= SpinFieldCount; ++f) Fields.Field(f).Type(before.Fields.Field(f).Text());
    }
};

// How far a cheat looks ahead from a month whose draws matter, and along how
// many futures (the same for every reading tried).
constexpr int Ahead = 60;
constexpr int Futures = 4;

// After the month: `ahead` months more with the same readings for every
// candidate, and what the city would score if the game ended then (nothing
// when dismissed or died out).
double Outlook(Trial& trial, const GameContext& before, int ahead, std::uint32_t clock) {
    trial.Next = clock;
    for (int i = 0; i < ahead && CanPlayMonth(trial.City); ++i) {
        trial.TypeAs(before);
        MonthStep(trial.Game);
    }
    if (trial.City.Population <= 0 || trial.City.DebtTimer == 1) return -1e9;
    return FinalScore(trial.City);
}

}  // namespace

std::optional<simtool::FinishedGame> PlayWithChosenReadings(const std::string& cityName, int candidates) {
    // The readings tried come from a generator of their own: any clock
    // reading is one the game could have made.
    Generator offers([] { return 0u; }, 20251219);
    return simtool::PlayFinishedGameWithReadings(
        cityName, ProsperousPolicy, [&offers, candidates](const GameContext& before, std::uint64_t state) {
            // Most months draw nothing that changes the city: any reading will
            // do. Of the others, each different month is looked ahead from.
            std::vector<std::pair<std::uint32_t, std::unique_ptr<Trial>>> outcomes;
            for (int i = 0; i < candidates; ++i) {
                const auto reading = static_cast<std::uint32_t>(offers.Random(static_cast<std::int32_t>(journal::MillisecondsPerDay)));
                auto trial = std::make_unique<Trial>(before, state);
                trial->Next = reading;
                MonthStep(trial->Game);
                // The next month's first draws, before it reseeds, go on
                // from this month's generator.
                if (CanPlayMonth(trial->City)) {
                    trial->Next = 5'000'000;
                    trial->TypeAs(before);
                    MonthStep(trial->Game);
                }
                const bool seen = std::any_of(outcomes.begin(), outcomes.end(),
                                              [&](const auto& o) { return o.second->City == trial->City; });
                if (!seen) outcomes.emplace_back(reading, std::move(trial));
            }
            if (outcomes.size() == 1) return outcomes.front().first;
            std::uint32_t best = 0;
            double bestScore = -std::numeric_limits<double>::infinity();
            for (auto& [reading, trial] : outcomes) {
                double score = 0;
                for (int k = 0; k < Futures; ++k) {
                    Trial future(trial->Game, trial->Rng.State());
                    score += Outlook(future, before, Ahead, 10'000'000u * static_cast<std::uint32_t>(k + 1));
                }
                if (score > bestScore) best = reading, bestScore = score;
            }
            return best;
        });
}

}  // namespace tg::test
