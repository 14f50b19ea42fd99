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

// An entry whose luck is still to be measured, claimed by one measurer
// (see ClaimLuck).
struct LuckJob {
    std::int64_t Id = 0;
    std::int32_t Score = 0;
    std::string GameDigest;
    std::string Journal;
};

// An entry the store's newer schema asks work of: one accepted before the
// hall kept the chronicle of a game's page, or before it told games by
// their play (an identity of the old form).
struct StaleEntry {
    std::int64_t Id = 0;
    bool LacksChronicle = false;
    bool OldIdentity = false;
    std::string GameDigest;  // as it stands
    std::string Journal;
};

// What the upkeep found for a stale entry: its identity of the new form
// (when it had an old one) and its chronicle (when it lacked one).
struct UpkeptEntry {
    std::int64_t Id = 0;
    std::optional<std::string> GameDigest;
    std::optional<std::string> Chronicle;
};

// What renewing an old identity did.
struct RenewedIdentity {
    enum class Kind { Renewed, Copy } Outcome = Kind::Renewed;
    std::int64_t CopyOf = 0;  // Copy: the other entry that holds the identity
};

class EntryStore {
public:
    virtual ~EntryStore() = default;
    // Stores the entry, its files and its page's chronicle (the encoded
    // GameChronicle, hall/pages/game_chronicle.h; empty: none) in one
    // transaction, unless an entry with the same GameDigest exists (then
    // nothing is written).
    virtual InsertResult Insert(const HallEntry& entry, std::string_view recordFile, std::string_view journal,
                                std::string_view chronicle) = 0;
    InsertResult Insert(const HallEntry& entry, std::string_view recordFile, std::string_view journal) {
        return Insert(entry, recordFile, journal, {});
    }
    virtual std::int64_t Count() = 0;
    // One page of the table: `limit` entries from `offset` in that order,
    // each with its place by score. Served from an index, not a scan.
    virtual std::vector<RankedEntry> Page(EntryOrder order, std::int64_t offset, std::int64_t limit) = 0;
    virtual std::optional<RankedEntry> Find(std::int64_t id) = 0;
    virtual std::optional<StoredFiles> Files(std::int64_t id) = 0;
    // The encoded chronicle of the entry's page; nothing when the entry has
    // none (yet) or there is no such entry.
    virtual std::optional<std::string> Chronicle(std::int64_t id) = 0;
    // The database answers (for /healthz).
    virtual bool Healthy() = 0;
    // The database takes a write now: one small row committed in its own
    // transaction, so that a full disk, a read-only file or server and a
    // server that is down all show (for /healthz's 503). Never throws.
    virtual bool Writable() = 0;

    // The luck queue. Claims the newest entry whose luck is not measured
    // and that no one claimed since `staleBefore` (Unix seconds: a claim
    // older than that was left by a measurer that stopped), marking it
    // claimed at `now`; nothing when none is left. Of several processes on
    // one database, each gets another entry.
    virtual std::optional<LuckJob> ClaimLuck(std::int64_t now, std::int64_t staleBefore) = 0;
    // The figures of a claimed entry (Fortunes -1: it cannot be measured).
    // Writing the same figures twice does no harm.
    virtual void StoreLuck(std::int64_t id, const EntryLuck& luck) = 0;
    // How many entries still wait for their luck.
    virtual std::int64_t LuckWaiting() = 0;

    // The upkeep of entries stored before: up to `limit` stale entries of
    // ids above `afterId`, in id order, with their journals.
    virtual std::vector<StaleEntry> StaleEntries(std::int64_t afterId, int limit) = 0;
    // How many entries are stale.
    virtual std::int64_t StaleCount() = 0;
    // Stores what the upkeep found, in one transaction, in the given order
    // (the earlier entries first): each chronicle, and each new identity
    // unless another entry holds it already; then the entry keeps its old
    // one and is marked the copy of that other (nothing is deleted). Either
    // way its identity is no longer of the old form. One outcome an entry.
    virtual std::vector<RenewedIdentity> StoreUpkeep(const std::vector<UpkeptEntry>& entries) = 0;
};

// Opens the store an address names, applying the schema's migrations that
// are missing: "postgresql://..." (or "postgres://...") for PostgreSQL,
// anything else a SQLite file path ("sqlite:" in front is allowed).
// Throws StoreError.
std::unique_ptr<EntryStore> OpenStore(const std::string& address);

// The address as it may be logged: the password, if any, replaced by "***".
std::string AddressForLog(std::string_view address);

}  // namespace tg::hall
