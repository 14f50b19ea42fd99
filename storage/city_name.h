// The one rule for a city name: at most 18 characters, each one a saved
// game, the high-score table and the record file can store, and no control
// characters (a line break in a name would break the record file's lines).
// The naming field and tikhograd-sim's --name both ask here.
#pragma once

#include <optional>
#include <string_view>

namespace tg {

enum class CityNameFault {
    ControlCharacter,  // U+0000..U+001F, U+007F, U+0080..U+009F
    TooLong,           // more than 18 characters
    NotStorable,       // a character Windows-1251 cannot hold, or bytes that are not UTF-8
};

struct CityNameProblemInfo {
    CityNameFault Fault;
    char32_t Character = 0;  // the control character, for ControlCharacter
};

// What is wrong with a name in UTF-8, or nothing when it may be used.
std::optional<CityNameProblemInfo> CityNameProblem(std::string_view utf8);

}  // namespace tg
