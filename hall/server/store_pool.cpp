/*
 * Lends out idle stores, the last returned first, and opens another when none is free.
 */
#include "hall/server/store_pool.h"

namespace tg::hall {

std::unique_ptr<EntryStore> StorePool::Take() {
    {
        const std::lock_guard lock(mutex_);
        if (!free_.empty()) {
            std::unique_ptr<EntryStore> store = std::move(free_.back());
            free_.pop_back();
            return store;
        }
    }
    // Opened after the lock is released, so others needn't wait.
    return OpenStore(address_);
}

void StorePool::GiveBack(std::unique_ptr<EntryStore> store) {
    const std::lock_guard lock(mutex_);
    free_.push_back(std::move(store));
}

}  // namespace tg::hall
