// How much of a game's score was luck. The hall cannot tell a lucky game from
// one whose clock readings were chosen, so it plays the game's own inputs
// again under other fortunes and shows where the real score stands.
//
// A fortune is the game played from the journal's starting state (a new
// game) with the month step itself: month by month the inputs, autosave
// option, minutes and saves of the months as finally played (a load goes
// back to its save, and the months after the save no longer count), the
// generator reseeded from a fresh reading of the hall's own clock (0 to
// 86,399,999 ms, as the game reads the time of day) wherever the game
// reseeds: in the step, in the autosave and in a save between months. A
// save's key and padding are not drawn: they move the generator on from a
// reading by a number of draws, which makes only another reading of it.
// A fortune that lives on past the journal's months (the real game ended
// earlier, or its journal stops) plays the last month's inputs again; one
// that ends earlier (dismissed, died out) scores what the score's rules give
// the state it ended in, as the game would have scored it then.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "storage/journal_file.h"
#include "storage/outcome.h"

namespace tg::hall {

struct LuckFigures {
    int Percentile = 0;            // «удача»: 0..100, where the real score stands among the other fortunes
    std::int32_t MedianScore = 0;  // «оценка без удачи»: the other fortunes' median score
    int Fortunes = 0;              // how many were played
    std::int64_t MonthsPlayed = 0;  // month steps of all the fortunes together, for the cost
    bool operator==(const LuckFigures&) const = default;
};

// At most this many fortunes are played for one game.
inline constexpr int MaxFortunes = 10'000;

// Plays the journal's own inputs again under `fortunes` other fortunes (fresh seeds from a generator of
// the hall's own, seeded by `identity`, the game's GameDigest, so the figures are reproducible).
//
// Percentile: the share of fortunes that scored strictly below the real
// score, a fortune scoring the same counting half, in per cent, rounded half
// up: 100 when every fortune scored less, 0 when every one scored more.
// MedianScore: the middle one of the fortunes' scores; of an even number of
// them the mean of the two middle ones, rounded down.
//
// Fault::Damaged, the reason (English) in Text, when the journal has no
// start from a new game, no month, a load with no save before it or inputs
// no field can hold; Fault::BadArgument when `fortunes` is not 1..MaxFortunes.
Result<LuckFigures> MeasureLuck(const journal::Journal& journal, std::int32_t realScore, std::string_view identity,
                                int fortunes = 100);

}  // namespace tg::hall
