#include "ui/music/fluid_engine.h"

#include "storage/file_read.h"
#include "ui/music/fluid_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

namespace tg {

namespace {

thread_local std::string lastError;

void RouteFluidSynthLog(int level, const char* message, void*) {
    if (message == nullptr) return;
    // A panic means the synthesizer is broken for good: worth a line of its own.
    if (level == FLUID_PANIC) std::fprintf(stderr, "tikhograd: music: fluidsynth: %s\n", message);
    if (level == FLUID_PANIC || level == FLUID_ERR) lastError = message;
}

// libasound prints a page of its own complaints straight to stderr when a
// machine has no sound card; FluidSynth's error already says what failed. We
// look the handler setter up at run time because libasound comes in through
// libfluidsynth, and this spares the game a build dependency of its own.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// libfluidsynth is loaded privately (fluid_library.h), so libasound is not
// among the program's global symbols: it is looked up by its own name, only
// if it is loaded already.
AlsaSetErrorHandler FindAlsaErrorSetter() {
    void* asound = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (asound == nullptr) return nullptr;
    auto* set = reinterpret_cast<AlsaSetErrorHandler>(dlsym(asound, "snd_lib_error_set_handler"));
    dlclose(asound);  // drops only the reference taken here
    return set;
}

class QuietAlsa {
public:
    QuietAlsa() : set_(FindAlsaErrorSetter()) {
        if (set_ != nullptr) set_(SilentAlsaError);
    }
    ~QuietAlsa() {
        if (set_ != nullptr) set_(nullptr);  // libasound's default handler again
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    AlsaSetErrorHandler set_;
};

std::string Because(const std::string& error) {
    return error.empty() ? std::string() : ": " + error;
}

// The game's choices for the synthesizer, then the setup's own overrides.
void ApplySettings(fluid_settings_t* settings, const SynthSetup& setup) {
    Fluid().fluid_settings_setnum(settings, "synth.gain", setup.Gain);
    // Locking the samples in memory fails for ordinary users and buys nothing here.
    Fluid().fluid_settings_setint(settings, "synth.lock-memory", 0);
    // Only the instruments a track uses are loaded, not the whole soundfont:
    // the game keeps two synthesizers (jingle and background music).
    Fluid().fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    // Background music needs no low latency. Most of what playing costs is
    // not the synthesis (about 1 % of a core) but waking up for each audio
    // period, in the game and in the sound server alike: periods of 4096
    // frames (93 ms) wake both ten times a second. Two of them make ALSA's
    // buffer 0.19 s, so music still stops at once to the ear.
    Fluid().fluid_settings_setint(settings, "audio.period-size", 4096);
    Fluid().fluid_settings_setint(settings, "audio.periods", 2);
    Fluid().fluid_settings_setint(settings, "audio.realtime-prio", 0);
    Fluid().fluid_settings_setint(settings, "synth.cpu-cores", 1);
    // The busiest moments of the tracks hold 60 to 70 voices, most of them
    // notes dying away, and the splash tune's last chord about a hundred:
    // with 64 at most every file renders alike to FluidSynth's 256
    // (bench/music_compare), and the cost of a pile-up stays bounded.
    Fluid().fluid_settings_setint(settings, "synth.polyphony", 64);
    if (setup.SampleTiming) Fluid().fluid_settings_setstr(settings, "player.timing-source", "sample");
    for (const auto& [name, value] : setup.Overrides) {
        switch (Fluid().fluid_settings_get_type(settings, name.c_str())) {
        case FLUID_INT_TYPE: Fluid().fluid_settings_setint(settings, name.c_str(), std::stoi(value)); break;
        case FLUID_NUM_TYPE: Fluid().fluid_settings_setnum(settings, name.c_str(), std::stod(value)); break;
        default: Fluid().fluid_settings_setstr(settings, name.c_str(), value.c_str()); break;
        }
    }
}

}  // namespace

void QuietFluidSynthLog() {
    std::string unavailable;
    if (LoadFluidLibrary(unavailable) == nullptr) return;
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
            Fluid().fluid_set_log_function(level, RouteFluidSynthLog, nullptr);
        }
    });
}

