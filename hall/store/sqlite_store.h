// The hall's entries in one SQLite file (WAL: readers never wait for the
// writer; writers wait for each other, up to a timeout).
#pragma once

#include <memory>
#include <string>

#include "hall/store/entry_store.h"

namespace tg::hall::store {

// Opens (creating if need be) the file and applies the missing migrations.
std::unique_ptr<EntryStore> OpenSqliteStore(const std::string& path);

}  // namespace tg::hall::store
