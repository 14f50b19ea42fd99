#include "hall/store/entry_sql.h"

#include <cctype>

#include "hall/store/rank_tree_sql.h"

namespace tg::hall::store {

#define TG_ENTRY_COLUMNS                                                                                \
    "id, city, score, stage, stage1_year, stage2_year, stage3_year, total_population, total_science, " \
    "total_culture, total_sport, total_medicine, crime_months, nobel_count, olympic_count, "           \
    "epidemic_count, terror_count, escape_count, play_minutes, save_count, months, game_digest, accepted_at, " \
    "copy_of, luck_fortunes, luck_percentile, luck_median"

// The form of the identities this server gives (GameDigestOf's); entries
// of an older form (1: a hash of the journal's lines) are renewed by the
// upkeep. An older server's inserts take the column's default, 1.
#define TG_DIGEST_FORM "2"

const std::string_view kInsertEntrySql =
    "INSERT INTO entries (city, score, stage, stage1_year, stage2_year, stage3_year, total_population, "
    "total_science, total_culture, total_sport, total_medicine, crime_months, nobel_count, olympic_count, "
    "epidemic_count, terror_count, escape_count, play_minutes, save_count, months, game_digest, accepted_at, "
    "digest_form) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20, $21, $22, "
    TG_DIGEST_FORM ") "
    "ON CONFLICT (game_digest) DO NOTHING RETURNING id";

const std::string_view kEntryOfGameSql = "SELECT id FROM entries WHERE game_digest = $1";

const std::string_view kInsertFilesSql = "INSERT INTO entry_files (entry_id, record_file, journal) VALUES ($1, $2, $3)";

const std::string_view kInsertChronicleSql =
    "INSERT INTO entry_chronicles (entry_id, chronicle) VALUES ($1, $2)"
    " ON CONFLICT (entry_id) DO UPDATE SET chronicle = excluded.chronicle";

const std::string_view kChronicleSql = "SELECT chronicle FROM entry_chronicles WHERE entry_id = $1";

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

// As by date: the page's ids from the figure's index, then each row's place.
// Not measured yet: -1 and a median below every score, so last.
const std::string_view kPageByLuckSql =
    "SELECT " TG_ENTRY_COLUMNS ", " TG_PLACE("e") " FROM entries e"
    " WHERE e.id IN (SELECT id FROM entries ORDER BY luck_percentile DESC, score DESC, id ASC LIMIT $1 OFFSET $2)"
    " ORDER BY e.luck_percentile DESC, e.score DESC, e.id ASC";

const std::string_view kPageByMedianSql =
    "SELECT " TG_ENTRY_COLUMNS ", " TG_PLACE("e") " FROM entries e"
    " WHERE e.id IN (SELECT id FROM entries ORDER BY luck_median DESC, id ASC LIMIT $1 OFFSET $2)"
    " ORDER BY e.luck_median DESC, e.id ASC";

const std::string_view kFindSql = "SELECT " TG_ENTRY_COLUMNS ", " TG_PLACE("e") " FROM entries e WHERE e.id = $1";

#undef TG_PLACE

const std::string_view kFilesSql = "SELECT record_file, journal FROM entry_files WHERE entry_id = $1";

const std::string_view kHealthySql = "SELECT 1";

const std::string_view kProbeSql =
    "INSERT INTO store_probe (id, written_at, probes) VALUES (1, $1, 1)"
    " ON CONFLICT (id) DO UPDATE SET written_at = excluded.written_at, probes = store_probe.probes + 1";

// The claim re-checks what it chose, so that of two measurers that chose
// the same entry at once only one claims it (PostgreSQL's second waits for
// the first's row and then finds it claimed); PostgreSQL's choice also
// passes over rows another is claiming at that moment.
#define TG_CLAIM_LUCK(lock)                                                                                  \
    "UPDATE entries SET luck_claimed_at = $1"                                                                 \
    " WHERE luck_fortunes = 0 AND luck_claimed_at < $2 AND id = (SELECT id FROM entries"                     \
    " WHERE luck_fortunes = 0 AND luck_claimed_at < $2 ORDER BY id DESC LIMIT 1" lock ")"                    \
    " RETURNING id, score, game_digest"
const std::string_view kClaimLuckSqlite = TG_CLAIM_LUCK("");
const std::string_view kClaimLuckPostgres = TG_CLAIM_LUCK(" FOR UPDATE SKIP LOCKED");
#undef TG_CLAIM_LUCK

const std::string_view kStoreLuckSql =
    "UPDATE entries SET luck_fortunes = $2, luck_percentile = $3, luck_median = $4 WHERE id = $1";

const std::string_view kLuckWaitingSql = "SELECT count(*) FROM entries WHERE luck_fortunes = 0";

#define TG_STALE                                                                                              \
    "(digest_form = 1 OR NOT EXISTS (SELECT 1 FROM entry_chronicles c WHERE c.entry_id = e.id))"

const std::string_view kStaleEntriesSql =
    "SELECT e.id, CASE WHEN EXISTS (SELECT 1 FROM entry_chronicles c WHERE c.entry_id = e.id) THEN 0 ELSE 1 END,"
    " CASE WHEN e.digest_form = 1 THEN 1 ELSE 0 END, e.game_digest"
    " FROM entries e WHERE e.id > $1 AND " TG_STALE " ORDER BY e.id LIMIT $2";

const std::string_view kStaleCountSql = "SELECT count(*) FROM entries e WHERE " TG_STALE;
#undef TG_STALE

const std::string_view kHolderOfGameSql = "SELECT id FROM entries WHERE game_digest = $1 AND id <> $2";

const std::string_view kRenewIdentitySql =
    "UPDATE entries SET game_digest = $2, digest_form = " TG_DIGEST_FORM " WHERE id = $1";

const std::string_view kMarkCopySql =
    "UPDATE entries SET copy_of = $2, digest_form = " TG_DIGEST_FORM " WHERE id = $1";

#undef TG_DIGEST_FORM
#undef TG_ENTRY_COLUMNS

std::string SqliteParameters(std::string_view sql) {
    std::string out(sql);
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '$' && std::isdigit(static_cast<unsigned char>(out[i + 1]))) out[i] = '?';
    }
    return out;
}

}  // namespace tg::hall::store