std::string TakeFluidSynthError() {
    std::string error;
    error.swap(lastError);
    return error;
}

std::unique_ptr<FluidSynthEngine> FluidSynthEngine::Create(const SynthSetup& setup, std::string& problem) {
    std::unique_ptr<FluidSynthEngine> engine = CreateWithoutSounds(setup, problem);
    if (engine != nullptr && !engine->LoadSoundFont(problem)) engine.reset();
    return engine;
}

std::unique_ptr<FluidSynthEngine> FluidSynthEngine::CreateWithoutSounds(const SynthSetup& setup,
                                                                        std::string& problem) {
    if (LoadFluidLibrary(problem) == nullptr) return nullptr;
    QuietFluidSynthLog();
    TakeFluidSynthError();
    const std::string soundFont = setup.SoundFont.string();
    // FluidSynth opens the file with a blocking fopen, which a named pipe
    // there would hold forever; only a regular file is handed to it.
    ReadableFile check;
    const Outcome opened = check.Open(setup.SoundFont);
    if (opened.Kind == Fault::NotRegular) {
        problem = "the soundfont " + soundFont + " is not a regular file; the game plays no music";
        return nullptr;
    }
    if (!opened || Fluid().fluid_is_soundfont(soundFont.c_str()) == 0) {
        problem = "no General MIDI soundfont at " + soundFont +
                  " (Debian package timgm6mb-soundfont); the game plays no music";
        return nullptr;
    }
    std::unique_ptr<FluidSynthEngine> engine(new FluidSynthEngine);
    engine->soundFont_ = soundFont;
    engine->settings_ = Fluid().new_fluid_settings();
    if (engine->settings_ == nullptr) {
        problem = "FluidSynth could not start" + Because(TakeFluidSynthError()) + "; the game plays no music";
        return nullptr;
    }
    ApplySettings(engine->settings_, setup);
    engine->synth_ = Fluid().new_fluid_synth(engine->settings_);
    if (engine->synth_ == nullptr) {
        problem = "FluidSynth could not start" + Because(TakeFluidSynthError()) + "; the game plays no music";
        return nullptr;
    }
    return engine;
}

bool FluidSynthEngine::LoadSoundFont(std::string& problem) {
    TakeFluidSynthError();
    if (Fluid().fluid_synth_sfload(synth_, soundFont_.c_str(), 1) != FLUID_FAILED) return true;
    problem = "the soundfont " + soundFont_ + " could not be loaded" + Because(TakeFluidSynthError()) +
              "; the game plays no music";
    return false;
}

bool FluidSynthEngine::OpenOutput(const OutputSetup& output, std::string& problem) {
    std::string tried;
    for (const std::string& name : output.Drivers) {
        if (!tried.empty()) tried += "; ";
        TakeFluidSynthError();
        if (Fluid().fluid_settings_setstr(settings_, "audio.driver", name.c_str()) != FLUID_OK) {
            tried += name + ": no such driver";
            continue;
        }
        if (name == "file") {
            Fluid().fluid_settings_setstr(settings_, "audio.file.name", output.FileName.string().c_str());
        }
        {
            const QuietAlsa quiet;
            driver_ = Fluid().new_fluid_audio_driver(settings_, synth_);
        }
        if (driver_ != nullptr) return true;
        const std::string error = TakeFluidSynthError();
        tried += name + (error.empty() ? ": failed" : ": " + error);
    }
    problem = "no sound output could be opened (" + (tried.empty() ? std::string("no driver to try") : tried) +
              "); the game plays no music";
    return false;
}

double FluidSynthEngine::SampleRate() const {
    double rate = 44100.0;
    Fluid().fluid_settings_getnum(settings_, "synth.sample-rate", &rate);
    return rate;
}

FluidSynthEngine::~FluidSynthEngine() {
    // The audio thread renders from the synthesizer: stop it first.
    if (driver_ != nullptr) Fluid().delete_fluid_audio_driver(driver_);
    if (synth_ != nullptr) Fluid().delete_fluid_synth(synth_);
    if (settings_ != nullptr) Fluid().delete_fluid_settings(settings_);
}

}  // namespace tg
