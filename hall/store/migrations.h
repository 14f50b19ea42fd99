// The hall's schema, as numbered migrations. A database records in
// schema_migrations the versions it has; opening a store applies the missing
// ones in order, in one transaction, with the other processes that start at
// the same moment waiting for it.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace tg::hall::store {

enum class Dialect { Sqlite, Postgres };

struct Migration {
    int Version = 0;
    std::vector<std::string> Statements;  // one statement each, no parameters
};

// Every migration, the oldest first, in that dialect's SQL.
std::vector<Migration> Migrations(Dialect dialect);

// The table that records them (created before the first is applied).
std::string MigrationsTableSql(Dialect dialect);

// Those of `migrations` a database that recorded `applied` still lacks, in
// order. Throws StoreError (its text begins with `where`) when the database
// has a version this server does not know: a newer server made it.
std::vector<Migration> MissingMigrations(const std::set<int>& applied, const std::vector<Migration>& migrations,
                                         const std::string& where);

}  // namespace tg::hall::store
