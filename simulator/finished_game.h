// Whole finished games made by the month step, for the hall's tests and
// load test: the record file and the journal a player would send.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "sim/game_context.h"
#include "sim/policy_inputs.h"

namespace tg::simtool {

struct FinishedGame {
    std::string CityName;
    std::int32_t Score = 0;
    std::string RecordFile;  // bytes as the game writes them
    std::string Journal;     // bytes as the game writes them
    // With the autosave on: the autosave of the game's last January (made in
    // the step that finished it) and the journal beside it.
    std::string AutoSave;
    std::string AutoSaveJournal;
};

// Plays a new game named `cityName` from January 1900 to its end with a
// policy under which the city lives to 2025, with the generator seeded by
// `seed`; nothing when that game does not finish (died out, dismissed).
// Safe to call from several threads at once; leaves no files behind.
// `autoSave` turns the autosave option on (a game of other draws).
std::optional<FinishedGame> PlayFinishedGame(const std::string& cityName, std::uint32_t seed,
                                             bool autoSave = false);

// The clock's reading for a month, chosen before its step from the game as it
// stands (the month's inputs typed) and the generator's state; the month's
// reseeds read it, then a second later each, as the clock moves on.
using ReadingChooser = std::function<std::uint32_t(const GameContext& before, std::uint64_t generatorState)>;

// A game of another policy (the texts typed into the seventeen fields before
// every month), the autosave off; nothing when it does not finish.
std::optional<FinishedGame> PlayFinishedGameWithPolicy(const std::string& cityName, std::uint32_t seed,
                                                       const std::array<std::string_view, SpinFieldCount>& policy);

// The same with the clock's readings chosen month by month: what a player
// who picks the readings he writes into his journal sends.
std::optional<FinishedGame> PlayFinishedGameWithReadings(const std::string& cityName,
                                                         const std::array<std::string_view, SpinFieldCount>& policy,
                                                         const ReadingChooser& choose);

// The journal the game made of a finished game's January autosave loaded
// again, before such a save was refused: the game's journal up to that
// autosave, the load, and February 2025 played (the game finished a second
// time). Needs the autosave (see above). For the tests that see it refused.
std::optional<std::string> PlayedOnPastItsEnd(const FinishedGame& game);

}  // namespace tg::simtool
