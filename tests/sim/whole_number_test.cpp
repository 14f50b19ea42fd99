// The one reader of decimal whole numbers: the spin fields, the options
// file and the simulator's policy files and arguments all go through it.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "sim/spin_field.h"
#include "sim/whole_number.h"

namespace tg {
namespace {

struct NumberCase {
    std::string_view Text;
    std::optional<std::int64_t> Value;
};

TEST(WholeNumber, AnOptionalSignThenDigitsOnly) {
    const NumberCase cases[] = {
        {"0", 0}, {"7", 7}, {"+7", 7}, {"-7", -7}, {"007", 7}, {"-0", 0},
        {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN},
        {"", std::nullopt}, {"+", std::nullopt}, {"-", std::nullopt}, {"+-5", std::nullopt},
        {"-+5", std::nullopt}, {"--5", std::nullopt}, {"++5", std::nullopt}, {" 5", std::nullopt},
        {"5 ", std::nullopt}, {"5-", std::nullopt}, {"1e3", std::nullopt}, {"0x10", std::nullopt},
        {"пять", std::nullopt}, {"9223372036854775808", std::nullopt}, {"-9223372036854775809", std::nullopt},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(ParseWholeNumber(c.Text), c.Value) << '"' << c.Text << '"';
}

TEST(WholeNumber, TheThirtyTwoBitFormKeepsToItsRange) {
    EXPECT_EQ(ParseWholeNumber32("2147483647"), INT32_MAX);
    EXPECT_EQ(ParseWholeNumber32("-2147483648"), INT32_MIN);
    EXPECT_EQ(ParseWholeNumber32("2147483648"), std::nullopt);
    EXPECT_EQ(ParseWholeNumber32("-2147483649"), std::nullopt);
    EXPECT_EQ(ParseWholeNumber32("+-1"), std::nullopt);
}

// A field's text that is no number reads as the field's minimum.
TEST(WholeNumber, ASpinFieldReadsItsTextThroughIt) {
    SpinField field(3, 100);
    const std::pair<std::string_view, std::int32_t> typed[] = {
        {"42", 42}, {"+42", 42}, {"-42", -42}, {"+-4", 3}, {"4-", 3}, {"-", 3}, {"", 3}, {"999999", 999999},
    };
    for (const auto& [text, value] : typed) {
        ASSERT_TRUE(field.Type(text)) << text;
        EXPECT_EQ(field.Value(), value) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace tg
