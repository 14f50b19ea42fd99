// The server's connections to its database: opened when a worker first
// needs one, lent to one request at a time, and kept for the next. A store
// that threw is dropped rather than lent again, so a restarted database is
// reconnected to.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "hall/store/entry_store.h"

namespace tg::hall {

class StorePool {
public:
    explicit StorePool(std::string address) : address_(std::move(address)) {}

    // Runs `work` with a store of the caller's own (opened, with the
    // migrations applied, when none is free) and returns what it returns.
    // Throws StoreError, and whatever `work` throws.
    template <typename Work>
    auto Use(Work&& work) {
        std::unique_ptr<EntryStore> store = Take();
        if constexpr (std::is_void_v<std::invoke_result_t<Work&, EntryStore&>>) {
            work(*store);
            GiveBack(std::move(store));
        } else {
            auto result = work(*store);
            GiveBack(std::move(store));
            return result;
        }
    }

private:
    std::unique_ptr<EntryStore> Take();
    void GiveBack(std::unique_ptr<EntryStore> store);

    std::string address_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<EntryStore>> free_;
};

}  // namespace tg::hall
