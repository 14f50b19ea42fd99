// How much of a game's score was luck. The hall cannot tell a lucky game from
// one whose clock readings were chosen, so it plays the game's own inputs
// again under other fortunes and shows where the real score stands.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "storage/journal_file.h"

namespace tg::hall {

struct LuckFigures {
    int Percentile = 0;            // «удача»: 0..100, where the real score stands among the other fortunes
    std::int32_t MedianScore = 0;  // «оценка без удачи»: the other fortunes' median score
    int Fortunes = 0;              // how many were played
};

// Plays the journal's own inputs again under `fortunes` other fortunes (fresh seeds from a generator of
// the hall's own, seeded by `identity`, the game's GameDigest, so the figures are reproducible).
std::optional<LuckFigures> MeasureLuck(const journal::Journal& journal, std::int32_t realScore,
                                       std::string_view identity, int fortunes = 100);

}  // namespace tg::hall
