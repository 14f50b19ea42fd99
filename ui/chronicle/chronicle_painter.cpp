/*
 * Draws the chronicle at fixed positions from chronicle_layout, reading months, marks and debt
 * spans from a ChronicleView it never changes. The base layer comes first: the sky, the title,
 * then the chart from its panel up to the lanes. The overlay adds the told mark, the cursor, the
 * legend and the message, or the legend alone for a saved picture. The helpers share one painter
 * and may leave their own pen, brush and font set, so none can count on its state at entry; the
 * two layer functions save and restore it around their work.
 */
#include "ui/chronicle/chronicle_painter.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <cmath>

#include "look/fonts_and_colours.h"

namespace tg::ui {

namespace L = chronicle_layout;

namespace {

const QColor Gold(0xE6, 0xC0, 0x6A);
const QColor GoldRim(0xB8, 0x95, 0x3E);
const QColor Ink(0xE8, 0xE4, 0xD8);
const QColor DimInk(0x9A, 0xA3, 0xB8);
// The alpha of 0xF0 lets a little of the sky gradient show through the panels.
const QColor PanelFill(0x16, 0x1E, 0x33, 0xF0);
const QColor Grid(0x3A, 0x46, 0x66);

void PaintBackground(QPainter& p) {
    QLinearGradient sky(0, 0, 0, L::Height);
    sky.setColorAt(0, QColor(0x27, 0x33, 0x55));
    sky.setColorAt(1, QColor(0x0C, 0x11, 0x1F));
    p.fillRect(QRect(0, 0, L::Width, L::Height), sky);
}

// The half-pixel inset puts a one-pixel stroke on whole pixels inside r: a panel at 10 that is 100
// wide gets its rim from 10.5 to 109.5, which covers pixels 10 and 109 sharply. The fainter inner
// rim has no brush, since a second translucent fill would make the middle of the panel denser than
// its border.
void PaintPanel(QPainter& p, const QRect& r) {
    p.setPen(QPen(GoldRim, 1));
    p.setBrush(PanelFill);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.setPen(QPen(QColor(0xB8, 0x95, 0x3E, 0x50), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(r).adjusted(3.5, 3.5, -3.5, -3.5), 4, 4);
}

// Gives the first and last months of the whole history, not of the years in view, which the legend
// shows. The empty case must be dealt with first, as front() and back() need at least one month.
QString SpanText(const ChronicleHistory& h) {
    if (h.Months().empty()) return QStringLiteral("ни одного месяца ещё не сыграно");
    const ChronicleMonth& a = h.Months().front();
    const ChronicleMonth& b = h.Months().back();
    return MonthYearText(a.Year, a.Month).toLower() + QStringLiteral(" — ") + MonthYearText(b.Year, b.Month).toLower();
}

void PaintTitle(QPainter& p, const ChronicleView& v) {
    const QFont title = SansFont(20, true);
    p.setFont(title);
    const QRect titleRect(0, 2, L::Width, 34);
    // The shadow has to come before the gold text, or it would darken the letters it lies under.
    p.setPen(QColor(0, 0, 0, 0xA0));
    p.drawText(titleRect.translated(1, 2), Qt::AlignCenter, QStringLiteral("Летопись"));
    // With the rectangle's top at 2 and its bottom at 35 the gradient runs from row 8 to row 31,
    // nearer to the letters than the full height; beyond those rows the end colours go on.
    QLinearGradient gold(0, titleRect.top() + 6, 0, titleRect.bottom() - 4);
    gold.setColorAt(0, QColor(0xFF, 0xE7, 0xA0));
    gold.setColorAt(1, QColor(0xC8, 0x8A, 0x2A));
    // Text is drawn with the pen, so the gradient has to be the pen's brush; the painter's own
    // brush would have no effect on it.
    p.setPen(QPen(QBrush(gold), 1));
    p.drawText(titleRect, Qt::AlignCenter, QStringLiteral("Летопись"));
    p.setFont(SansFont(9));
    p.setPen(Ink);
    const QString city = QString::fromStdString(v.History().CityName());
    // A city without a name drops the colon too, leaving just the months.
    p.drawText(QRect(0, 36, L::Width, 18), Qt::AlignCenter,
               (city.isEmpty() ? QString() : city + QStringLiteral(": ")) + SpanText(v.History()));
}

// Picks the smallest step that keeps year labels at least 44 pixels apart. At 6 pixels a year a
// step of 5 gives 30 and is refused, 10 gives 60 and is taken; when even 50 years are too narrow
// the step is 100.
int YearStep(const ChronicleView& v) {
    const double perYear = 12.0 * L::Plot.width() / static_cast<double>(v.SpanEnd() - v.SpanStart());
    for (const int step : {1, 2, 5, 10, 20, 25, 50})
        if (perYear * step >= 44) return step;
    return 100;
}

void PaintAxis(QPainter& p, const ChronicleView& v) {
    p.setFont(SansFont(8));
    const int step = YearStep(v);
    // The year lines run on through the lanes, so that a mark can be read against the years as
    // well as a curve.
    const int bottom = L::LaneTop + static_cast<int>(ChronicleLaneCount) * L::LaneHeight;
    // Rounds the first year up to a multiple of the step, so the labels stay on round years while
    // the span moves: 1903 with a step of 5 gives 1907 / 5 * 5 = 1905.
    for (int year = (v.FirstYear() + step - 1) / step * step; year <= v.LastYear(); year += step) {
        const std::int64_t o = MonthOrdinal(year, 1);
        // A span may begin in the middle of a year, whose January then lies to the left of the
        // plot.
        if (o < v.SpanStart()) continue;
        // X() gives the middle of a month, so half a month's width is taken off to put the line at
        // the start of January.
        const double x = v.X(o) - 0.5 * L::Plot.width() / static_cast<double>(v.SpanEnd() - v.SpanStart());
        p.setPen(QPen(Grid, 1, Qt::DotLine));
        p.drawLine(QPointF(x, L::Plot.top()), QPointF(x, bottom));
        p.setPen(DimInk);
        p.drawText(QRectF(x - 30, L::AxisTop, 60, 16), Qt::AlignCenter, QString::number(year));
    }
    p.setPen(QPen(Grid, 1));
    for (int k = 0; k <= 4; ++k) {
        // The five lines leave the same 8 pixels free at the top as ChronicleView::Y() does, so
        // they stand at about quarters of each curve's own scale.
        const double y = L::Plot.top() + 8 + k * (L::Plot.height() - 8) / 4.0;
        p.drawLine(QPointF(L::Plot.left(), y), QPointF(L::Plot.right(), y));
    }
}

// Debt spans cover the whole game, so each is cut to the months in view here. Drawn under the grid
// and the curves, the translucent red leaves both readable.
void PaintDebts(QPainter& p, const ChronicleView& v) {
    for (const auto& [from, to] : v.DebtSpans()) {
        if (to <= v.SpanStart() || from >= v.SpanEnd()) continue;
        const double a = std::max<double>(L::Plot.left(), v.X(std::max(from, v.SpanStart())));
        const double b = std::min<double>(L::Plot.right(), v.X(std::min(to, v.SpanEnd() - 1)));
        // A crisis that begins and ends in one month has no width between its two month centres;
        // the minimum of one pixel keeps it visible.
        p.fillRect(QRectF(a, L::Plot.top(), std::max(1.0, b - a), L::Plot.height()), QColor(0xE0, 0x40, 0x40, 0x38));
    }
}

// The months that fall into one column of pixels are drawn as their first,
// lowest, highest and last values: the curve keeps its shape with a few
// segments a column, however many years are shown.
struct Column {
    // The whole pixel column the points share, the floor of their x.
    int At = 0;
    // Low and High are meant as seen on the screen: Low has the greatest y and High the smallest.
    // With a single month in the column all four points are the same.
    QPointF First, Low, High, Last;
};

// Puts the two extremes in order of x, so that the curve never runs backwards within a column.
// Repeated points are left in, and CurveLines drops them.
void FlushColumn(const Column& c, QVector<QPointF>& points) {
    points << c.First;
    if (c.Low.x() <= c.High.x()) points << c.Low << c.High;
    else points << c.High << c.Low;
    points << c.Last;
}

// Walks the months in view once, gathering them by pixel column, then joins the kept points with
// segments. It relies on the history being in order of time, since a column is closed as soon as a
// month falls into another one. Twelve months in one column give at most four points.
QVector<QLineF> CurveLines(const ChronicleView& v, ChronicleSeries s) {
    const ChronicleView::Scale scale = v.ScaleOf(s);
    QVector<QPointF> points;
    std::optional<Column> column;
    for (const ChronicleMonth& m : v.History().Months()) {
        const std::int64_t o = MonthOrdinal(m.Year, m.Month);
        if (o < v.SpanStart() || o >= v.SpanEnd()) continue;
        const QPointF pt(v.X(o), v.Y(scale, m.Value(s)));
        const int at = static_cast<int>(std::floor(pt.x()));
        if (column && column->At != at) FlushColumn(*column, points);
        if (!column || column->At != at) {
            // The first month of a column stands for all four values until others widen the range.
            column = Column{at, pt, pt, pt, pt};
            continue;
        }
        if (pt.y() > column->Low.y()) column->Low = pt;  // rows grow downwards
        if (pt.y() < column->High.y()) column->High = pt;
        column->Last = pt;
    }
    // The loop closes a column only when the next one begins, so the last is still open here.
    if (column) FlushColumn(*column, points);
    QVector<QLineF> lines;
    lines.reserve(points.size());
    // Equal neighbours would give segments of no length, as a column with one month does three
    // times over. A span with only one month on record therefore gets no line at all.
    for (qsizetype k = 1; k < points.size(); ++k)
        if (points[k] != points[k - 1]) lines << QLineF(points[k - 1], points[k]);
    return lines;
}

void PaintCurves(QPainter& p, const ChronicleView& v) {
    p.save();
    // One pixel of slack keeps the stroke of a curve running along the plot's edge. The clip must
    // be undone by the restore below, because the lanes painted next lie outside it.
    p.setClipRect(L::Plot.adjusted(-1, -1, 1, 1));
    for (std::size_t i = 0; i < ChronicleSeriesCount; ++i) {
        const auto s = static_cast<ChronicleSeries>(i);
        if (!v.Shown(s)) continue;
        // Separate segments with square ends stroke far faster than one long
        // polyline whose joins the stroker has to work out, or round ends.
        p.setPen(QPen(SeriesColour(s), 1.6, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        p.drawLines(CurveLines(v, s));
    }
    p.restore();
}

// The shape tells kinds apart where colours are alike: circles for prizes, diamonds for a stage or
// the end of a debt, squares for enterprises, triangles pointing down for money trouble. The pen
// and brush are left as the mark's own.
void PaintMarkShape(QPainter& p, ChronicleEventKind kind, QPointF c, double r) {
    using K = ChronicleEventKind;
    p.setBrush(MarkColour(kind));
    p.setPen(QPen(QColor(0x0C, 0x11, 0x1F), 1));
    switch (kind) {
        case K::Nobel: case K::Olympic: p.drawEllipse(c, r, r); return;
        case K::Stage: case K::DebtEnded:
            p.drawPolygon(QPolygonF({c + QPointF(0, -r - 1), c + QPointF(r + 1, 0), c + QPointF(0, r + 1),
                                     c + QPointF(-r - 1, 0)}));
            return;
        case K::Founded: case K::Bankrupt: p.drawRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r)); return;
        case K::DebtStarted: case K::DebtWarning: case K::Dismissed:
            p.drawPolygon(QPolygonF({c + QPointF(-r - 1, -r), c + QPointF(r + 1, -r), c + QPointF(0, r + 1)}));
            return;
        // The kinds not named above, the disasters, get a triangle pointing up; so would a new
        // kind until it is given a case.
        default:
            p.drawPolygon(QPolygonF({c + QPointF(-r - 1, r), c + QPointF(r + 1, r), c + QPointF(0, -r - 1)}));
            return;
    }
}

void PaintLanes(QPainter& p, const ChronicleView& v) {
    p.setFont(SansFont(8));
    for (std::size_t i = 0; i < ChronicleLaneCount; ++i) {
        const int top = L::LaneTop + static_cast<int>(i) * L::LaneHeight;
        p.setPen(QPen(Grid, 1));
        p.drawLine(QPointF(L::Plot.left(), top + 0.5), QPointF(L::Plot.right(), top + 0.5));
        p.setPen(DimInk);
        // The label's right edge comes out 4 pixels short of the plot, so right-aligned names
        // never touch the curves' area.
        p.drawText(QRect(L::ChartPanel.left() + 8, top, L::Plot.left() - L::ChartPanel.left() - 12, L::LaneHeight),
                   Qt::AlignVCenter | Qt::AlignRight, LaneName(static_cast<ChronicleLane>(i)));
    }
    // A mark that gathers several events takes the shape and colour of the last one. back() is
    // valid because BuildMarks gives a mark its first event as soon as it creates it.
    for (const ChronicleMark& m : v.Marks()) PaintMarkShape(p, m.Events.back()->Kind, m.Centre, 4);
}

void PaintToldMark(QPainter& p, const ChronicleView& v) {
    const auto told = v.ToldMark();
    if (!told) return;
    const ChronicleMark& m = v.Marks()[*told];
    p.setPen(QPen(Gold, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(m.Centre, 9, 9);
    // The stem stops at the top of the ring, 9 pixels above the centre, to leave the inside clear.
    p.drawLine(QPointF(m.Centre.x(), L::Plot.top()), QPointF(m.Centre.x(), m.Centre.y() - 9));
    // Painted again to bring it above close neighbours in its lane, since the base layer draws
    // later marks over earlier ones.
    PaintMarkShape(p, m.Events.back()->Kind, m.Centre, 4);
}

void PaintCursor(QPainter& p, const ChronicleView& v) {
    if (!v.CursorMonth) return;
    const ChronicleMonth& m = v.History().Months()[*v.CursorMonth];
    const double x = v.X(MonthOrdinal(m.Year, m.Month));
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 0x90), 1, Qt::DashLine));
    p.drawLine(QPointF(x, L::Plot.top()), QPointF(x, L::Plot.bottom()));
    p.setFont(SansFont(8, true));
    p.setPen(Gold);
    const QString date = MonthYearText(m.Year, m.Month);
    // Keeps the 100-pixel date label within the plot when the cursor is less than 50 pixels from
    // an edge; the line itself stays at x. The clamp needs a plot at least 100 pixels wide.
    const double left = std::clamp(x - 50, double(L::Plot.left()), double(L::Plot.right() - 100));
    p.drawText(QRectF(left, L::Plot.top() - 14, 100, 14), Qt::AlignCenter, date);
}

// The month whose values the legend gives: under the pointer, or the last shown.
const ChronicleMonth* LegendMonth(const ChronicleScene& scene) {
    const ChronicleView& v = scene.View;
    const auto& months = v.History().Months();
    // A saved picture ignores the pointer, so its values do not depend on where the mouse happened
    // to be.
    if (!scene.ForPicture && v.CursorMonth) return &months[*v.CursorMonth];
    // Going backwards, the first month before the span's end is the latest. It may lie before the
    // span's start when the span has no months on record; null means that no month comes before
    // the end.
    for (auto it = months.rbegin(); it != months.rend(); ++it)
        if (MonthOrdinal(it->Year, it->Month) < v.SpanEnd()) return &*it;
    return nullptr;
}

void PaintLegend(QPainter& p, const ChronicleScene& scene) {
    const ChronicleView& v = scene.View;
    PaintPanel(p, L::Legend);
    p.setFont(SansFont(10, true));
    p.setPen(Gold);
    p.drawText(QRect(L::Legend.left(), L::Legend.top() + 8, L::Legend.width(), 20), Qt::AlignCenter,
               QStringLiteral("Показатели"));
    const ChronicleMonth* month = LegendMonth(scene);
    for (std::size_t i = 0; i < ChronicleSeriesCount; ++i) {
        const auto s = static_cast<ChronicleSeries>(i);
        // The same rectangle that ToggleAt tests, so the row drawn is the row that answers a
        // click.
        const QRect r = ChronicleView::ToggleRect(s);
        const QRectF box(r.left() + 2.5, r.center().y() - 5.5, 11, 11);
        p.setPen(QPen(SeriesColour(s), 1.2));
        p.setBrush(v.Shown(s) ? QBrush(SeriesColour(s)) : QBrush(Qt::NoBrush));
        p.drawRect(box);
        p.setFont(SansFont(8.5));
        p.setPen(v.Shown(s) ? Ink : DimInk);
        p.drawText(r.adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QString::fromUtf8(ChronicleSeriesName(s).data(), static_cast<int>(ChronicleSeriesName(s).size())));
        // Without a month to read from, the legend still lists the names and toggles, only with no
        // values.
        if (month != nullptr) {
            p.setPen(v.Shown(s) ? SeriesColour(s) : DimInk);
            p.drawText(r.adjusted(0, 0, -2, 0), Qt::AlignVCenter | Qt::AlignRight, QString::number(month->Value(s)));
        }
        if (!scene.ForPicture && scene.FocusedToggle == s) {
            p.setPen(QPen(Gold, 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
    // Worked out from the number of series, so the block about the years moves down when a series
    // is added.
    const int top = L::ToggleTop + static_cast<int>(ChronicleSeriesCount) * L::ToggleHeight + 10;
    p.setFont(SansFont(10, true));
    p.setPen(Gold);
    p.drawText(QRect(L::Legend.left(), top, L::Legend.width(), 20), Qt::AlignCenter, QStringLiteral("Годы"));
    p.setFont(SansFont(11, true));
    p.setPen(Ink);
    p.drawText(QRect(L::Legend.left(), top + 22, L::Legend.width(), 20), Qt::AlignCenter,
               QStringLiteral("%1 — %2").arg(v.FirstYear()).arg(v.LastYear()));
    if (scene.ForPicture) return;
    p.setFont(SansFont(7.5));
    p.setPen(DimInk);
    p.drawText(QRect(L::Legend.left() + 8, top + 46, L::Legend.width() - 16, 64), Qt::TextWordWrap | Qt::AlignHCenter,
               QStringLiteral("Протяните мышью по графику, чтобы выбрать годы; колесо мыши, «+» и «−» "
                              "меняют их число."));
}

// The order is the stacking: the panel would cover anything drawn before it, the debts lie under
// the grid, and the curves and marks come out on top.
void PaintChart(QPainter& p, const ChronicleView& v) {
    PaintPanel(p, L::ChartPanel);
    PaintDebts(p, v);
    PaintAxis(p, v);
    PaintCurves(p, v);
    PaintLanes(p, v);
}

// What the pointer and the keys change, drawn over the chart.
void PaintChartOverlay(QPainter& p, const ChronicleScene& scene) {
    PaintToldMark(p, scene.View);
    if (scene.Dragging) {
        p.fillRect(*scene.Dragging, QColor(0xE6, 0xC0, 0x6A, 0x40));
        p.setPen(QPen(Gold, 1));
        p.drawRect(QRectF(*scene.Dragging).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    PaintCursor(p, scene.View);
    if (scene.ChartFocused) {
        p.setPen(QPen(Gold, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(L::ChartPanel).adjusted(6.5, 6.5, -6.5, -6.5));
    }
}

void PaintMessage(QPainter& p, const ChronicleScene& scene) {
    PaintPanel(p, L::MessagePanel);
    const QRect inner = L::MessagePanel.adjusted(12, 6, -12, -6);
    const ChronicleView& v = scene.View;
    if (const auto told = v.ToldMark()) {
        const ChronicleMark& m = v.Marks()[*told];
        p.setFont(SansFont(9, true));
        p.setPen(Gold);
        p.drawText(QRect(inner.left(), inner.top(), inner.width(), 16), Qt::AlignLeft | Qt::AlignVCenter,
                   MarkHeading(m));
        // Several long messages of one month get a smaller face rather than
        // running out of the panel.
        const QRect body = inner.adjusted(0, 17, 0, 0);
        const QString text = MarkText(m);
        constexpr int flags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
        // Measures with the very flags and width used for drawing, so the line breaks agree. If no
        // size fits, the loop ends with 6.0 set, and the clip below cuts what runs past the panel.
        for (const double points : {8.0, 7.5, 7.0, 6.5, 6.0}) {
            p.setFont(SansFont(points));
            if (p.boundingRect(body, flags, text).height() <= body.height()) break;
        }
        p.setPen(Ink);
        p.save();
        p.setClipRect(body);
        p.drawText(body, flags, text);
        p.restore();
        return;
    }
    p.setFont(SansFont(8.5));
    p.setPen(DimInk);
    p.drawText(inner, Qt::TextWordWrap | Qt::AlignCenter, scene.Note);
}

}  // namespace

QColor SeriesColour(ChronicleSeries series) {
    // Indexed by the series' own value, so the entries must follow the enum's order. An entry left
    // out at the end would be zero and come out black, since fromRgb ignores the alpha.
    static constexpr std::array<QRgb, ChronicleSeriesCount> colours = {
        0xFFFF6B6B, 0xFFFFA94D, 0xFFFFD43B, 0xFFE64980, 0xFF4DABF7, 0xFF9775FA,
        0xFF8CE99A, 0xFF3BC9DB, 0xFFA9E34B, 0xFFF1F3F5, 0xFFD8A657,
    };
    return QColor::fromRgb(colours[static_cast<std::size_t>(series)]);
}

QColor MarkColour(ChronicleEventKind kind) {
    // Follows the order of ChronicleEventKind in the same way. Two kinds share one amber, so
    // colour alone does not settle the kind.
    static constexpr std::array<QRgb, ChronicleEventKindCount> colours = {
        0xFFFFD43B,  // a Nobel prize: gold
        0xFFFFA94D,  // an Olympic gold: amber
        0xFF8CE99A,  // an epidemic: sickly green
        0xFFB197FC,  // an escape
        0xFFFF4D4D,  // an attack
        0xFF51CF66,  // an enterprise founded
        0xFF868E96,  // one gone bankrupt
        0xFF3BC9DB,  // a stage
        0xFFFF6B6B,  // a debt crisis
        0xFFFFA94D,  // half its time gone
        0xFF69DB7C,  // out of debt
        0xFFC92A2A,  // dismissed
        0xFF495057,  // nobody left
    };
    return QColor::fromRgb(colours[static_cast<std::size_t>(kind)]);
}

// The first event's date serves for all, because a mark holds events of a single month and lane.
// Each kind is named once, in order of first appearance: two Nobel prizes in one month give one
// name. The mark must have at least one event.
QString MarkHeading(const ChronicleMark& mark) {
    const ChronicleEvent& first = *mark.Events.front();
    QStringList kinds;
    for (const ChronicleEvent* e : mark.Events) {
        const std::string_view name = ChronicleEventKindName(e->Kind);
        const QString kind = QString::fromUtf8(name.data(), static_cast<int>(name.size()));
        if (!kinds.contains(kind)) kinds << kind;
    }
    return MonthYearText(first.Year, first.Month) + QStringLiteral(" — ") + kinds.join(QStringLiteral(", "));
}

QString MarkText(const ChronicleMark& mark) {
    QStringList texts;
    // Line breaks inside a text become spaces, leaving the wrapping to the width of the panel.
    for (const ChronicleEvent* e : mark.Events) texts << QString::fromStdString(e->Text).replace('\n', ' ');
    return texts.join(' ');
}

void PaintChronicleBase(QPainter& p, const ChronicleView& view) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    PaintBackground(p);
    PaintTitle(p, view);
    PaintChart(p, view);
    p.restore();
}

void PaintChronicleOverlay(QPainter& p, const ChronicleScene& scene) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Drawn before the legend and the message, whose panels therefore stay on top of it.
    if (!scene.ForPicture) PaintChartOverlay(p, scene);
    PaintLegend(p, scene);
    if (!scene.ForPicture) PaintMessage(p, scene);
    p.restore();
}

void PaintChronicleScene(QPainter& p, const ChronicleScene& scene) {
    PaintChronicleBase(p, scene.View);
    PaintChronicleOverlay(p, scene);
}

void PaintButtonPlate(QPainter& p, const TGameBut& b) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, as for the panels: a button at 10 that is 80 wide is stroked
    // from 10.5 to 89.5 and stays within its own bounds.
    const QRectF r(b.Left + 0.5, b.Top + 0.5, b.Width - 1, b.Height - 1);
    QLinearGradient fill(0, b.Top, 0, b.Top + b.Height);
    fill.setColorAt(0, QColor(0x2A, 0x36, 0x52));
    fill.setColorAt(1, QColor(0x17, 0x1F, 0x33));
    p.setPen(QPen(GoldRim, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, 5, 5);
    p.restore();
}

}  // namespace tg::ui
