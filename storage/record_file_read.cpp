/*
 * Accepts a record file only if it is what the game's writer would have made, and then gives back
 * its values. ReadLines cuts the bytes into lines and has Content check each one, which leaves the
 * parsed numbers in Numbers; Checks ties them together through the key, and FillValues copies them
 * out. The three must run in that order, as the later two rely on a full and range-checked
 * Numbers. The first fault ends the reading.
 */
#include "storage/record_file_read.h"

#include <array>
#include <initializer_list>
#include <limits>
#include <optional>
#include <vector>

#include "sim/numeric.h"
#include "storage/city_name.h"
#include "storage/cp1251_codec.h"
#include "storage/record_file_text.h"
#include "storage/record_file_format.h"
#include "storage/text_lines.h"

namespace tg {
namespace {

constexpr std::size_t NameLine = 18, ScoreLine = 19, KeyLine = 36, FirstCheckLine = 37;
constexpr std::size_t FirstByteLine = 26, LastByteLine = 30;  // the five counts of the Tally
constexpr std::size_t ValueCount = record_file::CheckAddend.size();  // the stage is the last
constexpr std::uint8_t MaxStage = 3;
// The one byte Windows-1251 has no character for.
constexpr unsigned char UnmappedByte = 0x98;

// Draws 0 for the key: only the banner of the file it builds is used.
class FixedSource final : public RandomSource {
public:
    std::int32_t Random(std::int32_t) override { return 0; }
    void Reseed() override {}
};

// Lines 1..17 as this build's writer makes them (line 9 is checked by its
// own rule: the site address is a build setting, and an older build's file
// names another).
const std::vector<std::string>& WrittenBanner() {
    // Built once, on the first call, by running the real writer with empty values, so a change to
    // the writer's banner is followed here by itself.
    static const std::vector<std::string> lines = [] {
        FixedSource source;
        const std::string file = BuildRecordFile(TChronicle{}, TTally{}, "", 0, 0, source);
        std::vector<std::string> out;
        std::size_t at = 0;
        while (out.size() < NameLine - 1) {
            // Relies on the writer ending at least the first 17 lines with CR LF.
            const std::size_t end = file.find("\r\n", at);
            out.push_back(file.substr(at, end - at));
            at = end + 2;
        }
        return out;
    }();
    return lines;
}

// "*", the indent, an address of printable ASCII without blanks, blanks, "*".
std::optional<std::string> FramedAddress(std::string_view line) {
    const std::string_view indent = record_file::AddressIndent;
    // The exact width is tested first, so the steps below index a line of known length.
    if (line.size() != BannerWidth || line.front() != '*' || line.back() != '*') return std::nullopt;
    if (line.substr(1, indent.size()) != indent) return std::nullopt;
    // Ends up one past the address. The loop's bound keeps it off the closing asterisk, which is
    // printable itself and would otherwise be taken into an address that fills the line.
    std::size_t end = 1 + indent.size();
    while (end + 1 < line.size() && line[end] >= 0x21 && line[end] <= 0x7E) ++end;
    if (end == 1 + indent.size()) return std::nullopt;
    // Only blanks may follow, so a second word after the address fails the line.
    for (std::size_t i = end; i + 1 < line.size(); ++i) {
        if (line[i] != ' ') return std::nullopt;
    }
    return std::string(line.substr(1 + indent.size(), end - 1 - indent.size()));
}

// A number as the writer's std::to_string gives it: "0", or an optional
// minus and digits without a leading zero. Longer than any 32-bit number
// reads as one out of range.
enum class Parse { Ok, NotNumber, TooLong };
Parse ParseDecimal(std::string_view text, std::int64_t& value) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    // Refuses "-0" and "007" as well as a lone minus, so that each number has one accepted
    // spelling.
    if (digits.empty() || (digits.front() == '0' && (digits.size() > 1 || negative))) return Parse::NotNumber;
    for (const char c : digits) {
        if (c < '0' || c > '9') return Parse::NotNumber;
    }
    // Ten digits are enough for any 32-bit number and cannot overflow the 64-bit sum below. A
    // longer text leaves `value` untouched.
    if (digits.size() > 10) return Parse::TooLong;
    value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    if (negative) value = -value;
    return Parse::Ok;
}

// The words of a fault at `line`, for logs.
std::string FaultText(RecordFileFault fault, std::size_t line) {
    // Faults that belong to no line return at once; the others leave the switch and share the
    // "line N: " prefix.
    std::string_view what;
    switch (fault) {
        case RecordFileFault::None: return "no fault";
        case RecordFileFault::TooLarge: return "larger than " + std::to_string(MaxRecordFileBytes) + " bytes";
        case RecordFileFault::LineEnd: what = "the line does not end in CR LF"; break;
        case RecordFileFault::MissingLines: what = "missing: the file ends before it"; break;
        case RecordFileFault::ExtraLines: what = "more than 54 lines"; break;
        case RecordFileFault::NotCp1251: what = "a byte that Windows-1251 has no character for"; break;
        case RecordFileFault::Banner: what = "not the game's text"; break;
        case RecordFileFault::CityName: what = "not a city name the game allows"; break;
        case RecordFileFault::Number: what = "not a number as the game writes it"; break;
        case RecordFileFault::Range: what = "the number is out of its range"; break;
        case RecordFileFault::Key: what = "the key is outside 11..35"; break;
        case RecordFileFault::Check: what = "the value does not agree with its check line"; break;
        case RecordFileFault::Stage: what = "the check line agrees with no stage 0..3"; break;
    }
    return "line " + std::to_string(line) + ": " + std::string(what);
}

// The state of one reading. Lines holds views into the caller's bytes, so these must outlive the
// reader; the text in Result is copied. Numbers is indexed by the file's own line number, and its
// entry 0 is unused.
struct Reader {
    RecordFileRead Result;
    std::array<std::string_view, record_file::LineCount> Lines{};
    std::array<std::int64_t, record_file::LineCount + 1> Numbers{};  // by line

