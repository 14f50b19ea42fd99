// The high-score table file in memory: writing it and reading it back.
#include <algorithm>

#include "sim/numeric.h"
#include "storage/cp1251_codec.h"
#include "storage/high_scores.h"
#include "storage/word_stream.h"

namespace tg {
namespace {

using namespace high_scores;

// Slots in file order: names first copy, names second copy, e-mail texts
// first copy, e-mail texts second copy.
constexpr bool IsSecondCopy(std::size_t group) { return group % 2 == 1; }
constexpr bool IsMail(std::size_t group) { return group >= 2; }

std::int32_t SlotAddend(std::size_t group, std::size_t row) {
    return IsSecondCopy(group) ? SecondCopyAddend[row] : FirstCopyAddend[row];
}

unsigned char OffsetByte(std::string_view offsets, std::size_t position) {
    return static_cast<unsigned char>(offsets[4 * (position - 1)]);
}

// A text as stored: its length byte and at most 18 characters.
struct StoredText {
    std::size_t Length = 0;
    std::string Chars;
    bool operator==(const StoredText&) const = default;
};

StoredText Unscramble(std::string_view slot, std::string& offsets, std::int32_t addend) {
    offsets.replace(0, OffsetEchoBytes, slot.substr(1 + TextChars, OffsetEchoBytes));
    StoredText text;
    text.Length = static_cast<unsigned char>(slot[0]);
    for (std::size_t i = 1; i <= std::min(text.Length, TextChars); ++i) {
        const unsigned stored = static_cast<unsigned char>(slot[i]);
        text.Chars.push_back(static_cast<char>((stored - OffsetByte(offsets, i) - static_cast<unsigned>(addend)) & 0xFF));
    }
    return text;
}

// q = word / divisor truncated toward zero; nothing for a zero divisor.
std::optional<std::int32_t> Quotient(std::int32_t word, std::int64_t divisor) {
    const std::int32_t d = Wrap32(divisor);
    if (d == 0) return std::nullopt;
    return Wrap32(std::int64_t{word} / d);
}

// Reads the 28 text slots into the table; false when a second copy differs.
bool ReadTexts(WordReader& in, std::string& offsets, HighScoreTable& table) {
    bool same = true;
    std::array<std::array<StoredText, Rows>, 2> first;
    for (std::size_t group = 0; group < 4; ++group) {
        for (std::size_t row = 0; row < Rows; ++row) {
            const std::string_view slot = in.Bytes(SlotBytes);
            if (slot.size() != SlotBytes) return false;
            const StoredText text = Unscramble(slot, offsets, SlotAddend(group, row));
            StoredText& kept = first[IsMail(group) ? 1 : 0][row];
            if (!IsSecondCopy(group)) {
                kept = text;
                (IsMail(group) ? table[row].Mail : table[row].Name) = DecodeCp1251(text.Chars);
            } else if (text != kept) {
                same = false;
            }
        }
    }
    return same;
}

bool ReadScores(WordReader& in, std::int32_t key, std::int32_t sum, HighScoreTable& table) {
    bool same = true;
    for (std::size_t row = 0; row < Rows; ++row) {
        const std::optional<std::int32_t> score = Quotient(in.Word(), std::int64_t{key} + FactorA[row]);
        if (!score) same = false;
        table[row].Score = score.value_or(0);
    }
    std::int32_t total = 0;
    for (std::size_t row = 0; row < Rows; ++row) {
        const std::optional<std::int32_t> check = Quotient(in.Word(), std::int64_t{key} + FactorB[row]);
        if (check != table[row].Score) same = false;
        total = Add32(total, table[row].Score);
    }
    if (Quotient(in.Word(), key) != sum) same = false;
    return same && total == sum;
}

std::string ScrambledSlot(std::string_view text, std::string_view offsets, std::int32_t addend) {
    std::string slot(1 + TextChars, '\0');
    slot[0] = static_cast<char>(text.size());
    text.copy(slot.data() + 1, TextChars);
    for (std::size_t i = 1; i <= TextChars; ++i) {
        const unsigned c = static_cast<unsigned char>(slot[i]);
        slot[i] = static_cast<char>((c + OffsetByte(offsets, i) + static_cast<unsigned>(addend)) & 0xFF);
    }
    slot.append(offsets.substr(0, OffsetEchoBytes));
    return slot;
}

std::string StoredForm(std::string_view utf8) {
    std::string bytes = EncodeCp1251(utf8).Bytes;
    bytes.resize(std::min(bytes.size(), TextChars));
    return bytes;
}

}  // namespace

TableCheck DecodeHighScores(std::string_view file, HighScoreTable& table) {
    table = {};
    WordReader in(file);
    const std::int32_t padding = in.Word();
    if (padding >= 0) in.SkipWords(static_cast<std::uint64_t>(padding) + 1);
    const std::int32_t key = in.Word();
    std::string offsets(in.Bytes(OffsetBlockBytes));
    const std::int32_t sum = in.Word();
    if (in.Failed()) return TableCheck::Damaged;
    const bool textsAgree = ReadTexts(in, offsets, table);
    const bool scoresAgree = !in.Failed() && ReadScores(in, key, sum, table);
    return textsAgree && scoresAgree && !in.Failed() ? TableCheck::Intact : TableCheck::Damaged;
}

std::string EncodeHighScores(const HighScoreTable& table, RandomSource& rng) {
    WordWriter out(high_scores::FileBytes(29));
    const std::int32_t padding = rng.Random(PaddingDraw) + PaddingBase;
    out.Word(padding);
    for (std::int32_t i = 0; i <= padding; ++i) out.Word(rng.Random(PaddingWordDraw));
    const std::int32_t key = rng.Random(KeyDraw) + KeyBase;
    out.Word(key);
    WordWriter offsets;
    for (std::size_t i = 0; i < OffsetCount; ++i) offsets.Word(rng.Random(OffsetDraw));
    out.Bytes(offsets.Data());
    std::int32_t sum = 0;
    for (const HighScoreRow& row : table) sum = Add32(sum, row.Score);
    out.Word(sum);
    for (std::size_t group = 0; group < 4; ++group) {
        for (std::size_t row = 0; row < Rows; ++row) {
            const std::string& text = IsMail(group) ? table[row].Mail : table[row].Name;
            out.Bytes(ScrambledSlot(StoredForm(text), offsets.Data(), SlotAddend(group, row)));
        }
    }
    for (std::size_t row = 0; row < Rows; ++row) out.Word(Wrap32(std::int64_t{table[row].Score} * (key + FactorA[row])));
    for (std::size_t row = 0; row < Rows; ++row) out.Word(Wrap32(std::int64_t{table[row].Score} * (key + FactorB[row])));
    out.Word(Wrap32(std::int64_t{sum} * key));
    return out.Take();
}

}  // namespace tg
