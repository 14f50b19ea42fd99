// The ten small graphs of the game screen: where each panel's curve stands
// and how a monthly value becomes a height. Plain integer and extended
// arithmetic, so the geometry is tested without painting.
#pragma once

#include <array>
#include <cstdint>

#include "sim/city_state.h"

namespace tg::ui {

struct GraphPanel {
    HistoryIndex Series;
    std::int32_t X0;    // left end of the curve
    std::int32_t Base;  // the line a value of 0 stands on
    // The population graph fills its panel: it divides by its largest value,
    // every other graph by one more than that.
    bool DividesByMax;
    // Columns of the panel's left and right borders in the picture; the
    // newest value's label stays between them.
    std::int32_t Left;
    std::int32_t Right;
};

// In painting order.
inline constexpr std::array<GraphPanel, HistoryCount> GraphPanels = {{
    {HistPopulation, 10, 160, true, 8, 127},
    {HistUrban, 135, 160, false, 130, 250},
    {HistCrime, 260, 160, false, 253, 375},
    {HistPolice, 385, 160, false, 378, 500},
    {HistScience, 10, 588, false, 8, 127},
    {HistSport, 135, 588, false, 130, 250},
    {HistMedicine, 260, 588, false, 253, 375},
    {HistCulture, 385, 588, false, 378, 500},
    {HistCorruption, 10, 305, false, 8, 127},
    {HistFood, 10, 445, false, 8, 127},
}};

// A value equal to the divisor stands this many pixels above the base line.
inline constexpr std::int32_t GraphHeight = 80;
// Months are this many pixels apart, so the twelve of them span 99 pixels.
inline constexpr std::int32_t GraphMonthStep = 9;
// The newest value's label starts where the curve ends.
inline constexpr std::int32_t GraphLabelOffset = 99;

// The largest of 0 and the twelve values (M + 1 for all but the population).
std::int32_t GraphDivisor(const GraphPanel& panel, const HistorySeries& values);

// Screen row of a value: base - Round(80 * value / divisor), the product in
// 32-bit integers and the quotient in extended precision. A divisor of 0
// (a population graph with no month above 0) puts every value, negative ones
// too, on the base line: there is nothing to scale the curve by.
std::int32_t GraphY(const GraphPanel& panel, std::int32_t divisor, std::int32_t value);

// Left column of the newest value's label, `width` pixels wide. It starts
// where the curve ends, as long as it fits before the panel's right border;
// a wider value (four digits and more) moves left just enough to stay inside
// its own panel, over the end of the curve rather than over the neighbour.
std::int32_t GraphLabelX(const GraphPanel& panel, std::int32_t width);

// Screen column of month k (1 = oldest, 12 = newest).
inline std::int32_t GraphX(const GraphPanel& panel, int month) {
    return panel.X0 + GraphMonthStep * (month - 1);
}

}  // namespace tg::ui
