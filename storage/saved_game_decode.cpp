// Reading a saved game from memory. Nothing read from the file is trusted: a
// count, an index or a divisor that a save of ours never holds marks the file
// as damaged, and the reader never looks outside the buffer or the name list.
#include <algorithm>
#include <utility>

#include "storage/cp1251_codec.h"
#include "storage/saved_game.h"
#include "storage/saved_game_fields.h"
#include "storage/scrambled_text.h"
#include "storage/word_stream.h"

namespace tg {
namespace {

using saved_game::Field;

// Divides a word by its field's multiplier, truncating toward zero. A zero
// multiplier (a hostile key) gives 0 and marks the file.
class WordDecoder {
public:
    WordDecoder(WordReader& in, std::int32_t key, std::size_t copy, bool& damaged)
        : in_(in), key_(key), copy_(copy), damaged_(damaged) {}

    std::int32_t Next(Field f) {
        const std::int32_t word = in_.Word();
        const std::int32_t m = saved_game::Multiplier(key_, copy_, f);
        if (m == 0) {
            damaged_ = true;
            return 0;
        }
        return Wrap32(std::int64_t{word} / m);
    }

protected:
    WordReader& in_;
    std::int32_t key_;
    std::size_t copy_;
    bool& damaged_;
};

// The name of enterprise `j` of a copy whose records carry name index `q`.
const std::string* NameAt(const EnterpriseNameList& names, std::int32_t q, std::size_t j) {
    const std::int64_t at = std::int64_t{q} + static_cast<std::int64_t>(j);
    if (at < 0 || at >= static_cast<std::int64_t>(names.size())) return nullptr;
    return &names[static_cast<std::size_t>(at)];
}

// The first copy: every value goes straight into the state.
class CopyReader : WordDecoder {
public:
    CopyReader(WordReader& in, std::int32_t key, const EnterpriseNameList& names, bool& damaged)
        : WordDecoder(in, key, 0, damaged), names_(names) {}

    void Int(std::int32_t& v, Field f) { v = Next(f); }
    void Byte(std::uint8_t& v, Field f) { v = static_cast<std::uint8_t>(Next(f) & 0xFF); }
    void Pipe(double& v, Field f) { v = Next(f); }
    void Level(double& v, Field f) { v = Next(f); }

    void Enterprises(TSity& c) {
        c.Enterprises.clear();
        if (c.EnterpriseCount > MaxEnterprises) {  // the rest of the layout is unknown
            in_.Fail();
            return;
        }
        c.Enterprises.resize(c.EnterpriseCount);
        for (std::size_t j = 0; j < c.Enterprises.size(); ++j) {
            TPredpriatie& e = c.Enterprises[j];
            const std::string* name = NameAt(names_, Next(Field::EnterpriseNameIndex), j);
            if (name) e.Name = *name;
            else damaged_ = true;
            e.Founded = Next(Field::EnterpriseFounded);
            e.MonthsLeft = Next(Field::EnterpriseMonthsLeft);
            e.Income = Next(Field::EnterpriseIncome);
        }
    }

private:
    const EnterpriseNameList& names_;
};

// The second copy: every value is compared with what the first one gave.
class CopyComparer : WordDecoder {
public:
    CopyComparer(WordReader& in, std::int32_t key, const EnterpriseNameList& names, bool& damaged)
        : WordDecoder(in, key, 1, damaged), names_(names) {}

    void Int(const std::int32_t& v, Field f) { Expect(Next(f) == v); }
    void Byte(const std::uint8_t& v, Field f) { Expect((Next(f) & 0xFF) == v); }
    void Pipe(const double& v, Field f) { Expect(static_cast<double>(Next(f)) == v); }
    void Level(const double& v, Field f) { Expect(static_cast<double>(Next(f)) == v); }

    void Enterprises(const TSity& c) {
        for (std::size_t j = 0; j < c.Enterprises.size(); ++j) {
            const TPredpriatie& e = c.Enterprises[j];
            const std::string* name = NameAt(names_, Next(Field::EnterpriseNameIndex), j);
            Expect(name && *name == e.Name);
            Int(e.Founded, Field::EnterpriseFounded);
            Int(e.MonthsLeft, Field::EnterpriseMonthsLeft);
            Int(e.Income, Field::EnterpriseIncome);
        }
    }

private:
    void Expect(bool same) {
        if (!same) damaged_ = true;
    }
    const EnterpriseNameList& names_;
};

// The city name of one copy (Windows-1251 bytes). Each copy is unscrambled
// with the offsets its own field echoes; a field cut short reads as empty.
StoredText ReadNameField(WordReader& in, std::string& offsetBlock, std::size_t copy) {
    const std::string_view field = in.Bytes(saved_game::NameFieldBytes);
    if (field.size() != saved_game::NameFieldBytes) return {};
    return UnscrambleText(field, offsetBlock, saved_game::NameAddend[copy]);
}

void SkipPadding(WordReader& in) {
    const auto count = static_cast<std::uint32_t>(in.Word()) & 0xFF;  // the count's low byte
    in.SkipWords(count + 1);
}

// Values a save of ours never holds, on which the game would index outside a
// table or divide by zero.
bool HoldsInvariants(const TSity& c) {
    return c.Stage <= 3 && c.NextEnterprise <= EnterpriseNameCount &&
           c.EnterpriseCount <= c.NextEnterprise && c.EpidemicLength >= 1 && c.EscapeLength >= 1;
}

}  // namespace

Outcome DecodeSavedGame(std::string_view file, const EnterpriseNameList& names, TSity& city) {
    using namespace saved_game;
    WordReader in(file);
    bool damaged = false;
    SkipPadding(in);
    const std::int32_t key = in.Word();
    std::string offsetBlock(in.Bytes(scrambled_text::OffsetBlockBytes));

    TSity loaded;
    const StoredText first = ReadNameField(in, offsetBlock, 0);
    loaded.CityName = DecodeCp1251(first.Chars);
    CopyReader reader(in, key, names, damaged);
    VisitCopyFields(loaded, reader);
    if (in.Failed()) return FileProblem(Fault::Damaged, {}, 0);
    if (first.Length > scrambled_text::Chars || !HoldsInvariants(loaded)) damaged = true;

    SkipPadding(in);
    const StoredText second = ReadNameField(in, offsetBlock, 1);
    if (second.Length != first.Length || second.Chars != first.Chars) damaged = true;
    CopyComparer comparer(in, key, names, damaged);
    VisitCopyFields(std::as_const(loaded), comparer);
    if (in.Failed()) damaged = true;

    city = std::move(loaded);
    return damaged ? FileProblem(Fault::Damaged, {}, 0) : Outcome{};
}

}  // namespace tg
