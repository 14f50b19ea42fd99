// The compact form a month's digest is taken of: every field of the state in
// it, each in its own bytes, little-endian whatever the machine.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "storage/state_digest.h"
#include "storage/state_fields.h"
#include "tests/sim/test_game.h"

namespace tg {
namespace {

TSity NewCity() {
    TSity city = test::TestGame("Иван-град").City;
    city.Enterprises.push_back(TPredpriatie{"Завод", 12, 1901, 30});
    return city;
}

// Moves one value on, whatever its type.
template <typename T>
void Bump(T& value) {
    if constexpr (std::is_same_v<T, std::string>) value += "ъ";
    else if constexpr (std::is_same_v<T, bool>) value = !value;
    else if constexpr (std::is_arithmetic_v<T>) value = static_cast<T>(value + 1);
    else if constexpr (requires { value.Data; }) Bump(value.Data.back());
    else if constexpr (requires { value.back(); }) Bump(value.back());
    else state_fields::VisitFields(value, [](const char*, auto& inner) { Bump(inner); });
}

// Each field, moved on alone, gives another digest; the same state the same.
TEST(StateDigest, EveryFieldCountsInTheCompactForm) {
    const TSity city = NewCity();
    const std::string digest = CompactStateDigest(city);
    EXPECT_EQ(CompactStateDigest(NewCity()), digest);
    int fields = 0;
    state_fields::VisitFields(city, [&fields](const char*, const auto&) { ++fields; });
    for (int k = 0; k < fields; ++k) {
        TSity changed = city;
        int at = 0;
        const char* bumped = "";
        state_fields::VisitFields(changed, [&](const char* name, auto& field) {
            if (at++ != k) return;
            Bump(field);
            bumped = name;
        });
        EXPECT_NE(CompactStateDigest(changed), digest) << bumped;
    }
    EXPECT_GT(fields, 50);
    TSity negativeZero = city;
    negativeZero.Crime = -0.0;
    TSity zero = city;
    zero.Crime = 0.0;
    EXPECT_NE(CompactStateDigest(negativeZero), CompactStateDigest(zero)) << "reals count by their bits";
}

// The bytes themselves: the year's four, little-endian, then the month's one;
// a window of cells is its cells in turn; a list says its length first.
TEST(StateDigest, TheCompactFormIsLittleEndianFieldByField) {
    TSity city = NewCity();
    city.Year = 0x01020304;
    city.Month = 7;
    city.Finance = -2;
    std::string bytes;
    AppendCompactState(bytes, city);
    ASSERT_GE(bytes.size(), 9u);
    EXPECT_EQ(bytes.substr(0, 9), std::string("\x04\x03\x02\x01\x07\xfe\xff\xff\xff", 9));
    const std::size_t before = bytes.size();
    city.Enterprises.push_back(TPredpriatie{"Фабрика", 1, 1902, 2});
    bytes.clear();
    AppendCompactState(bytes, city);
    EXPECT_EQ(bytes.size(), before + 4 + std::string("Фабрика").size() + 3 * 4);
}

}  // namespace
}  // namespace tg
