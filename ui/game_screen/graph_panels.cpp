/*
 * Scales a series to its own peak: GraphDivisor's result for a panel goes into GraphY with that
 * same panel, and GraphLabelX places the label independently.
 */
#include "ui/game_screen/graph_panels.h"

#include <algorithm>

#include "sim/numeric.h"

namespace tg::ui {

std::int32_t GraphDivisor(const GraphPanel& panel, const HistorySeries& values) {
    std::int32_t largest = 0;
    for (std::int32_t v : values.Data)
        if (v > largest) largest = v;
    return panel.DividesByMax ? largest : Wrap32(std::int64_t{largest} + 1);
}

std::int32_t GraphY(const GraphPanel& panel, std::int32_t divisor, std::int32_t value) {
    if (divisor == 0) return panel.Base;
    // With base 160, divisor 100 and value 50: 4000 / 100 = 40, so row 120.
    const std::int32_t product = Wrap32(std::int64_t{GraphHeight} * value);
    const long double height = static_cast<long double>(product) / static_cast<long double>(divisor);
    return Wrap32(std::int64_t{panel.Base} - Round(height));
}

std::int32_t GraphLabelX(const GraphPanel& panel, std::int32_t width) {
    const std::int32_t natural = panel.X0 + GraphLabelOffset;
    // The text ends at least one column short of the border line.
    const std::int32_t lastFitting = panel.Right - width;
    // Right border 127 and width 30 give min(109, 97) = 97. The left limit wins last, so an
    // overwide text overruns on the right.
    return std::max(panel.Left + 1, std::min(natural, lastFitting));
}

}  // namespace tg::ui
