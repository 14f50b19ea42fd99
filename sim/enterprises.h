// The enterprises investors found, and the names they are given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tg {

// One enterprise founded by investors.
struct TPredpriatie {
    std::string Name;  // UTF-8
    std::int32_t Income = 0;
    std::int32_t Founded = 0;
    std::int32_t MonthsLeft = 0;
    bool operator==(const TPredpriatie&) const = default;
};

// The limits the game keeps on them.
inline constexpr std::size_t MaxEnterprises = 4;
inline constexpr std::size_t EnterpriseNameCount = 20;

// The enterprise names handed out in list order, each once per game. The
// new game and the load path fill the eighth name differently.
using EnterpriseNameList = std::array<std::string, EnterpriseNameCount>;
enum class NameFill { NewGame, BeforeLoad };
void FillEnterpriseNames(EnterpriseNameList& names, NameFill fill);

// An enterprise's name as the game's boxes give it: in straight quotes.
std::string QuotedEnterpriseName(std::string_view name);

}  // namespace tg
