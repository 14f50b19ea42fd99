// The server's connections to its database: opened when a worker first
// needs one, lent to one request at a time, and kept for the next. A store
// that failed is dropped rather than lent again, so a restarted database is
// reconnected to.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hall/store/entry_store.h"

namespace tg::hall {

class StorePool {
public:
    explicit StorePool(std::string address) : address_(std::move(address)) {}

    class Lease {
    public:
        Lease(StorePool& pool, std::unique_ptr<EntryStore> store) : pool_(pool), store_(std::move(store)) {}
        ~Lease() { pool_.GiveBack(std::move(store_), failed_); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        EntryStore& operator*() { return *store_; }
        EntryStore* operator->() { return store_.get(); }
        // The store threw: do not lend it again.
        void Failed() { failed_ = true; }

    private:
        StorePool& pool_;
        std::unique_ptr<EntryStore> store_;
        bool failed_ = false;
    };

    // A store of its own for the caller; opens one (and applies the
    // migrations) when none is free. Throws StoreError.
    Lease Borrow();

private:
    void GiveBack(std::unique_ptr<EntryStore> store, bool failed);

    std::string address_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<EntryStore>> free_;
};

}  // namespace tg::hall
