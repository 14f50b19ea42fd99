// The one way markup is made for the hall's pages. Markup of ours comes only
// from string literals (a Literal cannot be made at run time); every other
// text, whatever it holds, goes in escaped. So a city named "<script>" can
// only ever be text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tg::hall::html {

// Markup written in our sources: the constructor runs at compile time only.
class Literal {
public:
    template <std::size_t N>
    consteval Literal(const char (&text)[N]) : text_(text, N - 1) {}  // NOLINT: implicit on purpose
    std::string_view View() const { return text_; }

private:
    std::string_view text_;
};

// A piece of a page under construction.
class Html {
public:
    Html& Raw(Literal markup);
    Html& Text(std::string_view text);  // escaped
    Html& Number(std::int64_t value);
    // A real number with one decimal ("12.5", "-3", "0"), for drawing.
    Html& Decimal(double value);
    // Markup built the same way elsewhere.
    Html& Append(const Html& other);

    const std::string& Str() const { return out_; }
    std::string Take() && { return std::move(out_); }
    bool Empty() const { return out_.empty(); }

private:
    std::string out_;
};

// Figures grouped by thousands with a thin space, as Russian prints them:
// "58 860", "-1 200".
std::string GroupedNumber(std::int64_t value);

// "19.12.2026", "19.12.2026 11:37" (UTC), "2026-12-19T11:37:12Z".
std::string DateText(std::int64_t unixSeconds);
std::string DateTimeText(std::int64_t unixSeconds);
std::string IsoTimeText(std::int64_t unixSeconds);

// "Сентябрь 1956", or "сентябрь 1956" inside a sentence.
std::string MonthYearText(std::int32_t year, std::uint8_t month, bool capital = true);

// The page's frame round `body`: the stylesheet, the way back to the table
// (but on the table itself), the footer. `title` is the window's title.
enum class Frame { Table, Inner };
std::string PageFrame(std::string_view title, const Html& body, Frame frame);

}  // namespace tg::hall::html
