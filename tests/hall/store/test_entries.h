// Entries for the store's tests: every figure different, so that a column
// read into the wrong field shows.
#pragma once

#include <string>

#include "hall/entry.h"

namespace tg::hall::test {

// Builds entries from a number and a score, and compares two entries field by field. Everything
// but the score and the time follows from the number, the digest too, so two entries with the same
// number are the same game to the store, whatever their scores.
inline HallEntry MakeEntry(int n, std::int32_t score, std::int64_t acceptedAt = 1'700'000'000) {
    HallEntry e;
    e.CityName = "Город " + std::to_string(n);
    e.Score = score;
    e.Stage = static_cast<std::uint8_t>(n % 4);
    // For n = 5 the years are 1955, 1965 and 1975; an even n leaves the third at 0.
    e.StageYears = {1950 + n % 7, 1960 + n % 11, n % 2 == 0 ? 0 : 1970 + n % 13};
    e.TotalPopulation = 100000 + n;
    e.TotalScience = 2000 + n;
    e.TotalCulture = 3000 + n;
    e.TotalSport = 4000 + n;
    e.TotalMedicine = 5000 + n;
    e.CrimeMonths = 6 + n;
    e.NobelCount = 7 + n;
    e.OlympicCount = 8 + n;
    e.EpidemicCount = 9 + n;
    e.TerrorCount = 10 + n;
    e.EscapeCount = 11 + n;
    e.PlayMinutes = 120 + n;
    e.SaveCount = 13 + n;
    e.Months = 600 + n;
    e.GameDigest = "digest-" + std::to_string(n);
    e.AcceptedAt = acceptedAt;
    return e;
}

// Every field but the id, which the store gives.
inline bool SameFigures(const HallEntry& a, const HallEntry& b) {
    // The time is compared as well, so an entry sent with time 0 does not match the one the store
    // gives back.
    return a.CityName == b.CityName && a.Score == b.Score && a.Stage == b.Stage && a.StageYears == b.StageYears &&
           a.TotalPopulation == b.TotalPopulation && a.TotalScience == b.TotalScience &&
           a.TotalCulture == b.TotalCulture && a.TotalSport == b.TotalSport && a.TotalMedicine == b.TotalMedicine &&
           a.CrimeMonths == b.CrimeMonths && a.NobelCount == b.NobelCount && a.OlympicCount == b.OlympicCount &&
           a.EpidemicCount == b.EpidemicCount && a.TerrorCount == b.TerrorCount && a.EscapeCount == b.EscapeCount &&
           a.PlayMinutes == b.PlayMinutes && a.SaveCount == b.SaveCount && a.Months == b.Months &&
           a.GameDigest == b.GameDigest && a.AcceptedAt == b.AcceptedAt;
}

}  // namespace tg::hall::test
