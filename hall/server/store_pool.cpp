#include "hall/server/store_pool.h"

namespace tg::hall {

StorePool::Lease StorePool::Borrow() {
    {
        const std::lock_guard lock(mutex_);
        if (!free_.empty()) {
            std::unique_ptr<EntryStore> store = std::move(free_.back());
            free_.pop_back();
            return Lease(*this, std::move(store));
        }
    }
    return Lease(*this, OpenStore(address_));
}

void StorePool::GiveBack(std::unique_ptr<EntryStore> store, bool failed) {
    if (!store || failed) return;
    const std::lock_guard lock(mutex_);
    free_.push_back(std::move(store));
}

}  // namespace tg::hall
