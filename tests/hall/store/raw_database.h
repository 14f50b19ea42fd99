// The tests' own way into a store's database, beside the store: to look at
// its tables and to make it fail on purpose.
#pragma once

#include <string>
#include <vector>

namespace tg::hall::test {

bool IsPostgres(const std::string& address);

// Runs SQL (may be several statements); throws std::runtime_error on failure.
void RawExecute(const std::string& address, const std::string& sql);

// The rows of a query, every cell as text ("" for NULL).
std::vector<std::vector<std::string>> RawQuery(const std::string& address, const std::string& sql);

// The database as the schema before the identities by play, the luck and
// the page chronicles left it: what that migration made, unmade.
void UndoIdentityLuckAndChronicles(const std::string& address);

}  // namespace tg::hall::test
