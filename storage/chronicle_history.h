// The history of one game as the chronicle draws it: the values of its
// eleven series month by month and the events that marked it, each with the
// text the player read. Built month by month from the states a replay of the
// game's journal passes through; plain data, so that the chronicle window
// and anything else that draws a game (a page, a picture) read the same.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/calendar.h"
#include "sim/city_state.h"

namespace tg {

// The series, in the order the chronicle lists them and the table's columns.
enum class ChronicleSeries : std::uint8_t {
    Population, Urban, Treasury, Crime, Police, Corruption, Food, Science, Sport, Medicine, Culture,
};
inline constexpr std::size_t ChronicleSeriesCount = 11;

// The series' names as the player reads them (the game screen's words).
std::string_view ChronicleSeriesName(ChronicleSeries series);

enum class ChronicleEventKind : std::uint8_t {
    Nobel,        // a Nobel prize
    Olympic,      // an Olympic gold
    Epidemic,
    Escape,       // an escape from the prison
    Terror,       // a terrorist attack
    Founded,      // investors founded an enterprise
    Bankrupt,     // an enterprise went bankrupt
    Stage,        // the city reached its next stage
    DebtStarted,  // the treasury fell into debt: the crisis' twelve months begin
    DebtWarning,  // half of them have gone
    DebtEnded,    // the treasury is out of debt again
    Dismissed,    // the time ran out: the mayor is removed
    DiedOut,      // nobody is left
};
inline constexpr std::size_t ChronicleEventKindCount = 13;

// A short name of the kind, for legends and tooltips' headings.
std::string_view ChronicleEventKindName(ChronicleEventKind kind);

struct ChronicleMonth {
    std::int32_t Year = 0;
    std::uint8_t Month = 0;  // 1 to 12
    std::array<std::int32_t, ChronicleSeriesCount> Values{};

    std::int32_t Value(ChronicleSeries s) const { return Values[static_cast<std::size_t>(s)]; }
};

struct ChronicleEvent {
    ChronicleEventKind Kind = ChronicleEventKind::Nobel;
    std::size_t MonthIndex = 0;  // into Months()
    std::int32_t Year = 0;
    std::uint8_t Month = 0;
    // The message the game showed for it (several joined by a line break),
    // or a short description when the month showed none that belongs to it.
    std::string Text;
};

class ChronicleHistory {
public:
    // The state the journal starts from (a new or a loaded game). Called
    // again when a saved game is loaded in mid-journal: the months from the
    // loaded date on are dropped, with their events (the game went back to
    // that save), and the loaded state is what the next month is compared with.
    void Start(const TSity& first);
    // After each month step: its state and the texts of the boxes it showed.
    void AddMonth(const TSity& after, const std::vector<std::string>& messages);

    const std::vector<ChronicleMonth>& Months() const { return months_; }
    const std::vector<ChronicleEvent>& Events() const { return events_; }
    const std::string& CityName() const { return cityName_; }
    bool Started() const { return started_; }

private:
    void FindEvents(const TSity& before, const TSity& after, std::vector<std::string> messages);

    std::vector<ChronicleMonth> months_;
    std::vector<ChronicleEvent> events_;
    std::string cityName_;
    TSity last_;
    bool started_ = false;
};

// The value of each series that the month's state holds.
std::array<std::int32_t, ChronicleSeriesCount> ChronicleValues(const TSity& city);

// The whole history as a table for a spreadsheet: UTF-8 with a byte-order
// mark, fields separated by semicolons (what a spreadsheet set to Russian
// expects, its comma being the decimal point), quoted as RFC 4180 says,
// CR LF between rows; a header row, then one row per month: year, month,
// the eleven values and the month's events' texts in one quoted field.
std::string ChronicleCsv(const ChronicleHistory& history);

}  // namespace tg
