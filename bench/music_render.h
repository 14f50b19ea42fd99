// Renders a MIDI file offline through the game's synthesizer and describes
// the sound: its level and its spectrogram in third-octave bands, one column
// a second. bench/music_compare checks that cheaper synthesizer settings
// sound the same; bench/music_bench measures what they cost.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/music/fluid_engine.h"

namespace tg::bench {

using Settings = std::vector<std::pair<std::string, std::string>>;

// FluidSynth's own defaults for what the game sets to spare the CPU: the
// "before" of the comparisons.
Settings FluidSynthDefaults();

// The variants the benchmark times, by name: the game's settings, FluidSynth's
// defaults, and each of the game's changes on its own.
std::vector<std::pair<std::string, Settings>> Variants();

// The third-octave bands' middle frequencies, 31.5 Hz to 16 kHz.
const std::vector<double>& BandCentres();

struct Sound {
    double Seconds = 0;
    double AudibleSeconds = 0;  // until the last sample above -60 dBFS
    double RmsDb = -200;        // both channels while audible
    double PeakDb = -200;
    int PeakVoices = 0;         // most voices sounding at once (checked every 512 samples)
    std::vector<double> BandDb;                   // energy of each band over the whole render
    std::vector<std::vector<double>> SecondsDb;   // [second][band] energy
};

// Null, with `problem` set, when the synthesizer cannot start or the file
// cannot be played. Renders until the player ends (at most `limitSeconds`).
std::optional<Sound> RenderTrack(const std::filesystem::path& midi, const SynthSetup& setup, double limitSeconds,
                                 std::string& problem);

// A file being rendered, for timing: the synthesizer is made once, then the
// music is rendered piece by piece, as the audio thread does.
class Rendering {
public:
    // Null, with `problem` set, when the synthesizer cannot start or the file cannot be played.
    static std::unique_ptr<Rendering> Start(const std::filesystem::path& midi, const SynthSetup& setup,
                                            std::string& problem);
    ~Rendering();
    Rendering(const Rendering&) = delete;
    Rendering& operator=(const Rendering&) = delete;
    // The next `seconds` of the music (silence once it has ended).
    void Render(double seconds);

private:
    struct Parts;
    explicit Rendering(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace tg::bench
