// Writing a saved game into memory.
#include <cmath>

#include "storage/saved_game.h"
#include "storage/saved_game_fields.h"
#include "storage/scrambled_text.h"
#include "storage/word_stream.h"

namespace tg {
namespace {

using saved_game::Field;

class CopyEncoder {
public:
    CopyEncoder(WordWriter& out, std::int32_t key, std::size_t copy) : out_(out), key_(key), copy_(copy) {}

    void Int(std::int32_t v, Field f) { out_.Word(Wrap32(std::int64_t{v} * M(f))); }
    void Byte(std::uint8_t v, Field f) { Int(v, f); }
    void Pipe(double v, Field f) { Int(Round(v), f); }
    // The reader gives back a level's whole part. Storing exactly that whole
    // part (rather than the rounded product with the multiplier) makes both
    // copies decode to the same number whatever their multipliers, so a level
    // just below a whole number never makes an untouched save look damaged.
    void Level(double v, Field f) { out_.Word(Round(M(f) * std::trunc(static_cast<long double>(v)))); }

    void Enterprises(const TSity& c) {
        const std::int32_t nameIndex = std::int32_t{c.NextEnterprise} - c.EnterpriseCount;
        for (std::size_t j = 0; j < c.EnterpriseCount; ++j) {
            const TPredpriatie e = j < c.Enterprises.size() ? c.Enterprises[j] : TPredpriatie{};
            Int(nameIndex, Field::EnterpriseNameIndex);
            Int(e.Founded, Field::EnterpriseFounded);
            Int(e.MonthsLeft, Field::EnterpriseMonthsLeft);
            Int(e.Income, Field::EnterpriseIncome);
        }
    }

private:
    std::int32_t M(Field f) const { return saved_game::Multiplier(key_, copy_, f); }
    WordWriter& out_;
    std::int32_t key_;
    std::size_t copy_;
};

}  // namespace

SaveDraws DrawForSave(RandomSource& rng) {
    using namespace saved_game;
    SaveDraws draws;
    WordWriter lead;
    WriteRandomPadding(lead, rng, LeadPaddingDraw, LeadPaddingBase);
    draws.LeadPadding = lead.Take();
    draws.Key = rng.Random(KeyDraw) + KeyBase;
    draws.Offsets = DrawScrambleOffsets(rng);
    WordWriter middle;
    WriteRandomPadding(middle, rng, MiddlePaddingDraw, MiddlePaddingBase);
    draws.MiddlePadding = middle.Take();
    return draws;
}

std::string EncodeSavedGame(const TSity& city, RandomSource& rng) {
    using namespace saved_game;
    // Nothing in the encoding draws: the draws come first, in the file's order.
    const SaveDraws draws = DrawForSave(rng);
    WordWriter out(saved_game::FileBytes(74, 29, MaxEnterprises));
    out.Bytes(draws.LeadPadding);
    out.Word(draws.Key);
    out.Bytes(draws.Offsets);
    const std::string name = ScrambleForm(city.CityName);

    for (std::size_t copy = 0; copy < 2; ++copy) {
        if (copy == 1) out.Bytes(draws.MiddlePadding);
        out.Bytes(ScrambleText(name, draws.Offsets, NameAddend[copy]));
        CopyEncoder encoder(out, draws.Key, copy);
        VisitCopyFields(city, encoder);
    }
    return out.Take();
}

}  // namespace tg