    // Gives false in every case, so a check can record its fault and end in one return. Callers
    // that need more than TooLarge or Damaged find the exact fault in Result.Fault.
    bool Fail(RecordFileFault fault, std::size_t line) {
        Result.Fault = fault;
        Result.Outcome =
            Failure(fault == RecordFileFault::TooLarge ? tg::Fault::TooLarge : tg::Fault::Damaged, FaultText(fault, line));
        Result.Outcome.Line = line;
        return false;
    }
    std::string_view LineAt(std::size_t n) const { return Lines[n - 1]; }

    // Line by line: its end (CR LF), its bytes, its content; then nothing
    // after line 54.
    bool ReadLines(std::string_view bytes) {
        for (std::size_t n = 1; n <= record_file::LineCount; ++n) {
            if (bytes.empty()) return Fail(RecordFileFault::MissingLines, n);
            const std::size_t lf = bytes.find('\n');
            // A line feed at position 0 is ruled out before the byte in front of it is looked at.
            if (lf == std::string_view::npos || lf == 0 || bytes[lf - 1] != '\r') return Fail(RecordFileFault::LineEnd, n);
            const std::string_view line = bytes.substr(0, lf - 1);
            if (line.find('\r') != std::string_view::npos) return Fail(RecordFileFault::LineEnd, n);
            if (line.find(static_cast<char>(UnmappedByte)) != std::string_view::npos)
                return Fail(RecordFileFault::NotCp1251, n);
            Lines[n - 1] = line;
            if (!Content(n)) return false;
            bytes.remove_prefix(lf + 1);
        }
        if (!bytes.empty()) return Fail(RecordFileFault::ExtraLines, record_file::LineCount + 1);
        return true;
    }

    bool Content(std::size_t n) {
        if (n == record_file::AddressLine) {
            auto address = FramedAddress(LineAt(n));
            if (!address) return Fail(RecordFileFault::Banner, n);
            Result.Values.SiteAddress = std::move(*address);
            return true;
        }
        if (n < NameLine) return LineAt(n) == WrittenBanner()[n - 1] || Fail(RecordFileFault::Banner, n);
        if (n == NameLine) return Name();
        return Number(n);
    }

    bool Name() {
        std::string name = DecodeCp1251(LineAt(NameLine));
        // The name is judged in its decoded form, the same form that is stored.
        if (CityNameProblem(name)) return Fail(RecordFileFault::CityName, NameLine);
        Result.Values.CityName = std::move(name);
        return true;
    }

