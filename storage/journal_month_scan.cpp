/*
 * Reads a month line in the exact form AppendLine writes, in one pass and without a JSON tree. The
 * Scanner holds a position in the text, and ScanMonthLine asks it for each key and value in the
 * writer's order. It must accept nothing that ParseLineAsJson would refuse, since ParseLine takes
 * its success as final. A refusal carries no reason and only sends the line to the JSON reader.
 */
#include "storage/journal_month_scan.h"

#include <limits>
#include <type_traits>

namespace tg::journal {

namespace {

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // Moves on only after a whole match, so optional parts can be tried one after another from the
    // same place.
    bool Literal(std::string_view expected) {
        if (text_.substr(at_, expected.size()) != expected) return false;
        at_ += expected.size();
        return true;
    }
    bool Next(char c) const { return at_ < text_.size() && text_[at_] == c; }
    // One character, the most common thing read: a comma or a bracket.
    bool Char(char c) {
        if (!Next(c)) return false;
        ++at_;
        return true;
    }
    bool AtEnd() const { return at_ == text_.size(); }

    // A whole number as the writer writes it: an optional minus for a signed
    // type, then "0" or digits that do not start with 0; "-0" never.
    template <typename T>
    bool Whole(T& value) {
        bool negative = false;
        if constexpr (std::is_signed_v<T>) negative = Char('-');
        const std::size_t first = at_;
        std::uint64_t magnitude = 0;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            const auto digit = static_cast<std::uint64_t>(text_[at_] - '0');
            // Refuses before the multiplication could wrap: at 1844674407370955161 a next digit of
            // 5 still fits 64 bits, 6 does not.
            if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
            magnitude = magnitude * 10 + digit;
            ++at_;
        }
        const std::size_t digits = at_ - first;
        if (digits == 0 || (digits > 1 && text_[first] == '0') || (negative && magnitude == 0)) return false;
        if constexpr (std::is_signed_v<T>) {
            const auto most = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
            // The negative side reaches one further: for 32 bits 2147483647, or 2147483648 after a
            // minus.
            if (magnitude > most + (negative ? 1 : 0)) return false;
            // Takes 1 off before the cast and again after negating, because the magnitude of the
            // lowest 64-bit value does not fit the signed type. For 32 bits, 2147483648 becomes
            // -2147483647 - 1.
            value = negative ? static_cast<T>(-static_cast<std::int64_t>(magnitude - 1) - 1) : static_cast<T>(magnitude);
        } else {
            if (magnitude > std::numeric_limits<T>::max()) return false;
            value = static_cast<T>(magnitude);
        }
        return true;
    }
    bool Digest(std::string& value) {
        // The 32 digits and the closing quote make 33, and the length is checked first so that the
        // index at_ + 32 lies within the text.
        if (!Literal("\"") || text_.size() - at_ < 33) return false;
        const std::string_view hex = text_.substr(at_, 32);
        if (hex.find_first_not_of("0123456789abcdef") != std::string_view::npos || text_[at_ + 32] != '"') return false;
        value.assign(hex);
        at_ += 33;
        return true;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

bool ScanDraws(Scanner& s, std::vector<RandomEntry>& draws) {
    if (!s.Char('[')) return false;
    if (s.Char(']')) return true;
    draws.reserve(64);  // a month draws a few dozen times
    do {
        if (draws.size() == MaxDrawsPerMonth || !s.Char('[')) return false;
        // Read as 64 bits because the bracket or comma after it is what tells a seed, up to
        // 4294967295, from a range, which may be negative.
        std::int64_t first = 0;
        // A reseed's seed is unsigned; a draw's range may be below 0.
        if (!s.Whole(first)) return false;
        if (s.Char(']')) {
            if (first < 0 || first > std::numeric_limits<std::uint32_t>::max()) return false;
            draws.emplace_back(Reseed{static_cast<std::uint32_t>(first)});
            // In a do loop this jumps to the condition below, so the comma after a reseed is read
            // as after a draw.
            continue;
        }
        Draw draw;
        if (first < std::numeric_limits<std::int32_t>::min() || first > std::numeric_limits<std::int32_t>::max() ||
            !s.Char(',') || !s.Whole(draw.Result) || !s.Char(']'))
            return false;
        draw.Range = static_cast<std::int32_t>(first);
        // What Random(n) can give: 0..n-1, and 0 for n <= 0.
        const bool possible = draw.Range <= 0 ? draw.Result == 0 : draw.Result >= 0 && draw.Result < draw.Range;
        if (!possible) return false;
        draws.emplace_back(draw);
    } while (s.Char(','));
    return s.Char(']');
}

}  // namespace

bool ScanMonthLine(std::string_view text, MonthLine& line) {
    Scanner s(text);
    if (!s.Literal("{\"month\":") || !s.Whole(line.Step) || line.Step < 1 || !s.Literal(",\"inputs\":[")) return false;
    for (std::size_t i = 0; i < line.Values.size(); ++i)
        if ((i > 0 && !s.Char(',')) || !s.Whole(line.Values[i])) return false;
    if (!s.Literal("],\"autosave_on\":") || !s.Whole(line.AutoSaveOn) || line.AutoSaveOn > 1 ||
        !s.Literal(",\"minutes\":") || !s.Whole(line.Minutes) || !s.Literal(",\"saves\":") || !s.Whole(line.Saves) ||
        !s.Literal(",\"rng\":") || !s.Whole(line.Rng) || !s.Literal(",\"draws\":") || !ScanDraws(s, line.Draws))
        return false;
    if (s.Literal(",\"autosave\":{\"at\":")) {
        AutoSaveMark mark;
        if (!s.Whole(mark.At) || mark.At > line.Draws.size()) return false;
        if (s.Literal(",\"written\":false}")) mark.Written = false;
        else if (!s.Literal(",\"digest\":") || !s.Digest(mark.Digest) || !s.Literal("}")) return false;
        line.AutoSave = std::move(mark);
    }
    if (s.Literal(",\"finish\":[")) {
        std::pair<std::size_t, std::size_t> span;
        if (!s.Whole(span.first) || !s.Literal(",") || !s.Whole(span.second) || !s.Literal("]") ||
            span.first > span.second || span.second > line.Draws.size())
            return false;
        line.Finish = span;
    }
    // The closing brace is part of the match, so a partial line with another member after it fails
    // here and is left to the JSON reader.
    if (s.Literal(",\"partial\":true}")) {
        if (!line.AutoSave || !line.AutoSave->Written) return false;
        line.Partial = true;
    } else if (!s.Literal(",\"digest\":") || !s.Digest(line.Digest) || !s.Literal("}")) {
        return false;
    }
    // Anything after the brace, even a space, fails the scan.
    return s.AtEnd();
}

}  // namespace tg::journal
