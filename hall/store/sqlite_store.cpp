/*
 * Keeps the hall's entries in a SQLite database over a single connection per store. Opening it
 * runs in a fixed order: the connection is configured, missing migrations are applied, then the
 * statements are prepared against the finished schema and reused until the store closes. A method
 * borrows a prepared statement through Use, binds, steps and copies its results out before the
 * statement is reset. Methods that write first take the path's turn in this process; those with
 * several steps then open an immediate transaction that rolls back unless it reaches Commit.
 * SQLite failures mostly surface as StoreError, while the two health probes answer with false.
 */
#include "hall/store/sqlite_store.h"

#include <sqlite3.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "hall/store/entry_sql.h"
#include "hall/store/migrations.h"
#include "hall/store/store_time.h"

namespace tg::hall::store {
namespace {

// The writers of one process take turns here rather than in SQLite's busy
// handler, which sleeps in steps of up to 100 ms whenever the lock is taken
// (seconds of waiting under 32 clients). Other processes still meet the
// busy handler.
std::mutex& WriterTurn(const std::string& path) {
    // The guard covers just the lookup, not the writing, so a writer on one path doesn't hold up a
    // writer on another. Turns are not erased, which keeps the returned reference valid after the
    // guard is released. The key is the path as spelled: two spellings of one file get two mutexes
    // and meet in the busy handler instead.
    static std::mutex guard;
    static std::map<std::string, std::unique_ptr<std::mutex>> turns;
    const std::lock_guard lock(guard);
    std::unique_ptr<std::mutex>& turn = turns[path];
    if (!turn) turn = std::make_unique<std::mutex>();
    return *turn;
}

// Writers wait this long for each other (several worker threads and
// processes share the file) before the store gives up.
constexpr int kBusyTimeoutMs = 10000;

// Owns one prepared statement. It can be moved but not copied, so a handle is finalized once; a
// default or moved-from Statement holds null, which sqlite3_finalize accepts as a no-op.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, std::string_view sql, const std::string& where) {
        const std::string text = SqliteParameters(sql);
        // The view need not end in a NUL, but text does, and the size passed counts that NUL,
        // which spares SQLite a copy. SQLite compiles just the first statement of a text, so one
        // Statement can't carry a script.
        if (sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size() + 1), &stmt_, nullptr) != SQLITE_OK) {
            // The message belongs to the connection and may change with the next call on it, so it
            // is copied before the finalize. The cleanup is done by hand because a constructor
            // that throws gets no destructor call.
            const std::string why = sqlite3_errmsg(db);
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            throw StoreError("SQLite " + where + ": cannot prepare a statement: " + why);
        }
    }
    Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}
    // The old handle goes to the other object and is finalized when that one dies. With a
    // temporary on the right, as in Prepare and Close, that is the end of the same line.
    Statement& operator=(Statement&& other) noexcept {
        std::swap(stmt_, other.stmt_);
        return *this;
    }
    ~Statement() { sqlite3_finalize(stmt_); }

    sqlite3_stmt* get() const { return stmt_; }
    // Columns of the current row, for ReadEntry.
    std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    // The text pointer is fetched before the size because fetching may convert the value and
    // change its length. SQLite's buffer lasts until the next step or reset, hence the copy; NULL
    // comes out as an empty string.
    std::string Text(int column) const {
        const auto* text = sqlite3_column_text(stmt_, column);
        const int size = sqlite3_column_bytes(stmt_, column);
        return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text), size);
    }
    // SQLite returns a null pointer for a zero-length blob as well as for NULL, so the two can't
    // be told apart here: both give an empty string.
    std::string Blob(int column) const {
        const void* blob = sqlite3_column_blob(stmt_, column);
        const int size = sqlite3_column_bytes(stmt_, column);
        return blob == nullptr ? std::string() : std::string(static_cast<const char*>(blob), size);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// One connection and the statements prepared on it. The connection is opened with NOMUTEX, so
// SQLite does no locking of its own for it and two threads must not use one store at the same
// time. The writers' turn doesn't replace that rule, since the reading methods don't take it.
class SqliteStore final : public EntryStore {
public:
    explicit SqliteStore(const std::string& path) : path_(path) {
        // URI: "file:hall.sqlite?mode=ro" opens it read-only, as SQLite does
        // by itself with a file the process may not write.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
        // SQLite usually hands back a connection even when opening fails, so that the message can
        // be read from it, and that connection still has to be closed. A null one means it could
        // not be allocated.
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            const std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StoreError("cannot open the SQLite database " + path + ": " + why);
        }
        // The destructor doesn't run for an object whose constructor throws, so a failure in one
        // of these steps has to close the connection here. Prepare must come last: a statement
        // can't be compiled against tables the migrations have yet to create.
        try {
            Configure();
            Migrate();
            Prepare();
        } catch (...) {
            Close();
            throw;
        }
    }
    ~SqliteStore() override { Close(); }

    InsertResult Insert(const HallEntry& entry, std::string_view recordFile, std::string_view journal,
                        std::string_view chronicle) override;
    std::int64_t Count() override;
    std::vector<RankedEntry> Page(EntryOrder order, std::int64_t offset, std::int64_t limit) override;
    std::optional<RankedEntry> Find(std::int64_t id) override;
    std::optional<StoredFiles> Files(std::int64_t id) override;
    std::optional<std::string> Chronicle(std::int64_t id) override;
    bool Healthy() override;
    bool Writable() override;
    std::optional<LuckJob> ClaimLuck(std::int64_t now, std::int64_t staleBefore) override;
    void StoreLuck(std::int64_t id, const EntryLuck& luck) override;
    std::int64_t LuckWaiting() override { return CountOf(statements_.LuckWaiting, "cannot count the luck queue"); }
    std::vector<StaleEntry> StaleEntries(std::int64_t afterId, int limit) override;
    std::int64_t StaleCount() override { return CountOf(statements_.StaleCount, "cannot count the stale entries"); }
    std::vector<RenewedIdentity> StoreUpkeep(const std::vector<UpkeptEntry>& entries) override;

private:
    // Adds the connection's latest error message, so it has to be called before another SQLite
    // call on db_ replaces that message.
    [[noreturn]] void Fail(const std::string& what) const {
        throw StoreError("SQLite " + path_ + ": " + what + ": " + sqlite3_errmsg(db_));
    }
    Statement Make(std::string_view sql) const { return Statement(db_, sql, path_); }
    // Runs a statement that gives no rows, or a first row to ignore.
    void Run(std::string_view sql, const char* what) {
        Statement statement = Make(sql);
        const int rc = sqlite3_step(statement.get());
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(what);
    }
    // Steps a bound statement: true with a row, false when done.
    bool Step(const Statement& statement, const char* what) {
        const int rc = sqlite3_step(statement.get());
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fail(what);
    }
    void Configure();
    // Reads the first column of the first row. A missing row counts as a failure, not as zero.
    std::int64_t CountOf(Statement& statement, const char* what) {
        Use count(statement);
        if (!Step(count.statement, what)) Fail(what);
        return count.statement.Int(0);
    }
    std::set<int> AppliedMigrations();
    void Migrate();
    void Prepare();
    void Close() {
        // Assigning an empty set finalizes the old statements at the end of this line. It must
        // come before the close: sqlite3_close refuses with SQLITE_BUSY while statements are left,
        // and the connection would stay open.
        statements_ = {};
        sqlite3_close(db_);
        db_ = nullptr;
    }

    // A transaction rolled back unless committed.
    class Transaction {
    public:
        // If BEGIN fails, this constructor throws and the destructor doesn't run, so no ROLLBACK
        // is sent for a transaction that never started.
        Transaction(SqliteStore& store, const char* begin) : store_(store) { store_.Run(begin, "cannot begin"); }
        void Commit() {
            store_.Run("COMMIT", "cannot commit");
            // Cleared after COMMIT has succeeded: when it throws, open_ is still true and the
            // destructor rolls back.
            open_ = false;
        }
        ~Transaction() {
            // Calls sqlite3_exec directly and ignores the result, because Run could throw, and
            // this destructor may be running while another exception is on its way.
            if (open_) sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }

    private:
        SqliteStore& store_;
        bool open_ = true;
    };

    // Resets a statement (and its parameters) after use, whatever happens.
    struct Use {
        explicit Use(Statement& s) : statement(s) {}
        ~Use() {
            // The reset ends the statement's hold on the database, which a half-read SELECT would
            // otherwise keep. Clearing the bindings drops pointers to the caller's bytes, which
            // BindText and BindBlob pass without a copy. Because the statement is shared, two Use
            // objects on the same one must not overlap: the inner one would reset the outer one's
            // rows.
            sqlite3_reset(statement.get());
            sqlite3_clear_bindings(statement.get());
        }
        Statement& statement;
    };

    sqlite3* db_ = nullptr;
    std::string path_;
    struct Statements {
        Statement InsertEntry, EntryOfGame, InsertFiles, InsertChronicle, Chronicle, Count, PageByScore, PageByDate,
            PageByLuck, PageByMedian, Find, Files, Healthy, Probe, ClaimLuck, StoreLuck, LuckWaiting, StaleEntries,
            StaleCount, HolderOfGame, RenewIdentity, MarkCopy;
    } statements_;
};

// SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the text must stay alive and
// unchanged until the surrounding Use has cleared it. Parameter numbers start at 1, while result
// columns start at 0.
void BindText(sqlite3_stmt* stmt, int number, std::string_view text) {
    // An empty view may have no data: bind "" rather than NULL.
    sqlite3_bind_text64(stmt, number, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Binding a null pointer would store NULL, so empty bytes are bound as a blob of length zero.
// Other bytes are not copied and must outlive the Use, as in BindText.
void BindBlob(sqlite3_stmt* stmt, int number, std::string_view bytes) {
    if (bytes.empty()) {
        sqlite3_bind_zeroblob(stmt, number, 0);
    } else {
        sqlite3_bind_blob64(stmt, number, bytes.data(), bytes.size(), SQLITE_STATIC);
    }
}

void SqliteStore::Configure() {
    // Set first, so that the statements after it already wait for a lock instead of failing at
    // once.
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    {
        // Switching a new file to WAL needs it alone: of several connections
        // trying at once SQLite turns some away at once, without waiting
        // (that could deadlock), so they wait here and try again.
        Statement wal = Make("PRAGMA journal_mode=WAL");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
        int rc = sqlite3_step(wal.get());
        // Tries again about every 5 ms until the 10 s deadline. The reset is needed before the
        // statement can be stepped anew; an outcome other than SQLITE_BUSY ends the loop at once.
        while (rc == SQLITE_BUSY && std::chrono::steady_clock::now() < deadline) {
            sqlite3_reset(wal.get());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            rc = sqlite3_step(wal.get());
        }
        if (rc != SQLITE_ROW) Fail("cannot switch to WAL");
        const std::string mode = wal.Text(0);
        // An in-memory database keeps "memory"; a file must be in WAL.
        if (mode != "wal" && mode != "memory") {
            throw StoreError("SQLite " + path_ + ": cannot switch to WAL (the journal stays " + mode + ")");
        }
    }
    // A 201 tells the player the entry is kept: each commit waits for the
    // disk (a millisecond or two, beside the replay's tens).
    Run("PRAGMA synchronous=FULL", "cannot set synchronous");
    // SQLite keeps this setting per connection and ignores a change made inside a transaction, so
    // it is set here, before Migrate opens one.
    Run("PRAGMA foreign_keys=ON", "cannot turn foreign keys on");
}

std::set<int> SqliteStore::AppliedMigrations() {
    std::set<int> applied;
    Statement table = Make("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'schema_migrations'");
    // The versions are queried after this check because preparing a SELECT on a table that doesn't
    // exist fails. A new database thus gives an empty set, not an error.
    if (!Step(table, "cannot read the schema") || table.Int(0) == 0) return applied;
    Statement versions = Make("SELECT version FROM schema_migrations");
    while (Step(versions, "cannot read schema_migrations")) applied.insert(static_cast<int>(versions.Int(0)));
    return applied;
}

void SqliteStore::Migrate() {
    const std::vector<Migration> migrations = Migrations(Dialect::Sqlite);
    // Read first, without the write lock: a database with nothing missing
    // opens even when it cannot be written (a read-only file or disk still
    // serves its pages; the write probe tells /healthz).
    if (MissingMigrations(AppliedMigrations(), migrations, "SQLite " + path_).empty()) return;
    // IMMEDIATE takes the write lock at once: of several processes starting
    // together one applies the migrations and the others find them applied.
    Transaction transaction(*this, "BEGIN IMMEDIATE");
    Run(MigrationsTableSql(Dialect::Sqlite), "cannot create schema_migrations");
    // The applied versions are read again now that the write lock is held: another process may
    // have migrated between the first look and BEGIN. In that case the list is empty and the loop
    // does nothing.
    for (const Migration& migration : MissingMigrations(AppliedMigrations(), migrations, "SQLite " + path_)) {
        const std::string what = "cannot apply migration " + std::to_string(migration.Version);
        // The statements run one by one, and the version is recorded in the same transaction. A
        // failure part-way undoes the schema changes together with their records, and the next
        // start begins from the same point.
        for (const std::string& statement : migration.Statements) Run(statement, what.c_str());
        Statement record = Make("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)");
        sqlite3_bind_int(record.get(), 1, migration.Version);
        sqlite3_bind_int64(record.get(), 2, AcceptedAtOrNow(0));
        Step(record, what.c_str());
    }
    transaction.Commit();
}

// A statement missing here would stay null, and stepping it would fail when its method is first
// called. A new member of Statements therefore needs its line in this list.
void SqliteStore::Prepare() {
    statements_.InsertEntry = Make(kInsertEntrySql);
    statements_.EntryOfGame = Make(kEntryOfGameSql);
    statements_.InsertFiles = Make(kInsertFilesSql);
    statements_.Count = Make(kCountSql);
    statements_.PageByScore = Make(kPageByScoreSql);
    statements_.PageByDate = Make(kPageByDateSql);
    statements_.Find = Make(kFindSql);
    statements_.Files = Make(kFilesSql);
    statements_.Healthy = Make(kHealthySql);
    statements_.Probe = Make(kProbeSql);
    statements_.InsertChronicle = Make(kInsertChronicleSql);
    statements_.Chronicle = Make(kChronicleSql);
    statements_.PageByLuck = Make(kPageByLuckSql);
    statements_.PageByMedian = Make(kPageByMedianSql);
    statements_.ClaimLuck = Make(kClaimLuckSqlite);
    statements_.StoreLuck = Make(kStoreLuckSql);
    statements_.LuckWaiting = Make(kLuckWaitingSql);
    statements_.StaleEntries = Make(kStaleEntriesSql);
    statements_.StaleCount = Make(kStaleCountSql);
    statements_.HolderOfGame = Make(kHolderOfGameSql);
    statements_.RenewIdentity = Make(kRenewIdentitySql);
    statements_.MarkCopy = Make(kMarkCopySql);
}

InsertResult SqliteStore::Insert(const HallEntry& entry, std::string_view recordFile, std::string_view journal,
                                 std::string_view chronicle) {
    // Declared before the transaction and so destroyed after it: the next writer gets its turn
    // once this one has committed or rolled back. Swapping the two lines would send waiting
    // threads to the busy handler.
    const std::lock_guard turn(WriterTurn(path_));
    Transaction transaction(*this, "BEGIN IMMEDIATE");
    InsertResult result;
    {
        // The block ends the Use before COMMIT, which SQLite refuses while a writing statement is
        // still active. This one stops at its first row without being run to the end, so it stays
        // active until reset.
        Use insert(statements_.InsertEntry);
        sqlite3_stmt* stmt = insert.statement.get();
        BindEntry(
            entry, AcceptedAtOrNow(entry.AcceptedAt),
            [stmt](int number, std::int64_t value) { sqlite3_bind_int64(stmt, number, value); },
            [stmt](int number, std::string_view text) { BindText(stmt, number, text); });
        // A row carries the new entry's id; a finished statement without a row means nothing was
        // inserted, which is taken to mean the game is already known. Other outcomes throw in
        // Step.
        if (Step(insert.statement, "cannot insert an entry")) {
            result.Id = insert.statement.Int(0);
        } else {
            result.Outcome = InsertResult::Kind::Duplicate;
        }
    }
    if (result.Outcome == InsertResult::Kind::Duplicate) {
        Use find(statements_.EntryOfGame);
        // Finds the id of the entry already holding this digest, so a caller sending the same game
        // again gets the existing id. The write lock is still held, so no other writer can remove
        // that entry between the two statements.
        BindText(find.statement.get(), 1, entry.GameDigest);
        if (!Step(find.statement, "cannot find the entry of a game")) Fail("the entry of a known game is gone");
        result.Id = find.statement.Int(0);
        return result;  // nothing written: the transaction rolls back
    }
    {
        Use files(statements_.InsertFiles);
        sqlite3_bind_int64(files.statement.get(), 1, result.Id);
        BindBlob(files.statement.get(), 2, recordFile);
        BindBlob(files.statement.get(), 3, journal);
        Step(files.statement, "cannot store an entry's files");
    }
    // An empty chronicle gets no row at all, so Chronicle later finds nothing for this entry,
    // rather than an empty blob.
    if (!chronicle.empty()) {
        Use stored(statements_.InsertChronicle);
        sqlite3_bind_int64(stored.statement.get(), 1, result.Id);
        BindBlob(stored.statement.get(), 2, chronicle);
        Step(stored.statement, "cannot store an entry's chronicle");
    }
    transaction.Commit();
    return result;
}

std::int64_t SqliteStore::Count() {
    return CountOf(statements_.Count, "cannot count the entries");
}

std::vector<RankedEntry> SqliteStore::Page(EntryOrder order, std::int64_t offset, std::int64_t limit) {
    std::vector<RankedEntry> page;
    if (limit <= 0) return page;
    if (offset < 0) offset = 0;
    // Offsets from this bound on give an empty page without running a query.
    if (offset >= kNoEntryBeyond) return {};
    const bool byScore = order == EntryOrder::ByScore;
    Use use(byScore                       ? statements_.PageByScore
            : order == EntryOrder::ByDate ? statements_.PageByDate
            : order == EntryOrder::ByLuck ? statements_.PageByLuck
                                          : statements_.PageByMedian);
    // The limit is parameter 1 and the offset parameter 2, the reverse of this method's arguments.
    sqlite3_bind_int64(use.statement.get(), 1, limit);
    sqlite3_bind_int64(use.statement.get(), 2, offset);
    while (Step(use.statement, "cannot read a page of the table")) {
        RankedEntry ranked{0, ReadEntry(use.statement)};
        // By score, the place follows from the position: with offset 20, the third row is read
        // while page holds 2 entries, so its place is 20 + 2 + 1 = 23. In the other orders a row's
        // position is not its place, so the query supplies it in the column just after the entry's
        // own, whose index is kEntryColumnCount.
        ranked.Place = byScore ? offset + static_cast<std::int64_t>(page.size()) + 1
                               : use.statement.Int(kEntryColumnCount);
        page.push_back(std::move(ranked));
    }
    return page;
}

std::optional<RankedEntry> SqliteStore::Find(std::int64_t id) {
    Use find(statements_.Find);
    sqlite3_bind_int64(find.statement.get(), 1, id);
    if (!Step(find.statement, "cannot read an entry")) return std::nullopt;
    return RankedEntry{find.statement.Int(kEntryColumnCount), ReadEntry(find.statement)};
}

std::optional<StoredFiles> SqliteStore::Files(std::int64_t id) {
    Use files(statements_.Files);
    sqlite3_bind_int64(files.statement.get(), 1, id);
    if (!Step(files.statement, "cannot read an entry's files")) return std::nullopt;
    return StoredFiles{files.statement.Blob(0), files.statement.Blob(1)};
}

std::optional<std::string> SqliteStore::Chronicle(std::int64_t id) {
    Use chronicle(statements_.Chronicle);
    sqlite3_bind_int64(chronicle.statement.get(), 1, id);
    if (!Step(chronicle.statement, "cannot read an entry's chronicle")) return std::nullopt;
    return chronicle.statement.Blob(0);
}

// Takes one waiting entry, commits the claim, then loads the journal to work on. With nothing to
// claim it returns early, and the transaction rolls back.
std::optional<LuckJob> SqliteStore::ClaimLuck(std::int64_t now, std::int64_t staleBefore) {
    const std::lock_guard turn(WriterTurn(path_));
    Transaction transaction(*this, "BEGIN IMMEDIATE");
    LuckJob job;
    {
        Use claim(statements_.ClaimLuck);
        sqlite3_bind_int64(claim.statement.get(), 1, now);
        sqlite3_bind_int64(claim.statement.get(), 2, staleBefore);
        if (!Step(claim.statement, "cannot claim an entry's luck")) return std::nullopt;
        // The columns are copied out before the second step below, which ends the row they belong
        // to. That step also runs the statement to its end and throws before the commit if a
        // second row appears.
        job.Id = claim.statement.Int(0);
        job.Score = static_cast<std::int32_t>(claim.statement.Int(1));
        job.GameDigest = claim.statement.Text(2);
        // RETURNING gives its row before the statement is done.
        if (Step(claim.statement, "cannot claim an entry's luck")) Fail("one claim took two entries");
    }
    transaction.Commit();
    // Read after the commit, so the write lock isn't held while the blobs are loaded. A failure
    // here throws with the claim already committed.
    auto files = Files(job.Id);
    if (!files) Fail("the files of entry " + std::to_string(job.Id) + " are gone");
    job.Journal = std::move(files->Journal);
    return job;
}

void SqliteStore::StoreLuck(std::int64_t id, const EntryLuck& luck) {
    const std::lock_guard turn(WriterTurn(path_));
    // A single statement outside BEGIN is its own transaction in SQLite: it commits as the step
    // finishes, so no Transaction is needed.
    Use store(statements_.StoreLuck);
    sqlite3_stmt* stmt = store.statement.get();
    sqlite3_bind_int64(stmt, 1, id);
    sqlite3_bind_int64(stmt, 2, luck.Fortunes);
    // Luck that isn't measured is stored as -1 and kNotMeasuredMedian, whatever the two fields
    // hold, so it can't be mistaken for a real result.
    sqlite3_bind_int64(stmt, 3, luck.Measured() ? luck.Percentile : -1);
    sqlite3_bind_int64(stmt, 4, luck.Measured() ? luck.MedianScore : kNotMeasuredMedian);
    Step(store.statement, "cannot store an entry's luck");
}

std::vector<StaleEntry> SqliteStore::StaleEntries(std::int64_t afterId, int limit) {
    std::vector<StaleEntry> stale;
    Use use(statements_.StaleEntries);
    sqlite3_bind_int64(use.statement.get(), 1, afterId);
    sqlite3_bind_int64(use.statement.get(), 2, limit);
    while (Step(use.statement, "cannot read the stale entries")) {
        stale.push_back(StaleEntry{use.statement.Int(0), use.statement.Int(1) != 0, use.statement.Int(2) != 0,
                                   use.statement.Text(3), {}});
    }
    // The rows are collected first with empty journals, then each journal is fetched through the
    // separate Files statement, so the two uses don't disturb each other. One entry without files
    // fails the whole call.
    for (StaleEntry& entry : stale) {
        auto files = Files(entry.Id);
        if (!files) Fail("the files of entry " + std::to_string(entry.Id) + " are gone");
        entry.Journal = std::move(files->Journal);
    }
    return stale;
}

// Handles the batch in one transaction: an error at one entry undoes the entries before it too.
// The result has one outcome per entry in the same order, and an entry without a new digest gets a
// default one.
std::vector<RenewedIdentity> SqliteStore::StoreUpkeep(const std::vector<UpkeptEntry>& entries) {
    const std::lock_guard turn(WriterTurn(path_));
    Transaction transaction(*this, "BEGIN IMMEDIATE");
    std::vector<RenewedIdentity> outcomes;
    for (const UpkeptEntry& entry : entries) {
        RenewedIdentity renewed;
        if (entry.Chronicle) {
            Use stored(statements_.InsertChronicle);
            sqlite3_bind_int64(stored.statement.get(), 1, entry.Id);
            BindBlob(stored.statement.get(), 2, *entry.Chronicle);
            Step(stored.statement, "cannot store an entry's chronicle");
        }
        if (entry.GameDigest) {
            {
                // Asks whether another entry holds the new digest, before anything is changed. The
                // query runs on the same connection and so sees the changes made for earlier
                // entries of this batch.
                Use holder(statements_.HolderOfGame);
                BindText(holder.statement.get(), 1, *entry.GameDigest);
                sqlite3_bind_int64(holder.statement.get(), 2, entry.Id);
                if (Step(holder.statement, "cannot find the entry of a game")) {
                    renewed = {RenewedIdentity::Kind::Copy, holder.statement.Int(0)};
                }
            }
            const bool copy = renewed.Outcome == RenewedIdentity::Kind::Copy;
            // Both statements take the entry's id first; the second parameter is the holder's id
            // for a copy and the new digest otherwise.
            Use change(copy ? statements_.MarkCopy : statements_.RenewIdentity);
            sqlite3_bind_int64(change.statement.get(), 1, entry.Id);
            if (copy) {
                sqlite3_bind_int64(change.statement.get(), 2, renewed.CopyOf);
            } else {
                BindText(change.statement.get(), 2, *entry.GameDigest);
            }
            Step(change.statement, "cannot renew an identity");
        }
        outcomes.push_back(renewed);
    }
    transaction.Commit();
    return outcomes;
}

bool SqliteStore::Healthy() {
    Use healthy(statements_.Healthy);
    // Steps directly instead of through Step, so an SQLite error gives false and not an exception.
    return sqlite3_step(healthy.statement.get()) == SQLITE_ROW;
}

bool SqliteStore::Writable() {
    try {
        const std::lock_guard turn(WriterTurn(path_));
        // Goes through the same turn, lock and commit as a real write, so it may wait as long as
        // one does. A StoreError from any of these steps becomes false, after the transaction has
        // been rolled back if it had begun.
        Transaction transaction(*this, "BEGIN IMMEDIATE");
        {
            Use probe(statements_.Probe);
            sqlite3_bind_int64(probe.statement.get(), 1, AcceptedAtOrNow(0));
            Step(probe.statement, "cannot write the probe");
        }
        // The commit is what reaches the disk (the WAL), where a full disk shows.
        transaction.Commit();
        return true;
    } catch (const StoreError&) {
        return false;
    }
}

}  // namespace

// The store comes back configured, migrated and prepared; if one of those steps fails, the
// exception passes to the caller and no store exists.
std::unique_ptr<EntryStore> OpenSqliteStore(const std::string& path) {
    return std::make_unique<SqliteStore>(path);
}

}  // namespace tg::hall::store