    // Lines 19..54: each a number in its field's range.
    bool Number(std::size_t n) {
        std::int64_t v = 0;
        const Parse parse = ParseDecimal(LineAt(n), v);
        if (parse == Parse::NotNumber) return Fail(RecordFileFault::Number, n);
        std::int64_t low = std::numeric_limits<std::int32_t>::min(), high = std::numeric_limits<std::int32_t>::max();
        // These counts are later stored in single bytes; the range here makes that narrowing
        // lossless.
        if (n >= FirstByteLine && n <= LastByteLine) {
            low = 0;
            high = std::numeric_limits<std::uint8_t>::max();
        }
        if (n == KeyLine) {
            low = record_file::KeyBase;
            high = record_file::KeyBase + record_file::KeyDraw - 1;
        }
        // TooLong is tested by itself because `v` is then still 0, which would pass the range of
        // an ordinary line.
        if (parse == Parse::TooLong || v < low || v > high)
            return Fail(n == KeyLine ? RecordFileFault::Key : RecordFileFault::Range, n);
        Numbers[n] = v;
        return true;
    }

    // value × key + addend, wrapped to 32 bits, on each check line.
    bool Checks() {
        const std::int64_t key = Numbers[KeyLine];
        // Stops one short, because the last addend belongs to the stage. A mismatch is reported at
        // the value's line, though either of the two lines may be the changed one.
        for (std::size_t i = 0; i + 1 < ValueCount; ++i) {
            const std::size_t valueLine = ScoreLine + i;
            if (Wrap32(Numbers[valueLine] * key + record_file::CheckAddend[i]) != Numbers[FirstCheckLine + i])
                return Fail(RecordFileFault::Check, valueLine);
        }
        const std::size_t stageLine = FirstCheckLine + ValueCount - 1;
        // The stage is found by trying each one: with key 20 the check line must be 12, 32, 52 or
        // 72 for stages 0 to 3. The key is at least 11, so no two stages give the same number.
        for (std::uint8_t stage = 0; stage <= MaxStage; ++stage) {
            if (Wrap32(stage * key + record_file::CheckAddend[ValueCount - 1]) == Numbers[stageLine]) {
                Result.Values.Stage = stage;
                return true;
            }
        }
        return Fail(RecordFileFault::Stage, stageLine);
    }

    // Lines 19..35 in the order the writer put them down.
    void FillValues() {
        RecordFileValues& v = Result.Values;
        // `n` steps through the lines as the lists below are walked: 20..25 the totals, 26..30 the
        // byte counts, 31..35 the chronicle. Moving a field within a list would put another line's
        // number into it without any error.
        std::size_t n = ScoreLine;
        v.Score = static_cast<std::int32_t>(Numbers[n++]);
        TTally& t = v.Tally;
        for (std::int32_t* total : {&t.TotalPopulation, &t.TotalScience, &t.TotalCulture, &t.TotalSport,
                                    &t.TotalMedicine, &t.CrimeMonths})
            *total = static_cast<std::int32_t>(Numbers[n++]);
        for (std::uint8_t* count : {&t.NobelCount, &t.OlympicCount, &t.EpidemicCount, &t.TerrorCount, &t.EscapeCount})
            *count = static_cast<std::uint8_t>(Numbers[n++]);
        TChronicle& c = v.Chronicle;
        for (std::int32_t* field : {&c.PlayMinutes, &c.SaveCount, &c.Stage1Year, &c.Stage2Year, &c.Stage3Year})
            *field = static_cast<std::int32_t>(Numbers[n++]);
        v.Key = static_cast<std::int32_t>(Numbers[KeyLine]);
    }
};

}  // namespace

RecordFileRead ReadRecordFile(std::string_view bytes) {
    Reader reader;
    if (bytes.size() > MaxRecordFileBytes) {
        reader.Fail(RecordFileFault::TooLarge, 0);
        return reader.Result;
    }
    if (reader.ReadLines(bytes) && reader.Checks()) {
        reader.FillValues();
        return reader.Result;
    }
    // A failed reading may already have filled in the address and the city name, so the values are
    // cleared and only the fault remains.
    reader.Result.Values = RecordFileValues{};
    return reader.Result;
}


}  // namespace tg
