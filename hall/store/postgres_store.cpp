/*
 * Keeps the hall's entries in PostgreSQL over a single libpq connection. A public call runs its
 * work inside Retrying, which reconnects and repeats that work once when Check reports a lost
 * connection; other failures leave as StoreError with the address's password scrubbed. Statements
 * go through Run, which prepares each on its first use on the current connection, and writes of
 * several statements sit in a Transaction that rolls back unless committed. The connection and the
 * set of prepared names are shared by all methods without a lock, so calls on one store must not
 * overlap.
 */
#include "hall/store/postgres_store.h"

#include <libpq-fe.h>

#include <charconv>
#include <memory>
#include <set>
#include <utility>

#include "hall/store/address.h"
#include "hall/store/entry_sql.h"
#include "hall/store/migrations.h"
#include "hall/store/store_time.h"

namespace tg::hall::store {
namespace {

// Every process that starts takes this lock for its migrations, so that one
// applies them and the others wait and find them applied ("Tikh").
constexpr const char* kMigrationLockKey = "1416194920";

// The connection broke under a statement: worth one new connection.
struct ConnectionLost {};

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// libpq's messages run over lines ("...failed: Connection refused\n\tIs the
// server running..."): one line for the log.
std::string OneLine(const std::string& text) {
    // Each run of white space becomes one space, and none is left at either end: "refused\n\tIs
    // the" comes out as "refused Is the".
    std::string out;
    for (const char c : text) {
        const bool space = c == '\n' || c == '\t' || c == '\r' || c == ' ';
        if (!space) {
            out += c;
        } else if (!out.empty() && out.back() != ' ') {
            out += ' ';
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The parameters of one statement: numbers and texts as text, files binary.
class Parameters {
public:
    void Int(std::int64_t value) { Text(std::to_string(value)); }
    void Text(std::string_view text) {
        // libpq gets bare pointers, so each text lives in its own heap string: a short std::string
        // held directly in the vector would move its characters when the vector grows, and the
        // pointers taken earlier would dangle.
        owned_.push_back(std::make_unique<std::string>(text));
        Add(owned_.back()->c_str(), static_cast<int>(owned_.back()->size()), 0);
    }
    // The bytes must outlive the statement's run.
    void Bytes(std::string_view bytes) { Add(bytes.empty() ? "" : bytes.data(), static_cast<int>(bytes.size()), 1); }
    int Count() const { return static_cast<int>(values_.size()); }
    const char* const* Values() const { return values_.data(); }
    const int* Lengths() const { return lengths_.data(); }
    const int* Formats() const { return formats_.data(); }

private:
    // The three arrays run in step, and the order of the calls is the numbering: the first value
    // added is $1, the second $2. A null pointer would reach the server as SQL NULL, which is why
    // Bytes passes "" for an empty view.
    void Add(const char* value, int length, int format) {
        values_.push_back(value);
        lengths_.push_back(length);
        formats_.push_back(format);
    }
    std::vector<std::unique_ptr<std::string>> owned_;
    std::vector<const char*> values_;
    std::vector<int> lengths_, formats_;
};

// One row of a text result, for ReadEntry.
struct Row {
    // Borrowed: the Result that owns it must outlive the Row.
    const PGresult* result;
    int row;
    std::int64_t Int(int column) const {
        // Needs a result in text format. The value stays 0 when the text is no number, and a NULL
        // column, which libpq gives as empty text, reads as 0 too.
        const char* text = PQgetvalue(result, row, column);
        std::int64_t value = 0;
        std::from_chars(text, text + PQgetlength(result, row, column), value);
        return value;
    }
    std::string Text(int column) const {
        // The length comes from libpq, not from a terminator, so binary columns with zero bytes in
        // them arrive whole.
        return std::string(PQgetvalue(result, row, column), PQgetlength(result, row, column));
    }
};

struct Query {
    // Serves as the statement's name on the server, as the key in prepared_ and as the label in
    // error texts, so two queries must not share one.
    const char* Name;
    std::string_view Sql;
};
const Query kInsertEntry{"tg_insert_entry", kInsertEntrySql};
const Query kEntryOfGame{"tg_entry_of_game", kEntryOfGameSql};
const Query kInsertFiles{"tg_insert_files", kInsertFilesSql};
const Query kCount{"tg_count", kCountSql};
const Query kPageByScore{"tg_page_by_score", kPageByScoreSql};
const Query kPageByDate{"tg_page_by_date", kPageByDateSql};
const Query kFind{"tg_find", kFindSql};
const Query kFiles{"tg_files", kFilesSql};
const Query kHealthy{"tg_healthy", kHealthySql};
const Query kProbe{"tg_probe", kProbeSql};
const Query kInsertChronicle{"tg_insert_chronicle", kInsertChronicleSql};
const Query kChronicle{"tg_chronicle", kChronicleSql};
const Query kPageByLuck{"tg_page_by_luck", kPageByLuckSql};
const Query kPageByMedian{"tg_page_by_median", kPageByMedianSql};
const Query kClaimLuck{"tg_claim_luck", kClaimLuckPostgres};
const Query kStoreLuck{"tg_store_luck", kStoreLuckSql};
const Query kLuckWaiting{"tg_luck_waiting", kLuckWaitingSql};
const Query kStaleEntries{"tg_stale_entries", kStaleEntriesSql};
const Query kStaleCount{"tg_stale_count", kStaleCountSql};
const Query kHolderOfGame{"tg_holder_of_game", kHolderOfGameSql};
const Query kRenewIdentity{"tg_renew_identity", kRenewIdentitySql};
const Query kMarkCopy{"tg_mark_copy", kMarkCopySql};

class PostgresStore final : public EntryStore {
public:
    explicit PostgresStore(std::string address) : address_(std::move(address)) {
        // The first connection is not retried: a server that cannot be reached shows at once as a
        // StoreError. Only the migrations get the second try.
        Connect();
        Retrying([this] { Migrate(); });
    }
    ~PostgresStore() override { PQfinish(conn_); }

    InsertResult Insert(const HallEntry& entry, std::string_view recordFile, std::string_view journal,
                        std::string_view chronicle) override {
        return Retrying([&] { return InsertOnce(entry, recordFile, journal, chronicle); });
    }
    std::int64_t Count() override { return CountOf(kCount); }
    std::vector<RankedEntry> Page(EntryOrder order, std::int64_t offset, std::int64_t limit) override;
    std::optional<RankedEntry> Find(std::int64_t id) override;
    std::optional<StoredFiles> Files(std::int64_t id) override;
    std::optional<std::string> Chronicle(std::int64_t id) override;
    std::optional<LuckJob> ClaimLuck(std::int64_t now, std::int64_t staleBefore) override;
    void StoreLuck(std::int64_t id, const EntryLuck& luck) override;
    std::int64_t LuckWaiting() override { return CountOf(kLuckWaiting); }
    std::vector<StaleEntry> StaleEntries(std::int64_t afterId, int limit) override;
    std::int64_t StaleCount() override { return CountOf(kStaleCount); }
    std::vector<RenewedIdentity> StoreUpkeep(const std::vector<UpkeptEntry>& entries) override;
    bool Healthy() override {
        try {
            // Catching StoreError is enough here, as Retrying lets no ConnectionLost out: a failed
            // reconnect and a second loss both leave it as StoreError.
            return Retrying([this] { return PQntuples(Run(kHealthy, {}).get()) == 1; });
        } catch (const StoreError&) {
            return false;
        }
    }
    bool Writable() override {
        try {
            return Retrying([this] {
                Transaction transaction(*this);
                Parameters parameters;
                parameters.Int(AcceptedAtOrNow(0));
                Run(kProbe, parameters);
                transaction.Commit();
                return true;
            });
        } catch (const StoreError&) {
            return false;
        }
    }

private:
    std::int64_t CountOf(const Query& query) {
        // The temporary Result lives to the end of the full expression, so the row is still there
        // while Int reads it.
        return Retrying([&] { return Row{Run(query, {}).get(), 0}.Int(0); });
    }
    std::string Where() const { return "PostgreSQL " + AddressForLog(address_); }
    std::string Why() const { return OneLine(Scrubbed(PQerrorMessage(conn_), address_)); }

    void Connect() {
        // The address may set the name and the timeout (later keys win), never the encoding.
        const char* keys[] = {"application_name", "connect_timeout", "dbname", "client_encoding", nullptr};
        const char* values[] = {"tikhograd-hall", "10", address_.c_str(), "UTF8", nullptr};
        // The last argument, 1, makes libpq take the dbname value apart as a whole connection
        // string or URI instead of using it as a plain database name.
        conn_ = PQconnectdbParams(keys, values, 1);
        if (conn_ == nullptr) throw StoreError("cannot connect to " + Where() + ": out of memory");
        if (PQstatus(conn_) != CONNECTION_OK) {
            // The message belongs to the connection, so it is copied before PQfinish frees it.
            const std::string why = Why();
            PQfinish(conn_);
            conn_ = nullptr;
            throw StoreError("cannot connect to " + Where() + ": " + why);
        }
        // The server's notices ("already exists, skipping") are not the log's business.
        PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
        // Prepared statements belong to a connection. The new one has none, and a name left in the
        // set would make Run execute a statement the server does not know.
        prepared_.clear();
    }

    // Runs `work` and, if the connection was lost meanwhile (a restarted
    // database), runs it once more on a new connection.
    template <class Work>
    auto Retrying(Work work) -> decltype(work()) {
        // `work` may run twice, so it must build its results and open its transaction inside
        // itself; what an unfinished first run wrote is undone by the server when the connection
        // goes. A StoreError is not caught here: a statement the server refused is not tried
        // again.
        try {
            return work();
        } catch (const ConnectionLost&) {
        }
        PQfinish(conn_);
        // If Connect throws, the store is left with a null connection. libpq answers calls on it
        // with a null result and a bad status, so the next call ends in ConnectionLost and tries
        // to connect again.
        conn_ = nullptr;
        Connect();
        try {
            return work();
        } catch (const ConnectionLost&) {
            throw StoreError(Where() + ": the connection was lost twice: " + Why());
        }
    }

    Result Check(PGresult* raw, const char* what) {
        // Owned from here on, so the result is freed on every way out, the throws included.
        Result result(raw, &PQclear);
        const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
        // Asked before the error is worded: a broken connection calls for Retrying, whatever
        // message came with it.
        if (PQstatus(conn_) != CONNECTION_OK) throw ConnectionLost{};
        const std::string why = result ? PQresultErrorMessage(result.get()) : PQerrorMessage(conn_);
        // Scrubbed before it is put on one line: folding the white space first could change a
        // password that contains some, and it would no longer be found.
        throw StoreError(Where() + ": " + what + ": " + OneLine(Scrubbed(why, address_)));
    }
    // A statement without parameters (migrations, transactions).
    Result Plain(const std::string& sql, const char* what) {
        // PQexecParams takes one command per call, which is why a migration is a list of single
        // statements and not one script.
        return Check(PQexecParams(conn_, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0), what);
    }
    // A prepared statement, prepared on first use on this connection.
    Result Run(const Query& query, const Parameters& parameters, int resultFormat = 0) {
        if (prepared_.count(query.Name) == 0) {
            const std::string sql(query.Sql);
            // No parameter types are given, so the server infers them from the statement. If
            // preparing fails, Check throws before the name is recorded, and the next use prepares
            // it again. A prepared statement outlives a rollback, so the set stays right when the
            // surrounding transaction is undone.
            Check(PQprepare(conn_, query.Name, sql.c_str(), parameters.Count(), nullptr), "cannot prepare a statement");
            prepared_.insert(query.Name);
        }
        return Check(PQexecPrepared(conn_, query.Name, parameters.Count(), parameters.Values(), parameters.Lengths(),
                                    parameters.Formats(), resultFormat),
                     query.Name);
    }

    // A transaction rolled back unless committed (or the connection is gone).
    class Transaction {
    public:
        Transaction(PostgresStore& store) : store_(store) { store_.Plain("BEGIN", "cannot begin"); }
        void Commit() {
            // Cleared before the COMMIT is sent: if that fails, the server has already ended the
            // transaction, and a ROLLBACK would have nothing to undo. A failure can well show only
            // here, as the deferred entries_rank trigger does its counting at the commit.
            open_ = false;
            store_.Plain("COMMIT", "cannot commit");
        }
        ~Transaction() {
            if (open_ && PQstatus(store_.conn_) == CONNECTION_OK) {
                // Sent directly and its outcome dropped: Plain could throw, and a throw from a
                // destructor that runs while another exception unwinds ends the program.
                PQclear(PQexecParams(store_.conn_, "ROLLBACK", 0, nullptr, nullptr, nullptr, nullptr, 0));
            }
        }

    private:
        PostgresStore& store_;
        bool open_ = true;
    };

    std::set<int> AppliedMigrations();
    void Migrate();
    InsertResult InsertOnce(const HallEntry& entry, std::string_view recordFile, std::string_view journal,
                            std::string_view chronicle);
    std::vector<RankedEntry> Ranked(const PGresult* result, std::int64_t firstPlace);

    std::string address_;
    PGconn* conn_ = nullptr;
    std::set<std::string> prepared_;
};

std::set<int> PostgresStore::AppliedMigrations() {
    std::set<int> applied;
    // to_regclass gives NULL for a table that does not exist, where selecting from it would fail
    // and, inside Migrate's transaction, abort everything after it. A new database thus yields an
    // empty set, and all migrations count as missing.
    const Result table = Plain("SELECT to_regclass('schema_migrations') IS NOT NULL", "cannot read the schema");
    if (PQntuples(table.get()) != 1 || Row{table.get(), 0}.Text(0) != "t") return applied;
    const Result versions = Plain("SELECT version FROM schema_migrations", "cannot read schema_migrations");
    for (int row = 0; row < PQntuples(versions.get()); ++row) {
        applied.insert(static_cast<int>(Row{versions.get(), row}.Int(0)));
    }
    return applied;
}

void PostgresStore::Migrate() {
    const std::vector<Migration> migrations = Migrations(Dialect::Postgres);
    // Read first, without the lock: a database with nothing missing opens
    // even when it takes no writes (a read-only server still serves pages).
    if (MissingMigrations(AppliedMigrations(), migrations, Where()).empty()) return;
    Transaction transaction(*this);
    // The lock belongs to the transaction and goes with its commit or rollback, so no path has to
    // release it.
    Plain(std::string("SELECT pg_advisory_xact_lock(") + kMigrationLockKey + ")", "cannot take the migration lock");
    Plain(MigrationsTableSql(Dialect::Postgres), "cannot create schema_migrations");
    // Read again under the lock: another process may have migrated while this one waited. If both
    // first saw only version 1 applied, the one that waited now finds nothing missing, and
    // applying version 2 again would fail on its CREATE TABLE.
    for (const Migration& migration : MissingMigrations(AppliedMigrations(), migrations, Where())) {
        const std::string what = "cannot apply migration " + std::to_string(migration.Version);
        for (const std::string& statement : migration.Statements) Plain(statement, what.c_str());
        Parameters parameters;
        parameters.Int(migration.Version);
        parameters.Int(AcceptedAtOrNow(0));
        // Recorded in the same transaction as the migration's statements. PostgreSQL rolls back
        // schema changes too, so a failure leaves neither half a migration nor a version without
        // its tables.
        Check(PQexecParams(conn_, "INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)", 2, nullptr,
                           parameters.Values(), parameters.Lengths(), parameters.Formats(), 0),
              what.c_str());
    }
    transaction.Commit();
}

InsertResult PostgresStore::InsertOnce(const HallEntry& entry, std::string_view recordFile, std::string_view journal,
                                       std::string_view chronicle) {
    Transaction transaction(*this);
    InsertResult result;
    {
        Parameters parameters;
        // The position handed to each lambda is ignored: values are numbered by the order in which
        // BindEntry passes them, which must therefore be the order of the statement's parameters.
        BindEntry(
            entry, AcceptedAtOrNow(entry.AcceptedAt), [&](int, std::int64_t value) { parameters.Int(value); },
            [&](int, std::string_view text) { parameters.Text(text); });
        // Of two submissions of one game at once, the second waits here for
        // the first and then inserts nothing.
        const Result inserted = Run(kInsertEntry, parameters);
        // A row comes back only when the entry was inserted, with its new id in the first column;
        // no row means the game is already held.
        if (PQntuples(inserted.get()) == 1) {
            result.Id = Row{inserted.get(), 0}.Int(0);
        } else {
            result.Outcome = InsertResult::Kind::Duplicate;
        }
    }
    if (result.Outcome == InsertResult::Kind::Duplicate) {
        Parameters parameters;
        parameters.Text(entry.GameDigest);
        const Result found = Run(kEntryOfGame, parameters);
        if (PQntuples(found.get()) != 1) throw StoreError(Where() + ": the entry of a known game is gone");
        result.Id = Row{found.get(), 0}.Int(0);
        return result;  // nothing written: the transaction rolls back
    }
    Parameters files;
    files.Int(result.Id);
    // The bytes are not copied: the parameters point into the caller's views, which stay valid
    // through the run below.
    files.Bytes(recordFile);
    files.Bytes(journal);
    Run(kInsertFiles, files);
    // An empty chronicle stores no row at all, so Chronicle answers with nothing for this entry,
    // not with an empty string.
    if (!chronicle.empty()) {
        Parameters stored;
        stored.Int(result.Id);
        stored.Bytes(chronicle);
        Run(kInsertChronicle, stored);
    }
    transaction.Commit();
    return result;
}

std::vector<RankedEntry> PostgresStore::Ranked(const PGresult* result, std::int64_t firstPlace) {
    std::vector<RankedEntry> out;
    for (int row = 0; row < PQntuples(result); ++row) {
        const Row reader{result, row};
        // A positive firstPlace numbers the rows from there: 21 gives 21, 22, 23. With 0 the place
        // is read from the column that follows the entry's own, so such a query must select it
        // last.
        const std::int64_t place = firstPlace > 0 ? firstPlace + row : reader.Int(kEntryColumnCount);
        out.push_back(RankedEntry{place, ReadEntry(reader)});
    }
    return out;
}

std::vector<RankedEntry> PostgresStore::Page(EntryOrder order, std::int64_t offset, std::int64_t limit) {
    if (limit <= 0) return {};
    // PostgreSQL refuses a negative LIMIT or OFFSET, so neither is passed on: a limit of 0 or less
    // gives an empty page, a negative offset the first one.
    if (offset < 0) offset = 0;
    if (offset >= kNoEntryBeyond) return {};
    return Retrying([&] {
        Parameters parameters;
        parameters.Int(limit);
        parameters.Int(offset);
        // In score order the place follows from the position: offset 20 starts at place 21. As
        // offset is at least 0 here, the sum is at least 1 and is never taken for Ranked's 0. The
        // other orders say nothing about the place by score, so their queries bring it along.
        if (order == EntryOrder::ByScore) return Ranked(Run(kPageByScore, parameters).get(), offset + 1);
        const Query& query = order == EntryOrder::ByDate ? kPageByDate
                             : order == EntryOrder::ByLuck ? kPageByLuck
                                                           : kPageByMedian;
        return Ranked(Run(query, parameters).get(), 0);
    });
}

std::optional<RankedEntry> PostgresStore::Find(std::int64_t id) {
    return Retrying([&]() -> std::optional<RankedEntry> {
        Parameters parameters;
        parameters.Int(id);
        const Result found = Run(kFind, parameters);
        if (PQntuples(found.get()) == 0) return std::nullopt;
        // The check above leaves at least one row, so front() has something to return.
        return Ranked(found.get(), 0).front();
    });
}

std::optional<StoredFiles> PostgresStore::Files(std::int64_t id) {
    return Retrying([&]() -> std::optional<StoredFiles> {
        Parameters parameters;
        parameters.Int(id);
        // Binary results: the files' bytes as they are, not in hex.
        const Result found = Run(kFiles, parameters, 1);
        if (PQntuples(found.get()) == 0) return std::nullopt;
        const Row row{found.get(), 0};
        return StoredFiles{row.Text(0), row.Text(1)};
    });
}

std::optional<std::string> PostgresStore::Chronicle(std::int64_t id) {
    return Retrying([&]() -> std::optional<std::string> {
        Parameters parameters;
        parameters.Int(id);
        const Result found = Run(kChronicle, parameters, 1);
        if (PQntuples(found.get()) == 0) return std::nullopt;
        return Row{found.get(), 0}.Text(0);
    });
}

std::optional<LuckJob> PostgresStore::ClaimLuck(std::int64_t now, std::int64_t staleBefore) {
    auto job = Retrying([&]() -> std::optional<LuckJob> {
        Parameters parameters;
        parameters.Int(now);
        parameters.Int(staleBefore);
        const Result claimed = Run(kClaimLuck, parameters);
        if (PQntuples(claimed.get()) == 0) return std::nullopt;
        const Row row{claimed.get(), 0};
        return LuckJob{row.Int(0), static_cast<std::int32_t>(row.Int(1)), row.Text(2), {}};
    });
    if (!job) return job;
    // Read after Retrying has returned, by a call with its own retry: a connection lost while the
    // journal is fetched repeats only that read and does not claim a second entry. The claim comes
    // as text, the journal as binary, hence two queries.
    auto files = Files(job->Id);
    if (!files) throw StoreError(Where() + ": the files of entry " + std::to_string(job->Id) + " are gone");
    job->Journal = std::move(files->Journal);
    return job;
}

void PostgresStore::StoreLuck(std::int64_t id, const EntryLuck& luck) {
    Retrying([&] {
        Parameters parameters;
        parameters.Int(id);
        parameters.Int(luck.Fortunes);
        // For an entry without measured luck the percentile and the median are replaced here, so
        // whatever `luck` holds in those fields never reaches the table and cannot lift the entry
        // in either order.
        parameters.Int(luck.Measured() ? luck.Percentile : -1);
        parameters.Int(luck.Measured() ? luck.MedianScore : kNotMeasuredMedian);
        Run(kStoreLuck, parameters);
    });
}

std::vector<StaleEntry> PostgresStore::StaleEntries(std::int64_t afterId, int limit) {
    std::vector<StaleEntry> stale = Retrying([&] {
        Parameters parameters;
        parameters.Int(afterId);
        parameters.Int(limit);
        const Result found = Run(kStaleEntries, parameters);
        std::vector<StaleEntry> stale;
        for (int row = 0; row < PQntuples(found.get()); ++row) {
            const Row reader{found.get(), row};
            stale.push_back(StaleEntry{reader.Int(0), reader.Int(1) != 0, reader.Int(2) != 0, reader.Text(3), {}});
        }
        return stale;
    });
    // The journals apart: they come binary, the rows above as text.
    for (StaleEntry& entry : stale) {
        // One more query for each entry, so `limit` bounds both the number of round trips and the
        // journals held in memory at once.
        auto files = Files(entry.Id);
        if (!files) throw StoreError(Where() + ": the files of entry " + std::to_string(entry.Id) + " are gone");
        entry.Journal = std::move(files->Journal);
    }
    return stale;
}

std::vector<RenewedIdentity> PostgresStore::StoreUpkeep(const std::vector<UpkeptEntry>& entries) {
    return Retrying([&] {
        Transaction transaction(*this);
        // Created inside the work, so a second run after a lost connection starts from an empty
        // list and does not report entries twice.
        std::vector<RenewedIdentity> outcomes;
        for (const UpkeptEntry& entry : entries) {
            RenewedIdentity renewed;
            if (entry.Chronicle) {
                Parameters stored;
                stored.Int(entry.Id);
                stored.Bytes(*entry.Chronicle);
                Run(kInsertChronicle, stored);
            }
            if (entry.GameDigest) {
                Parameters holder;
                holder.Text(*entry.GameDigest);
                holder.Int(entry.Id);
                // A transaction sees its own writes, so entries of one call are checked against
                // each other too. If entries 5 and 9 come with the same new identity, 5 takes it,
                // and the lookup for 9 then finds 5 and reports a copy of 5. This is why the order
                // of `entries` matters.
                const Result found = Run(kHolderOfGame, holder);
                Parameters change;
                // The entry's id is the first parameter of both statements; the second is the
                // holder's id when marking a copy, the new digest when renewing.
                change.Int(entry.Id);
                if (PQntuples(found.get()) > 0) {
                    renewed = {RenewedIdentity::Kind::Copy, Row{found.get(), 0}.Int(0)};
                    change.Int(renewed.CopyOf);
                    Run(kMarkCopy, change);
                } else {
                    change.Text(*entry.GameDigest);
                    Run(kRenewIdentity, change);
                }
            }
            // Pushed for each entry, so outcomes line up with `entries` by index. One that brought
            // only a chronicle reports the default, Renewed, although no identity was changed.
            outcomes.push_back(renewed);
        }
        transaction.Commit();
        return outcomes;
    });
}

}  // namespace

std::unique_ptr<EntryStore> OpenPostgresStore(const std::string& address) {
    return std::make_unique<PostgresStore>(address);
}

}  // namespace tg::hall::store
