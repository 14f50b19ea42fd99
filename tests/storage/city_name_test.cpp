// The one rule for a city name, as the naming field and --name apply it.
#include "storage/city_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tg {
namespace {

// Runs a table of names through CityNameProblem. The limit counts characters, not bytes: the
// 18-letter row passes though it takes 36 bytes in UTF-8, and one more character is TooLong. A
// control character outranks length, as the long name with a newline shows.
TEST(StorageCityName, EveryFaultIsFoundAndGoodNamesPass) {
    struct Case {
        std::string Name;
        std::optional<CityNameFault> Fault;
        // Compared only in ControlCharacter rows; the zero in other rows is a filler, while the
        // NUL row spells it out.
        char32_t Character = 0;
    };
    // The NUL row gives its length, 9 bytes (four two-byte letters and the zero), because
    // conversion from a bare literal would stop at the zero and test "Гр" instead.
    const Case cases[] = {
        {"Иван-град", std::nullopt},
        {"", std::nullopt},
        {"Восемнадцатьзнаков", std::nullopt},           // 18
        {"Ёлкино «№5» — ёж", std::nullopt},              // Windows-1251 punctuation
        {"Девятнадцать-знаков", CityNameFault::TooLong},  // 19
        {"Град\nДругой", CityNameFault::ControlCharacter, U'\n'},
        {"Град\r", CityNameFault::ControlCharacter, U'\r'},
        {"\tГрад", CityNameFault::ControlCharacter, U'\t'},
        {std::string("Гр\0ад", 9), CityNameFault::ControlCharacter, U'\0'},
        {"Град\x1f", CityNameFault::ControlCharacter, 0x1F},
        {"Град\x7f", CityNameFault::ControlCharacter, 0x7F},
        {"Град\xc2\x80", CityNameFault::ControlCharacter, 0x80},  // U+0080
        {"Град\xc2\x9f", CityNameFault::ControlCharacter, 0x9F},  // U+009F
        {"Град\xc2\xa0", std::nullopt},                            // U+00A0 is in the code page
        {"Gorod\nwith-a-name-far-too-long", CityNameFault::ControlCharacter, U'\n'},
        {"東京", CityNameFault::NotStorable},
        {"Град\xff", CityNameFault::NotStorable},  // not UTF-8
        {"Град\xc2", CityNameFault::NotStorable},  // cut sequence
    };
    for (const Case& c : cases) {
        const auto problem = CityNameProblem(c.Name);
        // Fatal on a mismatch, so that below either both optionals are empty and the row is done,
        // or both can be dereferenced.
        ASSERT_EQ(problem.has_value(), c.Fault.has_value()) << c.Name;
        if (!problem) continue;
        EXPECT_EQ(problem->Fault, *c.Fault) << c.Name;
        if (*c.Fault == CityNameFault::ControlCharacter) {
            EXPECT_EQ(static_cast<unsigned>(problem->Character), static_cast<unsigned>(c.Character)) << c.Name;
        }
    }
}

}  // namespace
}  // namespace tg
