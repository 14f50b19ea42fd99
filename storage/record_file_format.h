// The fixed texts and numbers of the record-submission file. The records web
// site verifies the check lines with the same addends.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tg::record_file {

inline constexpr std::string_view Extension = ".txt";
inline constexpr std::string_view ProductName = "Тихоград";
inline constexpr std::string_view FirstLine = "Файл предназначен для доступа к серверу игры \"Тихоград\".";

// Banner lines 3..15 between the two rows of asterisks. The site address
// stands alone on line 9; an empty entry is an empty frame line.
inline constexpr std::size_t AddressLine = 9;  // line of the file
inline constexpr std::array<std::string_view, 13> BannerText = {
    "",
    "  Тихоград 1.1 - игра об управлении городом.",
    "  Авторы игры: Norvath group.",
    "",
    "  Этот файл создан игрой по окончании партии для внесения вашего",
    "  результата в интернет-таблицу рекордов по адресу",
    "",  // the address
    "  Чтобы добавить рекорд, зайдите на сайт и следуйте его указаниям.",
    "  Рекорд будет принят, только если в файле ничего не изменено:",
    "  ни одной строки, ни одного символа.",
    "",
    "  Все права на игру принадлежат её авторам.",
    "",
};
inline constexpr std::string_view AddressIndent = "    ";

// Line 36: the key k = Random(KeyDraw) + KeyBase, 11..35.
inline constexpr std::int32_t KeyDraw = 25, KeyBase = 11;

// Added to value x k on each of the eighteen check lines: the score, the
// eleven totals and counts, the five chronicle values, the stage.
inline constexpr std::array<std::int32_t, 18> CheckAddend = {
    7, 13, 3, 21, 9, 17, 5, 11, 19, 2, 15, 23, 4, 14, 8, 20, 6, 12,
};

constexpr bool AddendsAreSound() {
    for (std::size_t i = 0; i < CheckAddend.size(); ++i) {
        if (CheckAddend[i] < 1) return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (CheckAddend[i] == CheckAddend[j]) return false;
        }
    }
    return true;
}
static_assert(AddendsAreSound());

inline constexpr std::size_t LineCount = 54;

// Characters that may not stand in a file name become this.
inline constexpr char FileNameReplacement = '_';
inline constexpr std::string_view FileNameForbidden = "\\/:*?\"<>|";

}  // namespace tg::record_file
