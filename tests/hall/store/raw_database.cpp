#include "tests/hall/store/raw_database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace tg::hall::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

Rows SqliteRun(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(db);
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path + ": " + why);
    }
    sqlite3_busy_timeout(db, 10000);
    Rows rows;
    char* error = nullptr;
    const auto collect = [](void* out, int columns, char** values, char**) {
        auto& rows = *static_cast<Rows*>(out);
        rows.emplace_back();
        for (int i = 0; i < columns; ++i) rows.back().emplace_back(values[i] != nullptr ? values[i] : "");
        return 0;
    };
    const int rc = sqlite3_exec(db, sql.c_str(), collect, &rows, &error);
    const std::string why = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error("SQLite: " + sql + ": " + why);
    return rows;
}

Rows PostgresRun(const std::string& address, const std::string& sql) {
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(address.c_str()), &PQfinish);
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        throw std::runtime_error("cannot connect to " + address + ": " + PQerrorMessage(conn.get()));
    }
    PQsetNoticeProcessor(conn.get(), [](void*, const char*) {}, nullptr);
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn.get(), sql.c_str()), &PQclear);
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        throw std::runtime_error("PostgreSQL: " + sql + ": " + PQresultErrorMessage(result.get()));
    }
    Rows rows;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        rows.emplace_back();
        for (int column = 0; column < PQnfields(result.get()); ++column) {
            rows.back().emplace_back(PQgetvalue(result.get(), row, column));
        }
    }
    return rows;
}

}  // namespace

bool IsPostgres(const std::string& address) {
    return address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0;
}

void RawExecute(const std::string& address, const std::string& sql) {
    RawQuery(address, sql);
}

Rows RawQuery(const std::string& address, const std::string& sql) {
    return IsPostgres(address) ? PostgresRun(address, sql) : SqliteRun(address, sql);
}

void UndoIdentityLuckAndChronicles(const std::string& address) {
    RawExecute(address,
               "DROP INDEX entries_by_luck; DROP INDEX entries_by_median; DROP INDEX entries_lacking_luck;"
               " DROP INDEX entries_of_old_identity; DROP TABLE entry_chronicles;"
               " ALTER TABLE entries DROP COLUMN digest_form; ALTER TABLE entries DROP COLUMN copy_of;"
               " ALTER TABLE entries DROP COLUMN luck_fortunes; ALTER TABLE entries DROP COLUMN luck_percentile;"
               " ALTER TABLE entries DROP COLUMN luck_median; ALTER TABLE entries DROP COLUMN luck_claimed_at;"
               " DELETE FROM schema_migrations WHERE version >= 4");
}

}  // namespace tg::hall::test
