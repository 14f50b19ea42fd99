// The chronicle of one game as a picture the browser draws: each series in a
// band of its own, scaled to its own range as the game screen's graphs are,
// under one axis of years; the event marks on their lanes below, each with
// its message as a tooltip. A path per series and an element per mark keep
// it light, and it needs no script.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "hall/pages/html.h"
#include "hall/pages/page_parts.h"
#include "hall/pages/pages.h"
#include "sim/calendar.h"

namespace tg::hall {

namespace {

using html::Html;
using html::Literal;

// The 960 is also spelled out in the opening tag that ChronicleMarkup writes, and 959 in
// Background's frame, so a new width has to be changed there too.
constexpr int Width = 960;
constexpr int PlotLeft = 128, PlotRight = 872;
constexpr int PlotWidth = PlotRight - PlotLeft;
constexpr int RowsTop = 44, RowHeight = 30;
// The heights follow from the series count: 11 series end at 44 + 11 * 30 = 374, the years stand
// at 390, the lanes run from 400 to 510 and the key begins at 532.
constexpr int RowsBottom = RowsTop + static_cast<int>(ChronicleSeriesCount) * RowHeight;
constexpr int AxisBaseline = RowsBottom + 16;
constexpr int LaneTop = RowsBottom + 26, LaneHeight = 22;
constexpr int LaneCount = 5;
constexpr int LanesBottom = LaneTop + LaneCount * LaneHeight;
constexpr int KeyTop = LanesBottom + 22;
// A band's height in the path's own units: the values are rounded to this.
constexpr int Levels = 200;

// The colours of the chronicle window.
constexpr std::array<Literal, ChronicleSeriesCount> SeriesColours = {
    "#ff6b6b", "#ffa94d", "#ffd43b", "#e64980", "#4dabf7", "#9775fa",
    "#8ce99a", "#3bc9db", "#a9e34b", "#f1f3f5", "#d8a657",
};
// Looked up by the number of the kind, so the order must follow the enum; Lanes and MarkKey both
// read it, and a mark matches its key entry.
constexpr std::array<Literal, ChronicleEventKindCount> MarkColours = {
    "#ffd43b", "#ffa94d", "#8ce99a", "#b197fc", "#ff4d4d", "#51cf66", "#868e96",
    "#3bc9db", "#ff6b6b", "#ffa94d", "#69db7c", "#c92a2a", "#adb5bd",
};
constexpr std::array<Literal, LaneCount> LaneNames = {"Награды", "Беды", "Предприятия", "Этапы", "Долги"};

int LaneOf(ChronicleEventKind kind) {
    using K = ChronicleEventKind;
    switch (kind) {
        case K::Nobel: case K::Olympic: return 0;
        case K::Epidemic: case K::Escape: case K::Terror: case K::DiedOut: return 1;
        case K::Founded: case K::Bankrupt: return 2;
        case K::Stage: return 3;
        case K::DebtStarted: case K::DebtWarning: case K::DebtEnded: case K::Dismissed: return 4;
    }
    return 0;
}

// A shape round (0, 0) for each kind, as the window draws them.
Literal ShapeOf(ChronicleEventKind kind) {
    using K = ChronicleEventKind;
    // The default takes the four kinds of lane 1 and gives them a triangle pointing up, as y grows
    // downwards; the debt kinds above it point down.
    switch (kind) {
        case K::Nobel: case K::Olympic: return "M-4.5 0a4.5 4.5 0 1 0 9 0a4.5 4.5 0 1 0-9 0z";
        case K::Stage: case K::DebtEnded: return "M0-5.5L5.5 0L0 5.5L-5.5 0z";
        case K::Founded: case K::Bankrupt: return "M-4-4h8v8h-8z";
        case K::DebtStarted: case K::DebtWarning: case K::Dismissed: return "M-5-4h10L0 5z";
        default: return "M-5 4h10L0-5z";
    }
}

// The horizontal scale shared by shades, grid, curves and marks. Each month has an equal slot of
// PlotWidth / Span pixels and X gives the middle of it: with a Span of 1000 a slot is 0.744 wide
// and month 0 stands at 128.372.
struct Axis {
    std::int64_t Span = MonthOrdinal(LastYear + 1, 1) + 1;  // to the January that ends a game
    double X(std::int64_t ordinal) const {
        return PlotLeft + (static_cast<double>(ordinal) + 0.5) * PlotWidth / static_cast<double>(Span);
    }
};

// Starts from the full length of a game, which draws short games to the same scale, and widens
// when a month or an event lies later. Events carry dates of their own, so they are looked at as
// well.
Axis AxisOf(const GameChronicle& h) {
    Axis axis;
    for (const ChronicleMonth& m : h.Months()) axis.Span = std::max(axis.Span, MonthOrdinal(m.Year, m.Month) + 1);
    for (const ChronicleEvent& e : h.Events()) axis.Span = std::max(axis.Span, MonthOrdinal(e.Year, e.Month) + 1);
    return axis;
}

void Background(Html& out, const GameChronicle& h, int height) {
    out.Raw("<rect x=\"0.5\" y=\"0.5\" width=\"959\" height=\"")
        .Number(height - 1)
        .Raw("\" rx=\"8\" fill=\"#161e33\" stroke=\"#b8953e\"/>\n"
             "<text x=\"16\" y=\"27\" fill=\"#e8e4d8\" font-size=\"13\"><tspan fill=\"#e6c06a\" "
             "font-size=\"17\" font-weight=\"bold\">Летопись</tspan><tspan dx=\"12\">");
    out.Text(h.CityName());
    // The first and last elements are taken for the first and last dates, so the months must be in
    // order; without months the city's name stands alone.
    if (!h.Months().empty()) {
        const ChronicleMonth& a = h.Months().front();
        const ChronicleMonth& b = h.Months().back();
        out.Raw(": ")
            .Text(html::MonthYearText(a.Year, a.Month, false))
            .Raw(" — ")
            .Text(html::MonthYearText(b.Year, b.Month, false));
    }
    out.Raw("</tspan></text>\n");
}

// Pairs a start of debt with the next end or dismissal, so the events must come in order of time.
// A start that finds no end is shaded to the end of the axis; an end without a start is passed
// over.
void DebtShades(Html& out, const GameChronicle& h, const Axis& axis) {
    using K = ChronicleEventKind;
    std::int64_t open = -1;
    const auto shade = [&](std::int64_t from, std::int64_t to) {
        // From the beginning of the first month's slot to the middle of the last one's. A debt
        // that starts and ends in one month would be half a slot, 0.372 pixels at a Span of 1000,
        // so at least one pixel is drawn.
        const double a = axis.X(from) - 0.5 * PlotWidth / static_cast<double>(axis.Span);
        out.Raw("<rect class=\"debt\" x=\"").Decimal(a).Raw("\" y=\"").Number(RowsTop).Raw("\" width=\"")
            .Decimal(std::max(1.0, axis.X(to) - a)).Raw("\" height=\"").Number(RowsBottom - RowsTop)
            .Raw("\" fill=\"#e04040\" fill-opacity=\"0.22\"><title>Долговой кризис</title></rect>\n");
    };
    for (const ChronicleEvent& e : h.Events()) {
        const std::int64_t o = MonthOrdinal(e.Year, e.Month);
        if (e.Kind == K::DebtStarted) open = o;
        if ((e.Kind == K::DebtEnded || e.Kind == K::Dismissed) && open >= 0) {
            shade(open, o);
            open = -1;
        }
    }
    if (open >= 0) shade(open, axis.Span - 1);
}

void YearGrid(Html& out, const Axis& axis) {
    out.Raw("<g stroke=\"#3a4666\" stroke-dasharray=\"2 3\">");
    for (int year = FirstYear; year <= YearOfOrdinal(axis.Span - 1); year += 25) {
        // X is the middle of January's slot; half a slot is taken off to put the line where the
        // year begins.
        const double x = axis.X(MonthOrdinal(year, 1)) - 0.5 * PlotWidth / static_cast<double>(axis.Span);
        out.Raw("<line x1=\"").Decimal(x).Raw("\" x2=\"").Decimal(x).Raw("\" y1=\"").Number(RowsTop)
            .Raw("\" y2=\"").Number(LanesBottom).Raw("\"/>");
    }
    out.Raw("</g>\n<g fill=\"#9aa3b8\" font-size=\"11\" text-anchor=\"middle\">");
    for (int year = FirstYear; year <= YearOfOrdinal(axis.Span - 1); year += 25) {
        const double x = axis.X(MonthOrdinal(year, 1)) - 0.5 * PlotWidth / static_cast<double>(axis.Span);
        out.Raw("<text x=\"").Decimal(x).Raw("\" y=\"").Number(AxisBaseline).Raw("\">").Number(year)
            .Raw("</text>");
    }
    out.Raw("</g>\n");
}

// A factor of the transform, the same whatever locale the process runs in.
std::string ScaleText(double value) {
    std::array<char, 32> buffer{};
    // Six decimals suffice for a long axis: an error of 0.0000005 per month grows to 0.01 pixels
    // over 20 000 months. The text ends at result.ptr, as to_chars writes no closing zero.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 6);
    return std::string(buffer.data(), result.ptr);
}

// The series' path in its own units: a month to the right per unit, a
// level up per unit; the band's transform puts it in place.
void SeriesPath(Html& out, const GameChronicle& h, std::size_t series, std::int32_t low, std::int32_t high) {
    // With low 0 and high 1000, the value 250 becomes level 50 and 1000 becomes 200. The
    // difference is taken in double because it may not fit an int32, and high must be above low,
    // which SeriesRows sees to.
    const auto level = [&](std::int32_t v) {
        return static_cast<std::int64_t>(std::llround((double(v) - low) * Levels / (double(high) - low)));
    };
    // The pen is the last point written to the path; lastX is the last month read, which runs
    // ahead of the pen while the level stays the same.
    std::int64_t penX = 0, penY = 0, lastX = 0;
    bool first = true;
    for (const ChronicleMonth& m : h.Months()) {
        const std::int64_t x = MonthOrdinal(m.Year, m.Month), y = level(m.Values[series]);
        if (first) {
            out.Raw("M").Number(x).Raw(" ").Number(-y);
            penX = x;
            penY = y;
            first = false;
        } else if (y != penY) {
            // A level stretch before the change is drawn as one line.
            if (lastX > penX) out.Raw("h").Number(lastX - penX);
            // Months 5 to 8 at levels 10, 10, 10, 14 give M5 -10, then h2 to month 7, then l1 -4:
            // up is negative in SVG. The slope starts at the month read before, which keeps the
            // stretch flat to its end.
            out.Raw("l").Number(x - lastX).Raw(" ").Number(penY - y);
            penX = x;
            penY = y;
        }
        lastX = x;
    }
    // A stretch that lasts to the final month meets no change that would write it out.
    if (lastX > penX) out.Raw("h").Number(lastX - penX);
}

void SeriesRows(Html& out, const GameChronicle& h, const Axis& axis) {
    for (std::size_t i = 0; i < ChronicleSeriesCount; ++i) {
        const int top = RowsTop + static_cast<int>(i) * RowHeight;
        // Both ends start at 0, so zero is inside each band's scale: values from 500 to 800 are
        // drawn on a scale from 0 to 800.
        std::int32_t low = 0, high = 0;
        for (const ChronicleMonth& m : h.Months()) {
            low = std::min(low, m.Values[i]);
            high = std::max(high, m.Values[i]);
        }
        // A series that is zero throughout has an empty range; a range of one keeps SeriesPath
        // from dividing by zero and lays the curve along the bottom.
        if (high <= low) high = low + 1;
        // The curve is RowHeight - 8 = 22 pixels high, with 4 left free above and below: in the
        // first band it runs from 48 to 70.
        const int bottom = top + RowHeight - 4;
        out.Raw("<g class=\"series\"><line x1=\"").Number(PlotLeft).Raw("\" x2=\"").Number(PlotRight)
            .Raw("\" y1=\"").Number(top + RowHeight).Raw("\" y2=\"").Number(top + RowHeight)
            .Raw("\" stroke=\"#2a3450\"/><text x=\"").Number(PlotLeft - 10).Raw("\" y=\"").Number(top + 19)
            .Raw("\" fill=\"").Raw(SeriesColours[i]).Raw("\" font-size=\"12\" text-anchor=\"end\">")
            .Text(ChronicleSeriesName(static_cast<ChronicleSeries>(i)))
            .Raw("</text><text x=\"").Number(Width - 12).Raw("\" y=\"").Number(top + 19)
            .Raw("\" fill=\"#9aa3b8\" font-size=\"11\" text-anchor=\"end\">");
        if (low < 0) out.Text(html::GroupedNumber(low)).Raw("…");
        else out.Raw("до ");
        out.Text(html::GroupedNumber(high)).Raw("</text>");
        if (!h.Months().empty()) {
            // The path is in months and levels. Translate puts month 0 at X(0) and scale makes a
            // month one slot wide, so month n lands on X(n), in line with the marks. The two
            // factors differ, and without non-scaling-stroke they would distort the line's
            // thickness.
            out.Raw("<path class=\"curve\" fill=\"none\" stroke=\"").Raw(SeriesColours[i])
                .Raw("\" stroke-width=\"1.4\" stroke-linejoin=\"round\" vector-effect=\"non-scaling-stroke\" "
                     "transform=\"translate(")
                .Decimal(axis.X(0))
                .Raw(" ").Number(bottom).Raw(") scale(");
            out.Text(ScaleText(PlotWidth / static_cast<double>(axis.Span))).Raw(" ")
                .Text(ScaleText((RowHeight - 8) / static_cast<double>(Levels))).Raw(")\" d=\"");
            SeriesPath(out, h, i, low, high);
            out.Raw("\"><title>").Text(ChronicleSeriesName(static_cast<ChronicleSeries>(i))).Raw(": от ")
                .Text(html::GroupedNumber(low)).Raw(" до ").Text(html::GroupedNumber(high)).Raw("</title></path>");
        }
        out.Raw("</g>\n");
    }
}

// One sign for all the events of a lane in one month. The pointers lead into the chronicle, which
// must outlive the mark unchanged; MarksOf leaves no mark without an event, and MarkTitle and
// Lanes rely on that.
struct Mark {
    int Lane = 0;
    std::int64_t Ordinal = 0;
    std::vector<const ChronicleEvent*> Events;
};

std::vector<Mark> MarksOf(const GameChronicle& h) {
    std::vector<Mark> marks;
    std::map<std::pair<int, std::int64_t>, std::size_t> at;
    for (const ChronicleEvent& e : h.Events()) {
        const std::int64_t o = MonthOrdinal(e.Year, e.Month);
        // A new pair of lane and month gets the next free index; a known one keeps its old index,
        // so a founding and a bankruptcy in the same month share a mark.
        const auto [it, fresh] = at.try_emplace({LaneOf(e.Kind), o}, marks.size());
        if (fresh) marks.push_back({LaneOf(e.Kind), o, {}});
        marks[it->second].Events.push_back(&e);
    }
    return marks;
}

// "Сентябрь 1956 — Нобелевская премия", then each event's message.
void MarkTitle(Html& out, const Mark& mark) {
    const ChronicleEvent& first = *mark.Events.front();
    out.Text(html::MonthYearText(first.Year, first.Month)).Raw(" — ");
    std::vector<ChronicleEventKind> kinds;
    for (const ChronicleEvent* e : mark.Events)
        if (std::find(kinds.begin(), kinds.end(), e->Kind) == kinds.end()) kinds.push_back(e->Kind);
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        if (k > 0) out.Raw(", ");
        out.Text(ChronicleEventKindName(kinds[k]));
    }
    for (const ChronicleEvent* e : mark.Events) out.Raw("\n").Text(e->Text);
}

void Lanes(Html& out, const GameChronicle& h, const Axis& axis) {
    out.Raw("<g fill=\"#9aa3b8\" font-size=\"11\" text-anchor=\"end\">");
    for (int lane = 0; lane < LaneCount; ++lane) {
        const int top = LaneTop + lane * LaneHeight;
        out.Raw("<line x1=\"").Number(PlotLeft).Raw("\" x2=\"").Number(PlotRight).Raw("\" y1=\"").Number(top)
            .Raw(".5\" y2=\"").Number(top).Raw(".5\" stroke=\"#3a4666\"/><text x=\"").Number(PlotLeft - 10)
            .Raw("\" y=\"").Number(top + 15).Raw("\">").Raw(LaneNames[static_cast<std::size_t>(lane)])
            .Raw("</text>");
    }
    out.Raw("</g>\n<g class=\"marks\" stroke=\"#0c111f\" stroke-width=\"1\">\n");
    for (const Mark& mark : MarksOf(h)) {
        // A mark may hold several events but has one shape and one colour, those of the last
        // event; the tooltip tells them all.
        const auto kind = static_cast<std::size_t>(mark.Events.back()->Kind);
        out.Raw("<path class=\"mark\" transform=\"translate(").Decimal(axis.X(mark.Ordinal)).Raw(" ")
            .Number(LaneTop + mark.Lane * LaneHeight + LaneHeight / 2).Raw(")\" fill=\"").Raw(MarkColours[kind])
            .Raw("\" d=\"").Raw(ShapeOf(mark.Events.back()->Kind)).Raw("\"><title>");
        MarkTitle(out, mark);
        out.Raw("</title></path>\n");
    }
    out.Raw("</g>\n");
}

// The key of the marks: the kinds this game had, in the lanes' order.
// Returns the baseline of its last line.
int MarkKey(Html& out, const GameChronicle& h) {
    std::array<bool, ChronicleEventKindCount> present{};
    for (const ChronicleEvent& e : h.Events()) present[static_cast<std::size_t>(e.Kind)] = true;
    double x = PlotLeft;
    int y = KeyTop;
    out.Raw("<g class=\"key\" font-size=\"11\" fill=\"#c8ccd8\">");
    for (int lane = 0; lane < LaneCount; ++lane) {
        for (std::size_t k = 0; k < ChronicleEventKindCount; ++k) {
            const auto kind = static_cast<ChronicleEventKind>(k);
            if (!present[k] || LaneOf(kind) != lane) continue;
            const std::string_view name = ChronicleEventKindName(kind);
            // Cyrillic letters are two bytes each; some 6 pixels wide.
            const double width = 20 + 6.0 * static_cast<double>(name.size()) / 2;
            // The line is broken before the entry is drawn. A name of 9 Cyrillic letters is 18
            // bytes and counts as 20 + 54 = 74 wide, and it moves down if that would pass 932.
            if (x + width > PlotRight + 60) {
                x = PlotLeft;
                y += 18;
            }
            out.Raw("<path transform=\"translate(").Decimal(x + 5).Raw(" ").Number(y - 4).Raw(")\" fill=\"")
                .Raw(MarkColours[k]).Raw("\" stroke=\"#0c111f\" d=\"").Raw(ShapeOf(kind)).Raw("\"/><text x=\"")
                .Decimal(x + 14).Raw("\" y=\"").Number(y).Raw("\">").Text(name).Raw("</text>");
            x += width + 12;
        }
    }
    out.Raw("</g>\n");
    return y;
}

}  // namespace

