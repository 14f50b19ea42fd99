// The statements both stores run, written once: the same SQL serves SQLite
// and PostgreSQL ($1, $2... are the parameters; SQLite gets ?1, ?2...).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "hall/entry.h"

namespace tg::hall::store {

// No table is this long: an offset from here on is past the end (and the
// place arithmetic of a larger one would overflow).
inline constexpr std::int64_t kNoEntryBeyond = std::int64_t{1} << 48;

// The median of an entry whose luck is not measured: below every score.
inline constexpr std::int64_t kNotMeasuredMedian = -2147483649LL;

// The entry's columns, in the order ReadEntry takes them.
inline constexpr int kEntryColumnCount = 27;

extern const std::string_view kInsertEntrySql;   // 22 parameters, as BindEntry gives them; RETURNING id
extern const std::string_view kEntryOfGameSql;   // $1 digest → id
extern const std::string_view kInsertFilesSql;   // $1 id, $2 record file, $3 journal
extern const std::string_view kInsertChronicleSql;  // $1 id, $2 chronicle (replaces one there)
extern const std::string_view kChronicleSql;     // $1 id → chronicle
extern const std::string_view kCountSql;
extern const std::string_view kPageByScoreSql;   // $1 limit, $2 offset → entries
extern const std::string_view kPageByDateSql;    // $1 limit, $2 offset → entries, place
extern const std::string_view kPageByLuckSql;    // likewise
extern const std::string_view kPageByMedianSql;  // likewise
extern const std::string_view kFindSql;          // $1 id → entry, place
extern const std::string_view kFilesSql;         // $1 id → record file, journal
extern const std::string_view kHealthySql;
extern const std::string_view kProbeSql;        // $1 now: rewrites store_probe's row
extern const std::string_view kClaimLuckSqlite;    // $1 now, $2 stale before → id, score, digest
extern const std::string_view kClaimLuckPostgres;  // likewise
extern const std::string_view kStoreLuckSql;     // $1 id, $2 fortunes, $3 percentile, $4 median
extern const std::string_view kLuckWaitingSql;
extern const std::string_view kStaleEntriesSql;  // $1 after id, $2 limit → id, lacks chronicle, old identity, digest
extern const std::string_view kStaleCountSql;
extern const std::string_view kHolderOfGameSql;  // $1 digest, $2 id → another entry's id
extern const std::string_view kRenewIdentitySql;  // $1 id, $2 digest
extern const std::string_view kMarkCopySql;      // $1 id, $2 the earlier entry

// "$7" → "?7", for SQLite.
std::string SqliteParameters(std::string_view sql);

// The entry's figures as the 22 parameters of kInsertEntrySql: bind(number, value)
// for the numbers, bindText(number, text) for the city and the digest.
template <class BindInt, class BindText>
void BindEntry(const HallEntry& e, std::int64_t acceptedAt, BindInt bindInt, BindText bindText) {
    bindText(1, std::string_view(e.CityName));
    const std::int64_t numbers[] = {e.Score,         e.Stage,          e.StageYears[0],   e.StageYears[1],
                                    e.StageYears[2], e.TotalPopulation, e.TotalScience,   e.TotalCulture,
                                    e.TotalSport,    e.TotalMedicine,  e.CrimeMonths,     e.NobelCount,
                                    e.OlympicCount,  e.EpidemicCount,  e.TerrorCount,     e.EscapeCount,
                                    e.PlayMinutes,   e.SaveCount,      e.Months};
    int number = 2;
    for (std::int64_t value : numbers) bindInt(number++, value);
    bindText(number++, std::string_view(e.GameDigest));
    bindInt(number, acceptedAt);
}

// An entry from a row whose columns from `first` on are the entry's:
// row.Int(column) and row.Text(column).
template <class Row>
HallEntry ReadEntry(const Row& row, int first = 0) {
    HallEntry e;
    int c = first;
    const auto i32 = [&] { return static_cast<std::int32_t>(row.Int(c++)); };
    e.Id = row.Int(c++);
    e.CityName = row.Text(c++);
    e.Score = i32();
    e.Stage = static_cast<std::uint8_t>(row.Int(c++));
    for (auto& year : e.StageYears) year = i32();
    e.TotalPopulation = i32();
    e.TotalScience = i32();
    e.TotalCulture = i32();
    e.TotalSport = i32();
    e.TotalMedicine = i32();
    e.CrimeMonths = i32();
    e.NobelCount = i32();
    e.OlympicCount = i32();
    e.EpidemicCount = i32();
    e.TerrorCount = i32();
    e.EscapeCount = i32();
    e.PlayMinutes = i32();
    e.SaveCount = i32();
    e.Months = row.Int(c++);
    e.GameDigest = row.Text(c++);
    e.AcceptedAt = row.Int(c++);
    e.CopyOf = row.Int(c++);
    e.Luck.Fortunes = static_cast<int>(row.Int(c++));
    const std::int64_t percentile = row.Int(c++), median = row.Int(c++);
    if (e.Luck.Measured()) {
        e.Luck.Percentile = static_cast<int>(percentile);
        e.Luck.MedianScore = static_cast<std::int32_t>(median);
    }
    return e;
}

}  // namespace tg::hall::store
