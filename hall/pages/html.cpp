/*
 * Builds markup as one growing string: the Html methods here append to out_ and return the same
 * object, so a page is written as a chain of calls in reading order. Text is the step that
 * escapes, through EscapeHtml, while Raw and Append add markup as it stands. The grouped number
 * and date helpers return plain strings for callers to put in, and the date ones share CivilOf,
 * which splits Unix seconds into UTC parts. PageFrame comes last: it wraps a finished body in the
 * head, navigation and footer.
 */
#include "hall/pages/html.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "hall/pages/pages.h"

namespace tg::hall {

// Goes byte by byte, which UTF-8 allows: the five characters are ASCII and never occur inside a
// longer sequence. Both kinds of quote are replaced, so the result also fits inside a quoted
// attribute value. Text must come in unescaped, since "&lt;" would turn into "&amp;lt;".
std::string EscapeHtml(std::string_view text) {
    std::string out;
    // Leaves an eighth spare for the longer replacements, 90 bytes for a text of 80; past that the
    // string grows by itself.
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

namespace html {

Html& Html::Raw(Literal markup) {
    out_ += markup.View();
    return *this;
}

Html& Html::Text(std::string_view text) {
    out_ += EscapeHtml(text);
    return *this;
}

Html& Html::Number(std::int64_t value) {
    out_ += std::to_string(value);
    return *this;
}

Html& Html::Decimal(double value) {
    // Works in whole tenths: 12.34 becomes 123 and prints "12.3", while 3.0 becomes 30 and prints
    // "3". NaN and infinity print as "0".
    const double tenths = std::round(value * 10.0);
    if (!std::isfinite(tenths)) {
        out_ += '0';
        return *this;
    }
    const auto whole = static_cast<std::int64_t>(tenths);
    // The sign is written apart because the whole part may be zero: -0.3 gives -3 tenths, and 3 /
    // 10 alone would lose the minus. -0.04 rounds to zero and gets no sign.
    if (whole < 0) out_ += '-';
    const std::int64_t magnitude = whole < 0 ? -whole : whole;
    out_ += std::to_string(magnitude / 10);
    if (magnitude % 10 != 0) {
        out_ += '.';
        out_ += static_cast<char>('0' + magnitude % 10);
    }
    return *this;
}

Html& Html::Append(const Html& other) {
    out_ += other.out_;
    return *this;
}

std::string GroupedNumber(std::int64_t value) {
    const bool negative = value < 0;
    // Through unsigned, so that the smallest int64 has a magnitude too.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out = negative ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where the digits left are a multiple of three: in 58860 that is
        // before index 2, with 3 left. The i > 0 test keeps 123 from starting with one. The
        // no-break space keeps a number on one line.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += "\u00A0";
        out += digits[i];
    }
    return out;
}

namespace {

struct Civil {
    int Year;
    unsigned Month, Day;
    std::int64_t SecondOfDay;
};

Civil CivilOf(std::int64_t unixSeconds) {
    using namespace std::chrono;
    const sys_seconds at{seconds{unixSeconds}};
    // Rounding down, not towards zero, matters before 1970: -1 falls on 31.12.1969 with
    // SecondOfDay 86399, so that field stays within 0 to 86399.
    const sys_days day = floor<days>(at);
    const year_month_day ymd{day};
    return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
            (at - day).count()};
}

}  // namespace

std::string DateText(std::int64_t unixSeconds) {
    const Civil c = CivilOf(unixSeconds);
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%02u.%02u.%04d", c.Day, c.Month, c.Year);
    return buffer.data();
}

std::string DateTimeText(std::int64_t unixSeconds) {
    const Civil c = CivilOf(unixSeconds);
    std::array<char, 48> buffer{};
    // For second 41832 of the day, 41832 / 3600 is 11, and 41832 / 60 is 697, whose remainder by
    // 60 is 37, hence "11:37".
    std::snprintf(buffer.data(), buffer.size(), "%02u.%02u.%04d %02d:%02d UTC", c.Day, c.Month, c.Year,
                  static_cast<int>(c.SecondOfDay / 3600), static_cast<int>(c.SecondOfDay / 60 % 60));
    return buffer.data();
}

std::string IsoTimeText(std::int64_t unixSeconds) {
    const Civil c = CivilOf(unixSeconds);
    std::array<char, 48> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%04d-%02u-%02uT%02d:%02d:%02dZ", c.Year, c.Month, c.Day,
                  static_cast<int>(c.SecondOfDay / 3600), static_cast<int>(c.SecondOfDay / 60 % 60),
                  static_cast<int>(c.SecondOfDay % 60));
    return buffer.data();
}

std::string MonthYearText(std::int32_t year, std::uint8_t month, bool capital) {
    static constexpr std::array<std::string_view, 12> names = {
        "Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль", "Август", "Сентябрь", "Октябрь", "Ноябрь",
        "Декабрь"};
    static constexpr std::array<std::string_view, 12> lower = {
        "январь", "февраль", "март", "апрель", "май", "июнь", "июль", "август", "сентябрь", "октябрь", "ноябрь",
        "декабрь"};
    const auto& table = capital ? names : lower;
    // A month outside 1 to 12 leaves the year alone, and the table is not indexed.
    std::string out = month >= 1 && month <= 12 ? std::string(table[month - 1]) + " " : std::string();
    return out + std::to_string(year);
}

std::string PageFrame(std::string_view title, const Html& body, Frame frame) {
    Html page;
    page.Raw("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>")
        .Text(title)
        .Raw("</title>\n<link rel=\"stylesheet\" href=\"/style.css\">\n</head>\n<body>\n");
    if (frame == Frame::Inner)
        page.Raw("<nav class=\"back\"><a href=\"/\">← Тихоград — Зал славы</a></nav>\n");
    page.Raw("<main>\n")
        .Append(body)
        .Raw("</main>\n<footer class=\"site\"><p>Тихоград — игра о городе, который вы ведёте с 1900 по 2025 "
             "год. Рекорд отправляется из игры, когда она закончена.</p>\n"
             "<p>Десять лучших для программ: <a href=\"/api/top?limit=10\">/api/top</a> (JSON).</p></footer>\n"
             "</body>\n</html>\n");
    // Take can be called on an rvalue only, hence the move; the string is handed over without a
    // copy.
    return std::move(page).Take();
}

}  // namespace html
}  // namespace tg::hall
