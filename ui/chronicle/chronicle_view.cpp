/*
 * Keeps the span of months in view, start_ included and end_ not, and turns months and values into
 * plot pixels and back. Every change of span made here ends in SetSpan, which limits it to the
 * game, drops the hovered, chosen and cursor indices and rebuilds the marks. Those indices point
 * into marks_ or the history's months, so none may be carried across a change of span. Hit tests
 * use the same geometry as the painter, and ChooseNext steps through the marks of the whole game,
 * moving the span when it has to.
 */
#include "ui/chronicle/chronicle_view.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tg::ui {

namespace L = chronicle_layout;

namespace {

// A mark is found within this many pixels of the pointer.
constexpr double MarkReach = 6.0;

std::int64_t OrdinalOf(const ChronicleMonth& m) { return MonthOrdinal(m.Year, m.Month); }

}  // namespace

// Decides which events can share a mark, since BuildMarks groups by lane and month. The end of the
// town counts among the disasters and a dismissal among the debts. The switch has no default, so a
// compiler can warn of a kind without a lane.
ChronicleLane LaneOf(ChronicleEventKind kind) {
    using K = ChronicleEventKind;
    switch (kind) {
        case K::Nobel: case K::Olympic: return ChronicleLane::Prizes;
        case K::Epidemic: case K::Escape: case K::Terror: case K::DiedOut: return ChronicleLane::Disasters;
        case K::Founded: case K::Bankrupt: return ChronicleLane::Enterprises;
        case K::Stage: return ChronicleLane::Stages;
        case K::DebtStarted: case K::DebtWarning: case K::DebtEnded: case K::Dismissed: return ChronicleLane::Debts;
    }
    return ChronicleLane::Prizes;
}

QString LaneName(ChronicleLane lane) {
    switch (lane) {
        case ChronicleLane::Prizes: return QStringLiteral("Награды");
        case ChronicleLane::Disasters: return QStringLiteral("Беды");
        case ChronicleLane::Enterprises: return QStringLiteral("Предприятия");
        case ChronicleLane::Stages: return QStringLiteral("Этапы");
        case ChronicleLane::Debts: return QStringLiteral("Долги");
    }
    return {};
}

