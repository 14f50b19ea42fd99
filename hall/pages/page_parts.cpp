/*
 * Joins the years in StageYears, stopping at entry.Stage or the array's end, whichever comes
 * first; none gives a dash.
 */
#include "hall/pages/page_parts.h"

namespace tg::hall {

std::string StagesText(const HallEntry& entry) {
    std::string out;
    for (std::size_t i = 0; i < entry.StageYears.size() && i < entry.Stage; ++i) {
        if (!out.empty()) out += " · ";
        out += std::to_string(entry.StageYears[i]);
    }
    return out.empty() ? "—" : out;
}

}  // namespace tg::hall
