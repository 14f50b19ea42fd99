#include "hall/store/entry_sql.h"

#include <cctype>

#include "hall/store/rank_tree_sql.h"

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

// 1 + the entries before `e`: those of a higher score, summed from the nodes
// of the tree on the way down from the key (its 1 bits cleared from the
// lowest up), and those of the same score with a lower id, from the index.
#define TG_PLACE(e)                                                                                             \
    "1 + (SELECT COALESCE(SUM(r.n), 0) FROM rank_bits k JOIN rank_nodes r ON r.node = (" TG_RANK_KEY(e ".score")      \
    " & ~(" TG_RANK_BIT("k.b") " - 1)) WHERE (" TG_RANK_KEY(e ".score") " >> k.b) & 1 = 1)"                               \
    " + (SELECT count(*) FROM entries t WHERE t.score = " e ".score AND t.id < " e ".id)"

const std::string_view kCountSql = "SELECT " TG_RANK_ALL;

// The entry at place $2 + 1 is found by walking down the tree: then the
// page is read from its score on, skipping the entries of that score before
// it. No walk along the index to the offset.
const std::string_view kPageByScoreSql =
    "WITH RECURSIVE walk(b, pos, k) AS ("
    " SELECT 31, CAST(0 AS BIGINT), CAST($2 AS BIGINT) + 1"
    " UNION ALL"
    " SELECT b - 1,"
    " CASE WHEN " TG_RANK_NODE("pos + " TG_RANK_BIT("b")) " < k THEN pos + " TG_RANK_BIT("b") " ELSE pos END,"
    " CASE WHEN " TG_RANK_NODE("pos + " TG_RANK_BIT("b")) " < k THEN k - " TG_RANK_NODE("pos + " TG_RANK_BIT("b")) " ELSE k END"
    " FROM walk WHERE b >= 0),"
    " start AS (SELECT 2147483647 - pos AS score, k - 1 AS skip FROM walk WHERE b = -1)"
    " SELECT " TG_ENTRY_COLUMNS " FROM entries"
    " WHERE score <= (SELECT score FROM start) AND $2 < " TG_RANK_ALL
    " ORDER BY score DESC, id ASC LIMIT $1 OFFSET (SELECT skip FROM start)";

// The page's ids from the date index alone, then each row's place.
const std::string_view kPageByDateSql =
    "SELECT " TG_ENTRY_COLUMNS ", " TG_PLACE("e") " FROM entries e"
    " WHERE e.id IN (SELECT id FROM entries ORDER BY accepted_at DESC, id DESC LIMIT $1 OFFSET $2)"
    " ORDER BY e.accepted_at DESC, e.id DESC";

const std::string_view kFindSql = "SELECT " TG_ENTRY_COLUMNS ", " TG_PLACE("e") " FROM entries e WHERE e.id = $1";

#undef TG_PLACE

const std::string_view kFilesSql = "SELECT record_file, journal FROM entry_files WHERE entry_id = $1";

const std::string_view kHealthySql = "SELECT 1";

const std::string_view kProbeSql =
    "INSERT INTO store_probe (id, written_at, probes) VALUES (1, $1, 1)"
    " ON CONFLICT (id) DO UPDATE SET written_at = excluded.written_at, probes = store_probe.probes + 1";

#undef TG_ENTRY_COLUMNS

std::string SqliteParameters(std::string_view sql) {
    std::string out(sql);
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '$' && std::isdigit(static_cast<unsigned char>(out[i + 1]))) out[i] = '?';
    }
    return out;
}

}  // namespace tg::hall::store