// A month outside 1 to 12 leaves just the year, with the spare space trimmed: 1911 and 3 give
// "Март 1911", 1911 and 0 give "1911".
QString MonthYearText(std::int32_t year, std::uint8_t month) {
    static const char* const names[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                        "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    const QString name = month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
    return QStringLiteral("%1 %2").arg(name).arg(year).trimmed();
}

ChronicleView::ChronicleView(const ChronicleHistory& history) : history_(history) {
    // The town, its people and its money first; the rest a click away.
    for (const ChronicleSeries s :
         {ChronicleSeries::Population, ChronicleSeries::Urban, ChronicleSeries::Treasury, ChronicleSeries::Science})
        SetShown(s, true);
    ShowWhole();
}

// The end is one past the last month, and never less than a full year, so that a game of three
// months is not stretched over the whole plot and an empty history still has a valid span.
std::int64_t ChronicleView::FullEnd() const {
    if (history_.Months().empty()) return MonthsInYear;
    return std::max<std::int64_t>(MonthsInYear, OrdinalOf(history_.Months().back()) + 1);
}

void ChronicleView::SetSpan(std::int64_t start, std::int64_t end) {
    const std::int64_t full = FullEnd();
    // The end is limited first because the start's limit depends on it; together they leave at
    // least one month, which X() and OrdinalAt() divide by. A start of 30 with an end of 10
    // becomes 9 to 10.
    end = std::clamp<std::int64_t>(end, 1, full);
    start = std::clamp<std::int64_t>(start, 0, end - 1);
    // An unchanged span keeps the hovered and chosen marks. While there are no marks the call goes
    // on, so the first one from the constructor builds them.
    if (start == start_ && end == end_ && !marks_.empty()) return;
    start_ = start;
    end_ = end;
    Hovered.reset();
    Chosen.reset();
    CursorMonth.reset();
    BuildMarks();
}

// Takes the years in either order and covers both in full; the + 1 makes December of the last year
// part of the span.
void ChronicleView::ShowYears(int from, int to) {
    if (to < from) std::swap(from, to);
    SetSpan(MonthOrdinal(from, 1), MonthOrdinal(to, 12) + 1);
}

void ChronicleView::ShowWhole() { SetSpan(0, FullEnd()); }

// Halves the years around the given month, sliding the result to stay within those shown. From
// 1911–1920 around 1915, half is 5 and the span 1913–1917; around 1920 it starts at 1916 instead
// of 1918. A single year is left as it is.
void ChronicleView::ZoomIn(std::int64_t centre) {
    const int years = LastYear() - FirstYear() + 1;
    if (years <= 1) return;
    const int half = std::max(1, years / 2);
    const int middle = static_cast<int>(YearOfOrdinal(std::clamp<std::int64_t>(centre, start_, end_ - 1)));
    int from = middle - half / 2;
    from = std::clamp(from, FirstYear(), LastYear() - half + 1);
    ShowYears(from, from + half - 1);
}

void ChronicleView::ZoomOut(std::int64_t centre) {
    const int years = LastYear() - FirstYear() + 1;
    const int wide = years * 2;
    const int middle = static_cast<int>(YearOfOrdinal(std::clamp<std::int64_t>(centre, start_, end_ - 1)));
    const int last = static_cast<int>(YearOfOrdinal(FullEnd() - 1));
    // When the doubled width exceeds the game, the upper limit would fall below the first year;
    // the max keeps the clamp's limits in order, and SetSpan cuts off the excess at the end.
    int from = std::clamp(middle - wide / 2, tg::FirstYear, std::max(tg::FirstYear, last - wide + 1));
    ShowYears(from, from + wide - 1);
}

// The 0.5 gives the middle of the month's strip: with 12 months over 240 pixels the first stands
// 10 pixels from the left edge.
double ChronicleView::X(std::int64_t ordinal) const {
    const double months = static_cast<double>(end_ - start_);
    return L::Plot.left() + (static_cast<double>(ordinal - start_) + 0.5) * L::Plot.width() / months;
}

std::int64_t ChronicleView::OrdinalAt(double x) const {
    const double months = static_cast<double>(end_ - start_);
    const auto k = static_cast<std::int64_t>(std::floor((x - L::Plot.left()) * months / L::Plot.width()));
    // The right edge itself works out as one month past the end, so it is brought back to the last
    // one.
    return std::clamp<std::int64_t>(start_ + k, start_, end_ - 1);
}

std::optional<std::size_t> ChronicleView::MonthAt(QPointF p) const {
    if (p.x() < L::Plot.left() || p.x() > L::Plot.right() || p.y() < L::Plot.top() || p.y() > L::Plot.bottom())
        return std::nullopt;
    const std::int64_t ordinal = OrdinalAt(p.x());
    const auto& months = history_.Months();
    // The binary search needs the months in order of time. A month in view but not on record gives
    // nothing, not its neighbour.
    const auto it = std::lower_bound(months.begin(), months.end(), ordinal,
                                     [](const ChronicleMonth& m, std::int64_t o) { return OrdinalOf(m) < o; });
    if (it == months.end() || OrdinalOf(*it) != ordinal) return std::nullopt;
    return static_cast<std::size_t>(it - months.begin());
}

ChronicleView::Scale ChronicleView::ScaleOf(ChronicleSeries s) const {
    // Starting from zero keeps zero within every scale: values from 300 to 500 are drawn on 0 to
    // 500, and a negative low extends it downwards. Only months in view count, so the scale
    // changes with the span.
    Scale scale{0, 0};
    for (const ChronicleMonth& m : history_.Months()) {
        const std::int64_t o = OrdinalOf(m);
        if (o < start_ || o >= end_) continue;
        scale.Low = std::min(scale.Low, m.Value(s));
        scale.High = std::max(scale.High, m.Value(s));
    }
    // A series that is zero throughout would otherwise make Y() divide by zero.
    if (scale.High <= scale.Low) scale.High = scale.Low + 1;
    return scale;
}

double ChronicleView::Y(const Scale& scale, std::int32_t value) const {
    // The differences are taken in double, as they could overflow 32 bits between far negative and
    // far positive values.
    const double share = (double(value) - scale.Low) / (double(scale.High) - scale.Low);
    return L::Plot.bottom() - share * (L::Plot.height() - 8);
}

void ChronicleView::BuildMarks() {
    marks_.clear();
    std::map<std::pair<std::size_t, std::int64_t>, std::size_t> at;
    for (const ChronicleEvent& e : history_.Events()) {
        const std::int64_t o = MonthOrdinal(e.Year, e.Month);
        if (o < start_ || o >= end_) continue;
        const auto lane = static_cast<std::size_t>(LaneOf(e.Kind));
        // The index is the one a new mark is about to get. An index is kept, not a pointer,
        // because push_back may move the marks.
        const auto [it, fresh] = at.try_emplace({lane, o}, marks_.size());
        if (fresh) {
            const double y = L::LaneTop + (static_cast<double>(lane) + 0.5) * L::LaneHeight;
            marks_.push_back({LaneOf(e.Kind), o, {}, QPointF(X(o), y)});
        }
        // Marks hold pointers to the events in history_, not copies, so they are good only while
        // that list stays in place.
        marks_[it->second].Events.push_back(&e);
    }
    // Must wait until all events are placed, as sorting makes the indices in the map invalid.
    std::stable_sort(marks_.begin(), marks_.end(), [](const ChronicleMark& a, const ChronicleMark& b) {
        return a.Ordinal != b.Ordinal ? a.Ordinal < b.Ordinal : a.Lane < b.Lane;
    });
}

std::optional<std::size_t> ChronicleView::MarkAt(QPointF p) const {
    const double lane = (p.y() - L::LaneTop) / L::LaneHeight;
    // Tested before the cast, which would turn -0.5 into lane 0.
    if (lane < 0 || lane >= static_cast<double>(ChronicleLaneCount)) return std::nullopt;
    std::optional<std::size_t> best;
    double bestDistance = MarkReach;
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        if (static_cast<std::size_t>(marks_[i].Lane) != static_cast<std::size_t>(lane)) continue;
        const double d = std::abs(marks_[i].Centre.x() - p.x());
        // At equal distances the later mark wins, which is also the one drawn on top.
        if (d <= bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Pairs each start with the next end or dismissal, over the whole game. A start at 20 and an end
// at 26 give (20, 26); a crisis still open runs to FullEnd().
std::vector<std::pair<std::int64_t, std::int64_t>> ChronicleView::DebtSpans() const {
    using K = ChronicleEventKind;
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;
    constexpr std::int64_t none = -1;  // no crisis is open
    std::int64_t open = none;
    for (const ChronicleEvent& e : history_.Events()) {
        const std::int64_t o = MonthOrdinal(e.Year, e.Month);
        if (e.Kind == K::DebtStarted) open = o;
        if ((e.Kind == K::DebtEnded || e.Kind == K::Dismissed) && open != none) {
            spans.emplace_back(open, o);
            open = none;
        }
    }
    if (open != none) spans.emplace_back(open, FullEnd());
    return spans;
}

QRect ChronicleView::ToggleRect(ChronicleSeries s) {
    // The 2 pixels taken from the height leave a gap between rows, where a click hits no toggle.
    return {L::Legend.left() + 6, L::ToggleTop + static_cast<int>(s) * L::ToggleHeight, L::Legend.width() - 12,
            L::ToggleHeight - 2};
}

std::optional<ChronicleSeries> ChronicleView::ToggleAt(QPoint p) {
    for (std::size_t i = 0; i < ChronicleSeriesCount; ++i) {
        const auto s = static_cast<ChronicleSeries>(i);
        if (ToggleRect(s).contains(p)) return s;
    }
    return std::nullopt;
}

void ChronicleView::ChooseNext(int step) {
    // Every mark of the whole game, in the order of time.
    std::vector<std::pair<std::int64_t, ChronicleLane>> keys;
    for (const ChronicleEvent& e : history_.Events()) keys.emplace_back(MonthOrdinal(e.Year, e.Month), LaneOf(e.Kind));
    // Sorts by month, then lane, the order of marks_ itself; events sharing both then collapse
    // into one key, just as they share one mark.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    if (keys.empty()) return;
    // Starts outside the list, so with no mark told a step of 1 reaches the first mark and a step
    // of -1 the last.
    std::ptrdiff_t at = step > 0 ? -1 : static_cast<std::ptrdiff_t>(keys.size());
    if (const auto told = ToldMark()) {
        const auto key = std::make_pair(marks_[*told].Ordinal, marks_[*told].Lane);
        at = std::lower_bound(keys.begin(), keys.end(), key) - keys.begin();
    }
    at = std::clamp<std::ptrdiff_t>(at + step, 0, static_cast<std::ptrdiff_t>(keys.size()) - 1);
    const auto target = keys[static_cast<std::size_t>(at)];
    if (target.first < start_ || target.first >= end_) {
        const std::int64_t width = end_ - start_;
        // Keeps the width and centres the target: 24 months around month 100 give 88 to 112, or
        // less centred near the game's ends.
        const std::int64_t from = std::clamp<std::int64_t>(target.first - width / 2, 0,
                                                           std::max<std::int64_t>(0, FullEnd() - width));
        SetSpan(from, from + width);
    }
    Hovered.reset();
    // Searched by key only now, because SetSpan may just have rebuilt the marks with other
    // indices.
    for (std::size_t i = 0; i < marks_.size(); ++i)
        if (marks_[i].Ordinal == target.first && marks_[i].Lane == target.second) Chosen = i;
}

}  // namespace tg::ui
