// Plays a MIDI file offline through the game's synthesizer setup and measures
// what comes out: how long it sounds and how loud. For the tests of the
// shipped tracks; needs no sound device.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "ui/music/fluid_engine.h"

namespace tg {

struct TrackLevels {
    double Seconds = 0;          // until FluidSynth's player said it was done
    double LastEventSeconds = 0; // when the player passed the file's last event
    double AudibleSeconds = 0;   // until the last sample above -60 dBFS
    double PeakDb = -200;        // highest sample of either channel, dBFS
    double RmsDb = -200;         // both channels over the whole render, dBFS
    double AudibleRmsDb = -200;  // the same until the last audible sample: the music without the silence after it
    bool Ended = false;          // the player ended within the limit
};

// Null, with `problem` set, when the soundfont or the file cannot be used.
// Stops after `limitSeconds` of sound if the player has not ended by then.
std::optional<TrackLevels> MeasureTrack(const std::filesystem::path& midi, const SynthSetup& setup,
                                        double limitSeconds, std::string& problem);

}  // namespace tg
