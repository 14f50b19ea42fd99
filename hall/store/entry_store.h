// Where the hall keeps its entries: one small interface, with SQLite (a file,
// WAL) and PostgreSQL behind it. Every call is one transaction; a failure
// throws StoreError, whose text names what failed but never the password of
// the database's address.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hall/entry.h"

namespace tg::hall {

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct InsertResult {
    enum class Kind { Inserted, Duplicate } Outcome = Kind::Inserted;
    std::int64_t Id = 0;  // the new entry, or the one that already holds this game
};

// The two files an entry was proven from, kept as they were sent.
struct StoredFiles {
    std::string RecordFile;
    std::string Journal;
};

class EntryStore {
public:
    virtual ~EntryStore() = default;
    // Stores the entry and its files in one transaction, unless an entry with
    // the same GameDigest exists (then nothing is written).
    virtual InsertResult Insert(const HallEntry& entry, std::string_view recordFile, std::string_view journal) = 0;
    virtual std::int64_t Count() = 0;
    // One page of the table: `limit` entries from `offset` in that order,
    // each with its place by score. Served from an index, not a scan.
    virtual std::vector<RankedEntry> Page(EntryOrder order, std::int64_t offset, std::int64_t limit) = 0;
    virtual std::optional<RankedEntry> Find(std::int64_t id) = 0;
    virtual std::optional<StoredFiles> Files(std::int64_t id) = 0;
    // The database answers (for /healthz).
    virtual bool Healthy() = 0;
    // The database takes a write now: one small row committed in its own
    // transaction, so that a full disk, a read-only file or server and a
    // server that is down all show (for /healthz's 503). Never throws.
    virtual bool Writable() = 0;
};

// Opens the store an address names, applying the schema's migrations that
// are missing: "postgresql://..." (or "postgres://...") for PostgreSQL,
// anything else a SQLite file path ("sqlite:" in front is allowed).
// Throws StoreError.
std::unique_ptr<EntryStore> OpenStore(const std::string& address);

// The address as it may be logged: the password, if any, replaced by "***".
std::string AddressForLog(std::string_view address);

}  // namespace tg::hall
