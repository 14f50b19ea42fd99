#include "hall/luck/luck_figures.h"

namespace tg::hall {

std::optional<LuckFigures> MeasureLuck(const journal::Journal&, std::int32_t, std::string_view, int) {
    return std::nullopt;
}

}  // namespace tg::hall
