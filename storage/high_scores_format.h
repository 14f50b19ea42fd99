// The fixed numbers of the high-score table "Top7.top".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "storage/scrambled_text.h"

namespace tg::high_scores {

inline constexpr std::string_view FileName = "Top7.top";
inline constexpr std::size_t Rows = 7;

// Random draws of the writer.
inline constexpr std::int32_t PaddingDraw = 25, PaddingBase = 5;  // N = 5..29
inline constexpr std::int32_t KeyDraw = 99, KeyBase = 1;          // K = 1..99

// Every text is a scrambled text of at most 18 characters, in a slot of its
// own; the file's offset block stands after the key.
inline constexpr std::size_t TextChars = scrambled_text::Chars;
inline constexpr std::size_t SlotBytes = scrambled_text::FieldBytes;  // 76
inline constexpr std::size_t SlotCount = 4 * Rows;  // names twice, e-mail texts twice

// 4N + 2276.
inline constexpr std::size_t FileBytes(std::size_t n) {
    return 4 * (1 + (n + 1) + 1) + scrambled_text::OffsetBlockBytes + 4 + SlotCount * SlotBytes + 4 * (2 * Rows + 1);
}
static_assert(FileBytes(0) == 2276 && FileBytes(5) == 2296 && FileBytes(29) == 2392);

// Scramble addend d of each text slot, per row: one series for the first
// copies (names and e-mail texts alike), another for the second copies.
inline constexpr std::array<std::int32_t, Rows> FirstCopyAddend = {3, 7, 2, 9, 5, 11, 4};
inline constexpr std::array<std::int32_t, Rows> SecondCopyAddend = {8, 1, 12, 6, 10, 2, 13};

// Score factors: block A holds score x (K + a_r), block B score x (K + b_r).
inline constexpr std::array<std::int32_t, Rows> FactorA = {17, 5, 23, 11, 2, 19, 8};
inline constexpr std::array<std::int32_t, Rows> FactorB = {4, 21, 9, 14, 27, 6, 12};

constexpr bool ConstantsAreSound() {
    for (std::size_t r = 0; r < Rows; ++r) {
        if (FirstCopyAddend[r] < 1 || SecondCopyAddend[r] < 1) return false;
        if ((FirstCopyAddend[r] - SecondCopyAddend[r]) % 256 == 0) return false;  // copies differ on disk
        if (FactorA[r] < 1 || FactorB[r] < 1 || FactorA[r] == FactorB[r]) return false;
    }
    return true;
}
static_assert(ConstantsAreSound());

// The e-mail text of a new row: 16 characters in the form of an address.
inline constexpr std::string_view PlaceholderMail = "mer@tikhograd.ru";
static_assert(PlaceholderMail.size() == 16);

}  // namespace tg::high_scores
