/*
 * Turns a game's end into its journal words and back through one shared table, so both directions
 * agree, and tells from a city's state whether its game has ended.
 */
#include "storage/game_end.h"

#include <array>
#include <utility>

namespace tg::journal {

namespace {

constexpr std::array<std::pair<GameEnd, std::string_view>, 3> Words = {{
    {GameEnd::Finished, "finished"},
    {GameEnd::DiedOut, "died out"},
    {GameEnd::Dismissed, "dismissed"},
}};

}  // namespace

std::string_view EndText(GameEnd end) {
    for (const auto& [which, words] : Words)
        if (which == end) return words;
    return {};
}

std::optional<GameEnd> EndFromText(std::string_view text) {
    for (const auto& [which, words] : Words)
        if (words == text) return which;
    return std::nullopt;
}

std::optional<GameEnd> EndOf(const TSity& city, bool finished) {
    // The order settles overlaps: a finished game whose Population is 0 is Finished, not DiedOut.
    if (finished) return GameEnd::Finished;
    if (city.Population <= 0) return GameEnd::DiedOut;
    if (city.DebtTimer == 1) return GameEnd::Dismissed;
    return std::nullopt;
}

}  // namespace tg::journal
