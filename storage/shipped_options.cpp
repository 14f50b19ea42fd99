/*
 * Builds the shipped options on top of a fresh GameOptions; a field not assigned here keeps its
 * initial value.
 */
#include "storage/shipped_options.h"

namespace tg {

GameOptions ShippedGameOptions() {
    GameOptions options;
    options.SoundCard = 1;
    options.MusicOn = 1;
    options.GraphicsOn = 1;
    options.AutoSaveOn = 0;
    options.MusicCount = ShippedTrackCount;
    options.AutoStepOn = 0;
    options.AutoStepSpeed = 0;
    options.DynamicHelpOn = 1;
    return options;
}

}  // namespace tg
