// Databases for the hall's tests: each call gives a new, empty one, so tests
// never see each other's entries. SQLite: a file in a folder of its own under
// the temporary folder, removed when the test program exits. PostgreSQL: a
// new database on the server the test fixture started (the file named by
// TG_HALL_POSTGRES_URL_FILE holds its address); without that server the
// call throws, so the test fails instead of passing unseen.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tg::hall::test {

std::string FreshSqliteAddress();
std::string FreshPostgresAddress();

// The kinds of store every store-backed suite runs against.
std::vector<std::string> StoreKinds();  // {"sqlite", "postgresql"}
std::string FreshAddress(const std::string& kind);

// For INSTANTIATE_TEST_SUITE_P(..., testing::ValuesIn(StoreKinds()), StoreKindName).
inline std::string StoreKindName(const testing::TestParamInfo<std::string>& info) {
    return info.param;
}

}  // namespace tg::hall::test
