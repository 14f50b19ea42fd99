#include "hall/store/entry_sql.h"

#include <cctype>

namespace tg::hall::store {

#define TG_ENTRY_COLUMNS                                                                                \
    "id, city, score, stage, stage1_year, stage2_year, stage3_year, total_population, total_science, " \
    "total_culture, total_sport, total_medicine, crime_months, nobel_count, olympic_count, "           \
    "epidemic_count, terror_count, escape_count, play_minutes, save_count, months, game_digest, accepted_at"

const std::string_view kInsertEntrySql =
    "INSERT INTO entries (city, score, stage, stage1_year, stage2_year, stage3_year, total_population, "
    "total_science, total_culture, total_sport, total_medicine, crime_months, nobel_count, olympic_count, "
    "epidemic_count, terror_count, escape_count, play_minutes, save_count, months, game_digest, accepted_at) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20, $21, $22) "
    "ON CONFLICT (game_digest) DO NOTHING RETURNING id";

const std::string_view kEntryOfGameSql = "SELECT id FROM entries WHERE game_digest = $1";

const std::string_view kInsertFilesSql = "INSERT INTO entry_files (entry_id, record_file, journal) VALUES ($1, $2, $3)";

const std::string_view kCountSql = "SELECT count(*) FROM entries";

const std::string_view kPageByScoreSql =
    "SELECT " TG_ENTRY_COLUMNS " FROM entries ORDER BY score DESC, id ASC LIMIT $1 OFFSET $2";

// A place is 1 + the entries before it by score. Counting them for each row
// of the page would walk the score index once per row; instead the page's
// rows are put in score order and only the entries between one and the next
// are counted, so the index is walked once, down to the page's lowest entry.
// A segment runs from the previous row (itself included; above the first,
// a score no entry has) to the row (excluded).
const std::string_view kPageByDateSql =
    "WITH page AS ("
    " SELECT " TG_ENTRY_COLUMNS " FROM entries ORDER BY accepted_at DESC, id DESC LIMIT $1 OFFSET $2),"
    " ranked AS ("
    " SELECT id, CAST(score AS BIGINT) AS s,"
    " LAG(CAST(score AS BIGINT), 1, 2147483648) OVER w AS ps,"
    " LAG(id, 1, 0) OVER w AS pi"
    " FROM page WINDOW w AS (ORDER BY score DESC, id ASC)),"
    " segments AS ("
    " SELECT r.id, r.s, (SELECT count(*) FROM entries b"
    " WHERE b.score <= r.ps AND b.score >= r.s"
    " AND (b.score < r.ps OR b.id >= r.pi)"
    " AND (b.score > r.s OR b.id < r.id)) AS c"
    " FROM ranked r),"
    " places AS ("
    " SELECT id, CAST(1 + SUM(c) OVER (ORDER BY s DESC, id ASC ROWS UNBOUNDED PRECEDING) AS BIGINT) AS place"
    " FROM segments)"
    " SELECT page.*, places.place FROM page JOIN places ON places.id = page.id"
    " ORDER BY page.accepted_at DESC, page.id DESC";

const std::string_view kFindSql =
    "SELECT " TG_ENTRY_COLUMNS ","
    " 1 + (SELECT count(*) FROM entries b WHERE b.score >= e.score AND (b.score > e.score OR b.id < e.id))"
    " FROM entries e WHERE e.id = $1";

const std::string_view kFilesSql = "SELECT record_file, journal FROM entry_files WHERE entry_id = $1";

const std::string_view kHealthySql = "SELECT 1";

#undef TG_ENTRY_COLUMNS

std::string SqliteParameters(std::string_view sql) {
    std::string out(sql);
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '$' && std::isdigit(static_cast<unsigned char>(out[i + 1]))) out[i] = '?';
    }
    return out;
}

}  // namespace tg::hall::store
