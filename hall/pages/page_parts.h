// Pieces the hall's pages share.
#pragma once

#include <string>

#include "hall/entry.h"
#include "hall/pages/html.h"
#include "hall/pages/game_chronicle.h"

namespace tg::hall {

// The years of the stages the city reached, "1908 · 1931 · 1977", or "—".
std::string StagesText(const HallEntry& entry);

// The chronicle's picture, as markup made by the escaping builder.
html::Html ChronicleMarkup(const GameChronicle& history);

}  // namespace tg::hall