html::Html ChronicleMarkup(const GameChronicle& history) {
    const Axis axis = AxisOf(history);
    // The key is built first, in a buffer of its own, since the number of its lines settles the
    // height that the opening tag and the frame need: one line gives 532 + 18 = 550, two give 568.
    Html key;
    int keyBottom = KeyTop;
    if (history.Events().empty())
        key.Raw("<text x=\"").Number(PlotLeft).Raw("\" y=\"").Number(KeyTop)
            .Raw("\" font-size=\"11\" fill=\"#9aa3b8\">Событий в летописи нет.</text>\n");
    else
        keyBottom = MarkKey(key, history);
    const int height = keyBottom + 18;
    Html out;
    out.Raw("<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chronicle\" viewBox=\"0 0 960 ")
        .Number(height)
        .Raw("\" width=\"960\" height=\"")
        .Number(height)
        .Raw("\" role=\"img\" aria-labelledby=\"chronicle-title\" font-family=\"'PT Sans', 'Noto Sans', "
             "'DejaVu Sans', Verdana, sans-serif\">\n<title id=\"chronicle-title\">Летопись города ")
        .Text(history.CityName())
        .Raw(": показатели по месяцам и события</title>\n");
    // SVG paints in the order of the markup: the background must come first or it would cover the
    // rest, and the shades go under the grid and the curves.
    Background(out, history, height);
    DebtShades(out, history, axis);
    YearGrid(out, axis);
    SeriesRows(out, history, axis);
    Lanes(out, history, axis);
    out.Append(key).Raw("</svg>\n");
    return out;
}

std::string ChronicleSvg(const GameChronicle& history) { return ChronicleMarkup(history).Take(); }

}  // namespace tg::hall
