// The game's calendar: a village founded in 1900 is governed month by month
// until the step into January of the year after the last one ends the game.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace tg {

inline constexpr std::int32_t FirstYear = 1900;
inline constexpr std::int32_t LastYear = 2024;
inline constexpr std::int64_t MonthsInYear = 12;

// Months counted from January of the first year (0); `month` runs 1 to 12.
constexpr std::int64_t MonthOrdinal(std::int32_t year, std::uint8_t month) {
    return (std::int64_t{year} - FirstYear) * MonthsInYear + (std::int64_t{month} - 1);
}

// The year the month of an ordinal falls in; a negative ordinal is a month
// before the first year.
constexpr std::int64_t YearOfOrdinal(std::int64_t ordinal) {
    std::int64_t years = ordinal / MonthsInYear;
    if (ordinal % MonthsInYear < 0) --years;
    return FirstYear + years;
}

struct CalendarMonth {
    std::int32_t Year = FirstYear;
    std::uint8_t Month = 1;  // 1 to 12
};

// The month an ordinal counts (the inverse of MonthOrdinal), or nothing when
// its year does not fit a year of the game's records.
constexpr std::optional<CalendarMonth> MonthOfOrdinal(std::int64_t ordinal) {
    const std::int64_t year = YearOfOrdinal(ordinal);
    if (year < std::numeric_limits<std::int32_t>::min() || year > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    const std::int64_t month = ordinal - (year - FirstYear) * MonthsInYear + 1;
    return CalendarMonth{static_cast<std::int32_t>(year), static_cast<std::uint8_t>(month)};
}

}  // namespace tg
