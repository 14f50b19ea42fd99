/*
 * Turns successive city states into monthly rows and events, and writes them out as a CSV table.
 * AddMonth appends a row, then FindEvents compares the new state with last_, the state kept from
 * the call before, and pairs each change it finds with a message's text or a stock description.
 * Start sets that baseline and cuts off the months that a reloaded save has undone. Events point
 * to their month by index and are appended in month order, which lets ChronicleCsv walk both lists
 * in one pass.
 */
#include "storage/chronicle_history.h"

#include <algorithm>
#include <utility>

#include "sim/history.h"
#include "sim/messages.h"

namespace tg {

namespace {

// Indexed by the value of ChronicleSeries and written in this order as the table's headings, so it
// must keep step with the enum and with ChronicleValues.
constexpr std::array<std::string_view, ChronicleSeriesCount> SeriesNames = {
    "Население", "Урбанизация", "Финансы",  "Преступность", "Полиция", "Коррупция",
    "Продукты",  "Наука",       "Спорт",    "Медицина",     "Культура",
};

// Indexed by the value of ChronicleEventKind: a new kind needs its name at the same position, or
// the names after it shift.
constexpr std::array<std::string_view, ChronicleEventKindCount> KindNames = {
    "Нобелевская премия", "Олимпийское золото", "Эпидемия",         "Побег из тюрьмы",
    "Теракт",             "Новое предприятие",  "Разорение",        "Новый этап",
    "Долговой кризис",    "Полгода в долгах",   "Конец кризиса",    "Отставка",
    "Город опустел",
};

// What a month's events are told by when none of its boxes speaks of them.
std::string Description(ChronicleEventKind kind, std::string_view detail) {
    using K = ChronicleEventKind;
    const std::string d = QuotedEnterpriseName(detail);
    switch (kind) {
        case K::Nobel: return "Учёный города получил Нобелевскую премию.";
        case K::Olympic: return "Спортсмен города завоевал олимпийское золото.";
        case K::Epidemic: return "В городе вспыхнула эпидемия.";
        case K::Escape: return "Из тюрьмы бежали опасные преступники.";
        case K::Terror: return "В городе совершён террористический акт.";
        case K::Founded: return "Инвесторы построили предприятие " + d + ".";
        case K::Bankrupt: return "Предприятие " + d + " разорилось.";
        case K::Stage: return "Город достиг " + std::string(detail) + "-го этапа развития.";
        case K::DebtStarted: return "Город влез в долги: начался долговой кризис.";
        case K::DebtWarning: return "Полгода город в долгах.";
        case K::DebtEnded: return "Город вышел из долгов.";
        case K::Dismissed: return "Долги не погашены: мэр отстранён от управления городом.";
        case K::DiedOut: return "В городе не осталось жителей.";
    }
    return {};
}

// substr stops at the end of a text shorter than the prefix, which then compares unequal instead
// of throwing.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Whether a box's text is the one the game shows for this event.
bool Belongs(ChronicleEventKind kind, std::string_view detail, std::string_view text) {
    using K = ChronicleEventKind;
    const std::string quoted = QuotedEnterpriseName(detail);
    switch (kind) {
        case K::Nobel: return StartsWith(text, text::NobelPrize1);
        case K::Olympic: return StartsWith(text, text::OlympicGold1);
        case K::Epidemic: return StartsWith(text, text::Epidemic1);
        case K::Escape: return StartsWith(text, text::Escape1);
        case K::Terror: return StartsWith(text, text::Terror1);
        // The name is looked for as well, so that when two enterprises are founded in one month
        // each gets the box that speaks of it.
        case K::Founded: return StartsWith(text, text::Founded1) && text.find(quoted) != std::string_view::npos;
        case K::Bankrupt:
            return StartsWith(text, std::string(text::Bankrupt1) + quoted + std::string(text::Bankrupt2));
        case K::Stage:
            // The whole text must match, and only for its own stage number; a stage outside 1 to 3
            // matches nothing here and is told by Description.
            return (detail == "1" && text == text::Stage1Reached) || (detail == "2" && text == text::Stage2Reached) ||
                   (detail == "3" && text == text::Stage3Reached);
        case K::DebtStarted: return text == text::DebtStarted;
        case K::DebtWarning: return text == text::DebtHalfway;
        case K::DebtEnded: return false;
        case K::Dismissed: return text == text::DebtDismissal;
        case K::DiedOut: return text == text::CityDiedOut;
    }
    return false;
}

// An event found in the state's change, before its text is chosen.
struct Found {
    ChronicleEventKind Kind;
    std::string Detail;  // the enterprise's name, the stage's number
};

void CountedEvents(std::uint8_t before, std::uint8_t after, ChronicleEventKind kind, std::vector<Found>& out) {
    // The counters are bytes; a difference is taken round their wrap.
    const std::uint8_t added = static_cast<std::uint8_t>(after - before);
    for (std::uint8_t i = 0; i < added; ++i) out.push_back({kind, {}});
}

bool HasEnterprise(const TSity& city, const std::string& name) {
    return std::any_of(city.Enterprises.begin(), city.Enterprises.end(),
                       [&](const TPredpriatie& e) { return e.Name == name; });
}

// Enterprises are told apart by name alone: one whose name stands in both states yields no event,
// whatever else about it has changed. All foundings come before all bankruptcies.
void EnterpriseEvents(const TSity& before, const TSity& after, std::vector<Found>& out) {
    for (const TPredpriatie& e : after.Enterprises)
        if (!HasEnterprise(before, e.Name)) out.push_back({ChronicleEventKind::Founded, e.Name});
    for (const TPredpriatie& e : before.Enterprises)
        if (!HasEnterprise(after, e.Name)) out.push_back({ChronicleEventKind::Bankrupt, e.Name});
}

// A timer of 0 means no debt. Each test looks for the step into a value, not for the value itself,
// so 7 to 6 gives the warning but a timer that stays at 6 gives nothing. The tests are
// independent, and one month may satisfy several.
void DebtEvents(const TSity& before, const TSity& after, std::vector<Found>& out) {
    using K = ChronicleEventKind;
    if (before.DebtTimer == 0 && after.DebtTimer != 0) out.push_back({K::DebtStarted, {}});
    if (after.DebtTimer == 6 && before.DebtTimer != 6) out.push_back({K::DebtWarning, {}});
    if (after.DebtTimer == 1 && before.DebtTimer != 1) out.push_back({K::Dismissed, {}});
    if (before.DebtTimer != 0 && after.DebtTimer == 0) out.push_back({K::DebtEnded, {}});
}

// In the order the month step shows their boxes, so that a tooltip and the
// table read as the month went.
std::vector<Found> FoundEvents(const TSity& before, const TSity& after) {
    using K = ChronicleEventKind;
    std::vector<Found> found;
    // Each stage passed gets its own event: going from 1 to 3 adds "2" and "3". A stage that stays
    // or falls adds none.
    for (std::uint8_t s = before.Stage; s < after.Stage; ++s)
        found.push_back({K::Stage, std::to_string(static_cast<int>(s) + 1)});
    DebtEvents(before, after, found);
    const TTally& b = before.Tally;
    const TTally& a = after.Tally;
    CountedEvents(b.NobelCount, a.NobelCount, K::Nobel, found);
    CountedEvents(b.OlympicCount, a.OlympicCount, K::Olympic, found);
    CountedEvents(b.EpidemicCount, a.EpidemicCount, K::Epidemic, found);
    CountedEvents(b.TerrorCount, a.TerrorCount, K::Terror, found);
    CountedEvents(b.EscapeCount, a.EscapeCount, K::Escape, found);
    EnterpriseEvents(before, after, found);
    // Needs people in the state before, so a city that stays empty is reported once and not every
    // month.
    if (before.Population > 0 && after.Population == 0) found.push_back({K::DiedOut, {}});
    return found;
}

}  // namespace

std::string_view ChronicleSeriesName(ChronicleSeries series) {
    // at() throws std::out_of_range for a value outside the enum.
    return SeriesNames.at(static_cast<std::size_t>(series));
}

std::string_view ChronicleEventKindName(ChronicleEventKind kind) {
    return KindNames.at(static_cast<std::size_t>(kind));
}

std::array<std::int32_t, ChronicleSeriesCount> ChronicleValues(const TSity& c) {
    // The game screen's graphs push their month into the last cell.
    const auto newest = [&](HistoryIndex h) { return c.History[h][HistorySeries::Size()]; };
    // Listed in the order of ChronicleSeries, because ChronicleMonth::Value indexes by it. The
    // first three come from the state's own fields, the other eight from the graphs.
    return {c.Population,         c.Urban,                  c.Finance,          newest(HistCrime),
            newest(HistPolice),   newest(HistCorruption),   newest(HistFood),   newest(HistScience),
            newest(HistSport),    newest(HistMedicine),     newest(HistCulture)};
}

void ChronicleHistory::Start(const TSity& first) {
    // The row of the loaded month itself stays. With rows for January to June and a save from
    // March, the rows from April on go and keptCount is 3.
    const std::int64_t from = MonthOrdinal(first.Year, first.Month);
    // A month of 0 (a new game, before its first step) keeps nothing either.
    const auto kept = std::find_if(months_.begin(), months_.end(),
                                   [&](const ChronicleMonth& m) { return MonthOrdinal(m.Year, m.Month) > from; });
    // Counted before the erase, which invalidates the iterator. The count is also the first month
    // index that no longer exists, so events at or above it must go too.
    const auto keptCount = static_cast<std::size_t>(kept - months_.begin());
    months_.erase(kept, months_.end());
    std::erase_if(events_, [&](const ChronicleEvent& e) { return e.MonthIndex >= keptCount; });
    cityName_ = first.CityName;
    last_ = first;
    started_ = true;
}

void ChronicleHistory::AddMonth(const TSity& after, const std::vector<std::string>& messages) {
    // Without an earlier Start the first state becomes its own baseline, so that month gets a row
    // but no events.
    if (!started_) Start(after);
    // The row goes in first because FindEvents takes the last index of months_ for its events;
    // last_ is replaced only afterwards, since it is still the state compared with.
    months_.push_back({after.Year, after.Month, ChronicleValues(after)});
    FindEvents(last_, after, messages);
    last_ = after;
}

void ChronicleHistory::FindEvents(const TSity& before, const TSity& after, std::vector<std::string> messages) {
    // Marks the boxes already taken, so that two prizes of one kind in a month get the first and
    // the second matching box, not the same one twice. Boxes that fit no event are passed over.
    std::vector<bool> used(messages.size(), false);
    for (Found& f : FoundEvents(before, after)) {
        ChronicleEvent e{f.Kind, months_.size() - 1, after.Year, after.Month, {}};
        for (std::size_t i = 0; i < messages.size(); ++i) {
            if (used[i] || !Belongs(f.Kind, f.Detail, messages[i])) continue;
            used[i] = true;
            if (!e.Text.empty()) e.Text += '\n';
            e.Text += messages[i];
            // One box per event, except a crisis' end, which has none.
            break;
        }
        if (e.Text.empty()) e.Text = Description(f.Kind, f.Detail);
        events_.push_back(std::move(e));
    }
}

namespace {

// Quoted always, so that a month without events reads as an empty text.
void AppendQuoted(std::string& out, std::string_view field) {
    out += '"';
    for (const char ch : field) {
        // A quote inside the field is doubled, so a"b is written as "a""b".
        if (ch == '"') out += '"';
        out += ch;
    }
    out += '"';
}

}  // namespace

std::string ChronicleCsv(const ChronicleHistory& history) {
    std::string out = "\xEF\xBB\xBF";  // the mark a spreadsheet knows UTF-8 by
    out += "Год;Месяц";
    for (const std::string_view name : SeriesNames) (out += ';') += name;
    out += ";События\r\n";
    // Carries on from row to row and is never reset. This needs the events sorted by MonthIndex:
    // one out of order would stop the walk there, and the texts after it would be lost.
    std::size_t next = 0;
    const auto& events = history.Events();
    for (std::size_t i = 0; i < history.Months().size(); ++i) {
        const ChronicleMonth& m = history.Months()[i];
        out += std::to_string(m.Year) + ';' + std::to_string(m.Month);
        for (const std::int32_t v : m.Values) out += ';' + std::to_string(v);
        std::string texts;
        for (; next < events.size() && events[next].MonthIndex == i; ++next) {
            if (!texts.empty()) texts += '\n';
            texts += events[next].Text;
        }
        out += ';';
        AppendQuoted(out, texts);
        out += "\r\n";
    }
    return out;
}

}  // namespace tg
