#include "storage/city_name.h"

#include <cstddef>

#include "sim/city_state.h"
#include "storage/cp1251_codec.h"

namespace tg {
namespace {

// C0 controls and DEL are single bytes in UTF-8; the C1 controls
// U+0080..U+009F are the two-byte sequences C2 80 .. C2 9F. No byte of a
// longer sequence can be mistaken for either, so bytes are enough here.
std::optional<char32_t> FirstControlCharacter(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x20 || b == 0x7F) return b;
        if (b == 0xC2 && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            if (next >= 0x80 && next <= 0x9F) return next;
        }
    }
    return std::nullopt;
}

std::size_t CountCharacters(std::string_view utf8) {
    std::size_t n = 0;
    for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

}  // namespace

std::optional<CityNameProblemInfo> CityNameProblem(std::string_view utf8) {
    if (const auto control = FirstControlCharacter(utf8))
        return CityNameProblemInfo{CityNameFault::ControlCharacter, *control};
    if (CountCharacters(utf8) > MaxCityNameLength) return CityNameProblemInfo{CityNameFault::TooLong};
    if (!CanEncodeCp1251(utf8)) return CityNameProblemInfo{CityNameFault::NotStorable};
    return std::nullopt;
}

}  // namespace tg
