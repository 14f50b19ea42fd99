/*
 * Turns a text into a 76-byte field and back. A writer cuts the text with ScrambleForm and gives
 * it to ScrambleText together with the file's offset block; UnscrambleText takes the same shifts
 * off again, so it needs the same addend.
 */
#include "storage/scrambled_text.h"

#include <algorithm>

#include "storage/cp1251_codec.h"
#include "storage/word_stream.h"

namespace tg {
namespace {

using namespace scrambled_text;

// Offset i (from 1) is the low byte of the block's i-th word.
unsigned OffsetByte(std::string_view offsetBlock, std::size_t i) {
    return static_cast<unsigned char>(offsetBlock[4 * (i - 1)]);
}

}  // namespace

std::string DrawScrambleOffsets(RandomSource& rng) {
    WordWriter offsets(OffsetBlockBytes);
    for (std::size_t i = 0; i < OffsetCount; ++i) offsets.Word(rng.Random(OffsetDraw));
    return offsets.Take();
}

std::string ScrambleForm(std::string_view utf8) {
    std::string bytes = EncodeCp1251(utf8).Bytes;
    bytes.resize(std::min(bytes.size(), Chars));
    return bytes;
}

std::string ScrambleText(std::string_view stored, std::string_view offsetBlock, std::int32_t addend) {
    std::string field(1 + Chars, '\0');
    field[0] = static_cast<char>(stored.size());
    stored.copy(field.data() + 1, Chars);
    for (std::size_t i = 1; i <= Chars; ++i) {
        const unsigned c = static_cast<unsigned char>(field[i]);
        // The shift wraps within a byte: 250 with offset 24 and addend 7 makes 281 and is stored
        // as 25. Reading back, 25 - 31 wraps to 250 under the same mask.
        field[i] = static_cast<char>((c + OffsetByte(offsetBlock, i) + static_cast<unsigned>(addend)) & 0xFF);
    }
    field.append(offsetBlock.substr(0, OffsetEchoBytes));
    return field;
}

StoredText UnscrambleText(std::string_view field, std::string& offsetBlock, std::int32_t addend) {
    // The echo ends with the low byte of word 15 (index 56), so offsets 16 to 18 still come from
    // the caller's block, which must hold all 72 bytes.
    offsetBlock.replace(0, OffsetEchoBytes, field.substr(1 + Chars, OffsetEchoBytes));
    StoredText text;
    text.Length = static_cast<unsigned char>(field[0]);
    for (std::size_t i = 1; i <= std::min(text.Length, Chars); ++i) {
        const unsigned stored = static_cast<unsigned char>(field[i]);
        text.Chars.push_back(static_cast<char>((stored - OffsetByte(offsetBlock, i) - static_cast<unsigned>(addend)) & 0xFF));
    }
    return text;
}

}  // namespace tg
