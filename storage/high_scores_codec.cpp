// The high-score table file in memory: writing it and reading it back.
#include <algorithm>

#include "sim/numeric.h"
#include "storage/cp1251_codec.h"
#include "storage/high_scores.h"
#include "storage/scrambled_text.h"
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

// q = word / divisor truncated toward zero; nothing for a zero divisor.
std::optional<std::int32_t> Quotient(std::int32_t word, std::int64_t divisor) {
    // The divisor arrives in 64 bits because a key from a damaged file plus a factor can pass the
    // 32-bit range. The division is widened too, for the lowest word divided by -1.
    const std::int32_t d = Wrap32(divisor);
    if (d == 0) return std::nullopt;
    return Wrap32(std::int64_t{word} / d);
}

// Reads the 28 text slots into the table; false when a second copy differs.
bool ReadTexts(WordReader& in, std::string& offsets, HighScoreTable& table) {
    // A mismatch is only noted, so the names and e-mail texts after it still reach the table.
    bool same = true;
    std::array<std::array<StoredText, Rows>, 2> first;
    for (std::size_t group = 0; group < 4; ++group) {
        for (std::size_t row = 0; row < Rows; ++row) {
            const std::string_view slot = in.Bytes(SlotBytes);
            if (slot.size() != SlotBytes) return false;
            const StoredText text = UnscrambleText(slot, offsets, SlotAddend(group, row));
            // First copies wait here by kind and row until groups 1 and 3 bring the second ones;
            // the two are compared as stored, before decoding.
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

// The file holds all seven A words, then all seven B words, then the sum's word, hence two passes.
// With key 50 and score 1000 in row 0, 67000 / 67 and 54000 / 54 both give 1000.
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
        // An empty quotient equals no score, so a zero divisor counts as a mismatch here too.
        if (check != table[row].Score) same = false;
        total = Add32(total, table[row].Score);
    }
    if (Quotient(in.Word(), key) != sum) same = false;
    return same && total == sum;
}

}  // namespace

Outcome DecodeHighScores(std::string_view file, HighScoreTable& table) {
    table = {};
    WordReader in(file);
    const std::int32_t padding = in.Word();
    // The count N is followed by N + 1 words: 5 skips six words, 24 bytes. A negative N skips
    // none, and widening before the addition keeps the largest N from overflowing.
    if (padding >= 0) in.SkipWords(static_cast<std::uint64_t>(padding) + 1);
    const std::int32_t key = in.Word();
    std::string offsets(in.Bytes(scrambled_text::OffsetBlockBytes));
    const std::int32_t sum = in.Word();
    Outcome outcome;
    // One check covers all the reads above; failing here leaves the table empty.
    if (in.Failed()) outcome.Kind = Fault::Damaged;
    if (!outcome) return outcome;
    const bool textsAgree = ReadTexts(in, offsets, table);
    // Scores are read even when the texts disagree, but not once reading has failed; then each
    // stays 0.
    const bool scoresAgree = !in.Failed() && ReadScores(in, key, sum, table);
    if (!(textsAgree && scoresAgree && !in.Failed())) outcome.Kind = Fault::Damaged;
    return outcome;
}

std::string EncodeHighScores(const HighScoreTable& table, RandomSource& rng) {
    WordWriter out(high_scores::FileBytes(29));
    WriteRandomPadding(out, rng, PaddingDraw, PaddingBase);
    // With a key of 1 to 99, key plus factor runs from 3 to 126, so the reader never divides this
    // file's words by zero.
    const std::int32_t key = rng.Random(KeyDraw) + KeyBase;
    out.Word(key);
    const std::string offsets = DrawScrambleOffsets(rng);
    out.Bytes(offsets);
    std::int32_t sum = 0;
    // Wraps as the reader's total does, so both arrive at the same sum.
    for (const HighScoreRow& row : table) sum = Add32(sum, row.Score);
    out.Word(sum);
    // The order must match ReadTexts, which knows a slot only by its position.
    for (std::size_t group = 0; group < 4; ++group) {
        for (std::size_t row = 0; row < Rows; ++row) {
            const std::string& text = IsMail(group) ? table[row].Mail : table[row].Name;
            out.Bytes(ScrambleText(ScrambleForm(text), offsets, SlotAddend(group, row)));
        }
    }
    for (std::size_t row = 0; row < Rows; ++row) out.Word(Wrap32(std::int64_t{table[row].Score} * (key + FactorA[row])));
    for (std::size_t row = 0; row < Rows; ++row) out.Word(Wrap32(std::int64_t{table[row].Score} * (key + FactorB[row])));
    out.Word(Wrap32(std::int64_t{sum} * key));
    return out.Take();
}

}  // namespace tg
