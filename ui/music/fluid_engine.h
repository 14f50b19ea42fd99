// A FluidSynth synthesizer with the General MIDI soundfont loaded and, for
// live playing, an audio output. Shared by the game's player and the offline
// renderer so that both sound the same.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fluidsynth.h>

#include "ui/music/sound_output_probe.h"

namespace tg {

// Debian's alternative that points at the best General MIDI soundfont installed.
inline constexpr const char* DefaultSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";

// FluidSynth's own default (0.2) leaves our soft arrangements far too quiet;
// at 0.5 the tracks peak between -15 and -7 dBFS and the splash tune, the
// loudest file, at about -5 dBFS, so nothing clips.
inline constexpr double MusicGain = 0.5;

struct SynthSetup {
    std::filesystem::path SoundFont = DefaultSoundFont;
    double Gain = MusicGain;
    // Offline rendering: the MIDI player advances with the rendered samples
    // instead of the wall clock, so a render is exact and as fast as the CPU.
    bool SampleTiming = false;
    // FluidSynth settings by name, applied after the game's own: the bench
    // compares the game's choices against FluidSynth's defaults with them.
    std::vector<std::pair<std::string, std::string>> Overrides;
};

// Where live sound goes. Debian's FluidSynth has no PipeWire driver and does
// not fall back by itself, so we try the drivers in turn.
struct OutputSetup {
    std::vector<std::string> Drivers = {"pulseaudio", "alsa"};
    // For the "file" driver (tests without a sound device): the WAV it writes.
    std::filesystem::path FileName;
    // Where to look, before FluidSynth is loaded, whether any of the drivers
    // can find an output at all.
    SoundPlaces Places = ThisMachine();
};

class FluidSynthEngine {
public:
    // Null, with `problem` set, when the soundfont is missing or the
    // synthesizer cannot start.
    static std::unique_ptr<FluidSynthEngine> Create(const SynthSetup& setup, std::string& problem);
    // The same synthesizer with the soundfont only checked, not loaded yet:
    // loading it takes most of the start's time and memory, wasted when no
    // sound output opens.
    static std::unique_ptr<FluidSynthEngine> CreateWithoutSounds(const SynthSetup& setup, std::string& problem);
    ~FluidSynthEngine();
    FluidSynthEngine(const FluidSynthEngine&) = delete;
    FluidSynthEngine& operator=(const FluidSynthEngine&) = delete;

    // Opens the first driver of the list that works. False, with `problem`
    // naming every driver tried and why it failed, when none does.
    bool OpenOutput(const OutputSetup& output, std::string& problem);

    // Loads the soundfont that CreateWithoutSounds checked. False, with
    // `problem` set, when it cannot be loaded.
    bool LoadSoundFont(std::string& problem);

    fluid_synth_t* Synth() const { return synth_; }
    double SampleRate() const;

private:
    FluidSynthEngine() = default;
    std::string soundFont_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_audio_driver_t* driver_ = nullptr;
};

// Keeps FluidSynth's messages off stderr: the game reports its own problems
// in one line each. Errors are remembered per thread for those reports.
void QuietFluidSynthLog();
// The last error FluidSynth reported on this thread since the previous call.
std::string TakeFluidSynthError();

}  // namespace tg
