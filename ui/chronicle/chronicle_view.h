// What the chronicle window shows of a history and where it stands: the
// series shown, the span of the time axis, the event marks on their lanes
// and the one under the pointer or chosen. Geometry in the window's fixed
// 800×600 layout; the painter and the window read it, the tests too.
#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/calendar.h"
#include "storage/chronicle_history.h"

namespace tg::ui {

namespace chronicle_layout {
inline constexpr int Width = 800;
inline constexpr int Height = 600;
inline constexpr QRect Title{0, 0, 800, 56};
inline constexpr QRect ChartPanel{12, 58, 620, 420};
inline constexpr QRect Plot{96, 72, 524, 240};
inline constexpr int AxisTop = 316;    // the years' labels
inline constexpr int LaneTop = 340;    // the first lane of event marks
inline constexpr int LaneHeight = 26;
inline constexpr QRect Legend{640, 58, 148, 420};
inline constexpr int ToggleTop = 92;
inline constexpr int ToggleHeight = 24;
inline constexpr QRect MessagePanel{12, 484, 776, 66};
inline constexpr int ButtonTop = 558;
inline constexpr int ButtonHeight = 32;
// The part of the window saved as the chronicle's picture.
inline constexpr QRect Picture{0, 0, 800, 482};
}  // namespace chronicle_layout

// The lanes of event marks under the chart, top to bottom.
enum class ChronicleLane : std::uint8_t { Prizes, Disasters, Enterprises, Stages, Debts };
inline constexpr std::size_t ChronicleLaneCount = 5;
ChronicleLane LaneOf(ChronicleEventKind kind);
QString LaneName(ChronicleLane lane);

// The events of one month on one lane share one mark.
struct ChronicleMark {
    ChronicleLane Lane = ChronicleLane::Prizes;
    std::int64_t Ordinal = 0;  // months since January 1900
    std::vector<const ChronicleEvent*> Events;
    QPointF Centre;
};

class ChronicleView {
public:
    explicit ChronicleView(const ChronicleHistory& history);

    const ChronicleHistory& History() const { return history_; }

    bool Shown(ChronicleSeries s) const { return shown_[static_cast<std::size_t>(s)]; }
    void SetShown(ChronicleSeries s, bool on) { shown_[static_cast<std::size_t>(s)] = on; }
    void Toggle(ChronicleSeries s) { SetShown(s, !Shown(s)); }
    const std::array<bool, ChronicleSeriesCount>& ShownSeries() const { return shown_; }

    // The time axis: months [SpanStart, SpanEnd) since January 1900. The
    // whole game runs from 1900 to the month in play.
    std::int64_t SpanStart() const { return start_; }
    std::int64_t SpanEnd() const { return end_; }
    std::int64_t FullEnd() const;
    bool Zoomed() const { return start_ != 0 || end_ != FullEnd(); }
    int FirstYear() const { return static_cast<int>(YearOfOrdinal(start_)); }
    int LastYear() const { return static_cast<int>(YearOfOrdinal(end_ - 1)); }
    // Whole years from January of `from` to December of `to`, kept within the game.
    void ShowYears(int from, int to);
    void ShowWhole();
    // Halves (or doubles) the span round the month `centre`, in whole years.
    void ZoomIn(std::int64_t centre);
    void ZoomOut(std::int64_t centre);

    // Column of a month's middle, and the month under a column.
    double X(std::int64_t ordinal) const;
    std::int64_t OrdinalAt(double x) const;
    // The month of the history at a column of the plot (none outside it).
    std::optional<std::size_t> MonthAt(QPointF p) const;
    // Each series is scaled to its own smallest and largest value in the
    // span (0 always inside), as the game screen's graphs are.
    struct Scale {
        std::int32_t Low = 0, High = 1;
    };
    Scale ScaleOf(ChronicleSeries s) const;
    double Y(const Scale& scale, std::int32_t value) const;

    // The marks within the span, lane by lane, oldest first.
    const std::vector<ChronicleMark>& Marks() const { return marks_; }
    // The mark nearest to a point on the lanes, if it is close enough.
    std::optional<std::size_t> MarkAt(QPointF p) const;
    // The debt crises, as months [from, to) to shade.
    std::vector<std::pair<std::int64_t, std::int64_t>> DebtSpans() const;

    // The toggle of a series in the legend.
    static QRect ToggleRect(ChronicleSeries s);
    static std::optional<ChronicleSeries> ToggleAt(QPoint p);

    // The mark under the pointer, and the one clicked or reached by the keys
    // (which stays told when the pointer leaves).
    std::optional<std::size_t> Hovered;
    std::optional<std::size_t> Chosen;
    std::optional<std::size_t> CursorMonth;  // the month under the pointer on the plot
    std::optional<std::size_t> ToldMark() const { return Hovered ? Hovered : Chosen; }
    // Chooses the next (+1) or the previous (-1) event's mark, moving the
    // span to it when it lies outside.
    void ChooseNext(int step);

private:
    void SetSpan(std::int64_t start, std::int64_t end);
    void BuildMarks();

    const ChronicleHistory& history_;
    std::array<bool, ChronicleSeriesCount> shown_{};
    std::int64_t start_ = 0;
    std::int64_t end_ = 12;
    std::vector<ChronicleMark> marks_;
};

// "Март 1911"
QString MonthYearText(std::int32_t year, std::uint8_t month);

}  // namespace tg::ui
