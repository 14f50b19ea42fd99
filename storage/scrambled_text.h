// The scrambled texts of the saved game (the city name) and of the
// high-score table (names and e-mail texts). A file draws one block of 18
// offsets; each of its texts is stored as a field of 76 bytes: the length,
// 18 characters (Windows-1251), each shifted by its own offset and by the
// text's fixed addend, then an echo of the offset block's first 57 bytes.
// The reader unscrambles each field with the offsets its echo carries, so an
// edited echo or character shows as a text that differs from its copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sim/random.h"

namespace tg::scrambled_text {

inline constexpr std::size_t Chars = 18;
inline constexpr std::size_t OffsetCount = 18;
inline constexpr std::int32_t OffsetDraw = 25;                    // O[i] = 0..24
inline constexpr std::size_t OffsetBlockBytes = 4 * OffsetCount;  // 72
inline constexpr std::size_t OffsetEchoBytes = 57;                // O[1..14] and the low byte of O[15]
inline constexpr std::size_t FieldBytes = 1 + Chars + OffsetEchoBytes;  // 76

}  // namespace tg::scrambled_text

namespace tg {

// The offset block of a file, drawn from the generator as it comes.
std::string DrawScrambleOffsets(RandomSource& rng);

// What a text field holds of a UTF-8 text: its Windows-1251 bytes, cut to
// 18 characters.
std::string ScrambleForm(std::string_view utf8);

// The field of `stored` (at most 18 bytes, as ScrambleForm gives them);
// positions after the text are scrambled zeros.
std::string ScrambleText(std::string_view stored, std::string_view offsetBlock, std::int32_t addend);

// A text as a field holds it: the length byte (which a hostile file may
// make larger than 18) and the characters, at most 18.
struct StoredText {
    std::size_t Length = 0;
    std::string Chars;
    bool operator==(const StoredText&) const = default;
};

// Reads a whole field (FieldBytes long): its echo first replaces the start
// of `offsetBlock`, then the characters are unscrambled with that block.
StoredText UnscrambleText(std::string_view field, std::string& offsetBlock, std::int32_t addend);

}  // namespace tg
