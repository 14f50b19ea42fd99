#include "hall/store/migrations.h"

#include <string_view>

#include "hall/store/entry_store.h"
#include "hall/store/rank_tree_sql.h"

namespace tg::hall::store {
namespace {

// Statements in both dialects, but for a few words: "@ID" (the entry's own
// key), "@BIGINT" and "@BLOB"; then those of one dialect only.
struct Shared {
    int Version;
    std::vector<std::string_view> Statements;
    std::vector<std::string_view> SqliteOnly = {};
    std::vector<std::string_view> PostgresOnly = {};
};

const std::vector<Shared>& SharedMigrations() {
    static const std::vector<Shared> migrations = {
        {1,
         {
             // The figures the table and an entry's page show. The files are
             // apart, so that a page of the table never reads them.
             "CREATE TABLE entries ("
             " id @ID,"
             " city TEXT NOT NULL,"
             " score INTEGER NOT NULL,"
             " stage INTEGER NOT NULL,"
             " stage1_year INTEGER NOT NULL,"
             " stage2_year INTEGER NOT NULL,"
             " stage3_year INTEGER NOT NULL,"
             " total_population INTEGER NOT NULL,"
             " total_science INTEGER NOT NULL,"
             " total_culture INTEGER NOT NULL,"
             " total_sport INTEGER NOT NULL,"
             " total_medicine INTEGER NOT NULL,"
             " crime_months INTEGER NOT NULL,"
             " nobel_count INTEGER NOT NULL,"
             " olympic_count INTEGER NOT NULL,"
             " epidemic_count INTEGER NOT NULL,"
             " terror_count INTEGER NOT NULL,"
             " escape_count INTEGER NOT NULL,"
             " play_minutes INTEGER NOT NULL,"
             " save_count INTEGER NOT NULL,"
             " months @BIGINT NOT NULL,"
             " game_digest TEXT NOT NULL,"
             " accepted_at @BIGINT NOT NULL,"
             " CONSTRAINT entries_game_digest UNIQUE (game_digest))",
             // The table by score and every place: of equal scores the lower id first.
             "CREATE INDEX entries_by_score ON entries (score DESC, id ASC)",
             // The newest first.
             "CREATE INDEX entries_by_date ON entries (accepted_at DESC, id DESC)",
             "CREATE TABLE entry_files ("
             " entry_id @BIGINT PRIMARY KEY REFERENCES entries (id) ON DELETE CASCADE,"
             " record_file @BLOB NOT NULL,"
             " journal @BLOB NOT NULL)",
         }},
        {2,
         {
             // The places: the entries counted in a tree (rank_tree_sql.h),
             // kept by triggers, whoever changes the entries.
             "CREATE TABLE rank_bits (b INTEGER PRIMARY KEY)",
             "INSERT INTO rank_bits (b) VALUES (0), (1), (2), (3), (4), (5), (6), (7), (8), (9), (10), (11), (12),"
             " (13), (14), (15), (16), (17), (18), (19), (20), (21), (22), (23), (24), (25), (26), (27), (28), (29),"
             " (30), (31), (32)",
             "CREATE TABLE rank_nodes (node @BIGINT PRIMARY KEY, n @BIGINT NOT NULL)",
             // The entries stored before.
             "INSERT INTO rank_nodes (node, n)"
             " SELECT (" TG_RANK_KEY("score") " | (" TG_RANK_BIT("b") " - 1)) + 1, count(*) FROM entries, rank_bits"
             " WHERE (" TG_RANK_KEY("score") " >> b) & 1 = 0 GROUP BY 1",
         },
         {
             "CREATE TRIGGER entries_rank_insert AFTER INSERT ON entries BEGIN"
             " INSERT INTO rank_nodes (node, n) SELECT node, 1 FROM (" TG_RANK_NODES_OF("NEW.score") ") WHERE true"
             " ON CONFLICT (node) DO UPDATE SET n = n + 1; END",
             "CREATE TRIGGER entries_rank_delete AFTER DELETE ON entries BEGIN"
             " UPDATE rank_nodes SET n = n - 1 WHERE node IN (" TG_RANK_NODES_OF("OLD.score") "); END",
             "CREATE TRIGGER entries_rank_update AFTER UPDATE OF score ON entries BEGIN"
             " UPDATE rank_nodes SET n = n - 1 WHERE node IN (" TG_RANK_NODES_OF("OLD.score") ");"
             " INSERT INTO rank_nodes (node, n) SELECT node, 1 FROM (" TG_RANK_NODES_OF("NEW.score") ") WHERE true"
             " ON CONFLICT (node) DO UPDATE SET n = n + 1; END",
         },
         {
             "CREATE FUNCTION entries_rank() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
             " IF TG_OP <> 'INSERT' THEN"
             " UPDATE rank_nodes SET n = n - 1 WHERE node IN (" TG_RANK_NODES_OF("OLD.score") ");"
             " END IF;"
             " IF TG_OP <> 'DELETE' THEN"
             " INSERT INTO rank_nodes (node, n) SELECT node, 1 FROM (" TG_RANK_NODES_OF("NEW.score") ") nodes"
             " ORDER BY node ON CONFLICT (node) DO UPDATE SET n = rank_nodes.n + 1;"
             " END IF;"
             " RETURN NULL; END $$",
             // Every insert counts in node 2^32; deferred to the commit, the
             // lock on it is held for a moment, not for the whole submission.
             "CREATE CONSTRAINT TRIGGER entries_rank AFTER INSERT OR DELETE OR UPDATE OF score ON entries"
             " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION entries_rank()",
         }},
        {3,
         {
             // One row, rewritten by every write probe (/healthz): a read
             // alone cannot tell a full disk or a read-only database. The
             // count changes every time, so that no write is skipped as
             // changing nothing.
             "CREATE TABLE store_probe (id INTEGER PRIMARY KEY, written_at @BIGINT NOT NULL, probes @BIGINT NOT NULL)",
         }},
        {4,
         {
             // Identities told by the play (entry_sql.cpp's TG_DIGEST_FORM):
             // those of the entries stored before are renewed by the upkeep.
             "ALTER TABLE entries ADD COLUMN digest_form INTEGER NOT NULL DEFAULT 1",
             "ALTER TABLE entries ADD COLUMN copy_of @BIGINT NOT NULL DEFAULT 0",
             "CREATE INDEX entries_of_old_identity ON entries (id) WHERE digest_form = 1",
             // The luck, measured after acceptance. Until then -1 and a median
             // below every int32 score, so that both orders put them last.
             "ALTER TABLE entries ADD COLUMN luck_fortunes INTEGER NOT NULL DEFAULT 0",
             "ALTER TABLE entries ADD COLUMN luck_percentile INTEGER NOT NULL DEFAULT -1",
             "ALTER TABLE entries ADD COLUMN luck_median @BIGINT NOT NULL DEFAULT -2147483649",
             "ALTER TABLE entries ADD COLUMN luck_claimed_at @BIGINT NOT NULL DEFAULT 0",
             "CREATE INDEX entries_by_luck ON entries (luck_percentile DESC, score DESC, id ASC)",
             "CREATE INDEX entries_by_median ON entries (luck_median DESC, id ASC)",
             "CREATE INDEX entries_lacking_luck ON entries (id) WHERE luck_fortunes = 0",
             // What a game's page draws, kept when it is accepted (or by the
             // upkeep, for those stored before), so a view replays nothing.
             "CREATE TABLE entry_chronicles ("
             " entry_id @BIGINT PRIMARY KEY REFERENCES entries (id) ON DELETE CASCADE,"
             " chronicle @BLOB NOT NULL)",
         }},
    };
    return migrations;
}

std::string Spell(std::string_view statement, Dialect dialect) {
    struct Word {
        std::string_view Name, Sqlite, Postgres;
    };
    static constexpr Word words[] = {
        // SQLite's INTEGER PRIMARY KEY is the row's own key, 64 bits wide.
        {"@ID", "INTEGER PRIMARY KEY", "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"},
        {"@BIGINT", "INTEGER", "BIGINT"},
        {"@BLOB", "BLOB", "BYTEA"},
    };
    std::string out(statement);
    for (const Word& word : words) {
        const std::string_view with = dialect == Dialect::Sqlite ? word.Sqlite : word.Postgres;
        for (auto at = out.find(word.Name); at != std::string::npos; at = out.find(word.Name, at + with.size())) {
            out.replace(at, word.Name.size(), with);
        }
    }
    return out;
}

}  // namespace

std::vector<Migration> Migrations(Dialect dialect) {
    std::vector<Migration> out;
    for (const Shared& shared : SharedMigrations()) {
        Migration migration{shared.Version, {}};
        for (std::string_view statement : shared.Statements) migration.Statements.push_back(Spell(statement, dialect));
        for (std::string_view statement : dialect == Dialect::Sqlite ? shared.SqliteOnly : shared.PostgresOnly) {
            migration.Statements.emplace_back(statement);
        }
        out.push_back(std::move(migration));
    }
    return out;
}

std::string MigrationsTableSql(Dialect dialect) {
    return Spell(
        "CREATE TABLE IF NOT EXISTS schema_migrations ("
        " version INTEGER PRIMARY KEY,"
        " applied_at @BIGINT NOT NULL)",
        dialect);
}

std::vector<Migration> MissingMigrations(const std::set<int>& applied, const std::vector<Migration>& migrations,
                                         const std::string& where) {
    if (!applied.empty() && *applied.rbegin() > migrations.back().Version) {
        throw StoreError(where + ": the database's schema (version " + std::to_string(*applied.rbegin()) +
                         ") is newer than this server's (" + std::to_string(migrations.back().Version) + ")");
    }
    std::vector<Migration> missing;
    for (const Migration& migration : migrations) {
        if (applied.count(migration.Version) == 0) missing.push_back(migration);
    }
    return missing;
}

}  // namespace tg::hall::store
