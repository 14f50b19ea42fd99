// How a game ends, in the words of a journal's end line. The game, its
// journal, the replay and the hall's check all ask this one rule of a state,
// and name the end with these words only.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "sim/city_state.h"

namespace tg::journal {

enum class GameEnd : std::uint8_t {
    Finished,   // played to its last month and scored
    DiedOut,    // no one is left in the city
    Dismissed,  // the centre dismissed the player for the city's debts
};

// "finished", "died out", "dismissed".
std::string_view EndText(GameEnd end);
// The end those words name; nothing for any other text.
std::optional<GameEnd> EndFromText(std::string_view text);

// How a game stands after a month step: Finished when the step finished it,
// DiedOut, Dismissed, or nothing while it goes on.
std::optional<GameEnd> EndOf(const TSity& city, bool finished);

}  // namespace tg::journal
