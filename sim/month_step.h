// One month of play, from the stage milestone to the next hint.
#pragma once

#include "sim/game_context.h"

namespace tg {

// The month step itself (the auto-turn timer calls it directly).
void MonthStep(GameContext& game);

// The "Ход >>" button and the N key: beeps instead when nobody is left or the
// debt time has run out.
void NextStep(GameContext& game);

// A city that has lost every inhabitant, or whose mayor was dismissed.
bool CanPlayMonth(const TSity& city);

// One tick of the minute timer.
void CountPlayMinute(TSity& city);

}  // namespace tg
