#include "sim/final_score.h"

#include "sim/calendar.h"
#include "sim/numeric.h"
#include "sim/real.h"

namespace tg {

namespace {

// Stages count from the year the game ends in.
constexpr std::int32_t ScoreYear = LastYear + 1;

Real Merit(const TSity& c) {
    const TTally& t = c.Tally;
    const TChronicle& y = c.Chronicle;
    return Real(t.TotalPopulation) * 0.02L + Real(t.TotalScience) * 0.023L + Real(t.TotalCulture) * 0.12L +
           Real(t.TotalSport) * 0.02L + Real(t.TotalMedicine) * 0.1L + t.NobelCount * 25 +
           t.OlympicCount * 20 + c.Stage * 100 + Wrap32(std::int64_t{ScoreYear} - y.Stage1Year) +
           Wrap32((std::int64_t{ScoreYear} - y.Stage2Year) * 2) +
           Wrap32((std::int64_t{ScoreYear} - y.Stage3Year) * 5);
}

std::int32_t Penalty(const TTally& t) {
    // Each term is formed in 64 bits and the sum wrapped once, which is what
    // 32-bit arithmetic wrapping at every step gives.
    return Wrap32(std::int64_t{t.CrimeMonths} * 10 + std::int64_t{t.TerrorCount} * 5 + std::int64_t{t.EscapeCount} * 5 +
                  std::int64_t{t.EpidemicCount} * 50);
}

}  // namespace

std::int32_t FinalScore(const TSity& city) {
    const Real saves = PlusOne(city.Chronicle.SaveCount);
    return Round((Merit(city) - Penalty(city.Tally)) / saves);
}

}  // namespace tg
