// One month of play, from the stage milestone to the next hint.
#pragma once

#include "sim/game_context.h"

namespace tg {

// The month step itself (the auto-turn timer calls it directly).
void MonthStep(GameContext& game);

// The "Ход >>" button and the N key: beeps instead when no month can be
// played (see CanPlayMonth).
void NextStep(GameContext& game);

// A city whose calendar has passed the last year: its game is over, and no
// month is played on it (a save made at its end included).
bool GameIsOver(const TSity& city);

// Not a city that has lost every inhabitant, whose mayor was dismissed, or
// whose game is over.
bool CanPlayMonth(const TSity& city);

// One tick of the minute timer.
void CountPlayMinute(TSity& city);

}  // namespace tg
