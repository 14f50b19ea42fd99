#include <nlohmann/json.hpp>

#include "hall/pages/html.h"
#include "hall/pages/pages.h"

namespace tg::hall {

std::string TopJson(const std::vector<RankedEntry>& entries) {
    nlohmann::json out = nlohmann::json::array();
    for (const RankedEntry& ranked : entries) {
        const HallEntry& e = ranked.Entry;
        std::vector<std::int32_t> years;
        for (const std::int32_t year : e.StageYears) years.push_back(year);
        out.push_back({
            {"place", ranked.Place},
            {"id", e.Id},
            {"city", e.CityName},
            {"score", e.Score},
            {"stage", e.Stage},
            {"stage_years", years},
            {"nobel", e.NobelCount},
            {"olympic", e.OlympicCount},
            {"epidemics", e.EpidemicCount},
            {"attacks", e.TerrorCount},
            {"escapes", e.EscapeCount},
            {"crime_months", e.CrimeMonths},
            {"accepted_at", html::IsoTimeText(e.AcceptedAt)},
            {"address", "/game/" + std::to_string(e.Id)},
        });
        // null while the hall still measures it, or when it could not.
        out.back()["luck"] = e.Luck.Measured() ? nlohmann::json(e.Luck.Percentile) : nlohmann::json();
        out.back()["score_without_luck"] = e.Luck.Measured() ? nlohmann::json(e.Luck.MedianScore) : nlohmann::json();
    }
    // A name that is not UTF-8 cannot pass the name rule; were one stored,
    // it is answered with replacement characters rather than an exception.
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tg::hall
