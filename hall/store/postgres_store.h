// The hall's entries in PostgreSQL, through libpq: prepared statements only,
// one transaction a call, one new connection when the old one was lost.
#pragma once

#include <memory>
#include <string>

#include "hall/store/entry_store.h"

namespace tg::hall::store {

// Connects to a postgresql:// address and applies the missing migrations.
std::unique_ptr<EntryStore> OpenPostgresStore(const std::string& address);

}  // namespace tg::hall::store
