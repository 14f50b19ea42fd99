// The options file that comes with the game. Without it the game would start
// silent for good: the sound card flag and the number of tracks are set by
// this file alone.
#pragma once

#include "storage/game_options.h"

namespace tg {

// Track1.mid ... Track12.mid in assets/music.
inline constexpr int ShippedTrackCount = 12;

// Music and sound card on, all twelve tracks, button animation and the dynamic
// help on, autosave off (an autosave divides the score), the fastest auto-turn.
GameOptions ShippedGameOptions();

}  // namespace tg
