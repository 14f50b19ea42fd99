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
};

// In painting order.
inline constexpr std::array<GraphPanel, HistoryCount> GraphPanels = {{
    {HistPopulation, 10, 160, true},
    {HistUrban, 135, 160, false},
    {HistCrime, 260, 160, false},
    {HistPolice, 385, 160, false},
    {HistScience, 10, 588, false},
    {HistSport, 135, 588, false},
    {HistMedicine, 260, 588, false},
    {HistCulture, 385, 588, false},
    {HistCorruption, 10, 305, false},
    {HistFood, 10, 445, false},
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

// Screen column of month k (1 = oldest, 12 = newest).
inline std::int32_t GraphX(const GraphPanel& panel, int month) {
    return panel.X0 + GraphMonthStep * (month - 1);
}

}  // namespace tg::ui
