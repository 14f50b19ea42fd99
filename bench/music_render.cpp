/*
 * Plays a MIDI file through FluidSynth without a sound device, either to measure the whole track
 * or to time its rendering. Both uses begin with the same helper, which makes the engine and a
 * running player; blocks of samples are then pulled from the synthesizer, and each pull moves the
 * music on. A measured track is collected in full and reduced to levels, third-octave bands and
 * one column of bands per second. A timed one overwrites the same two buffers and keeps its place
 * between calls. The end of the file builds the lists of setting overrides to compare.
 */
#include "bench/music_render.h"

#include "ui/music/fluid_library.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>

namespace tg::bench {

namespace {

constexpr int Block = 512;
constexpr double Audible = 0.001;        // -60 dBFS

// Bins of at most a third of the narrowest band's width (7.3 Hz, at
// 31.5 Hz), at any sample rate: 16384 samples, 0.37 s, at 44.1 and 48 kHz.
std::size_t FrameSizeFor(double rate) {
    // Doubling from 1024 keeps the size a power of two, which Fft needs.
    std::size_t size = 1024;
    while (static_cast<double>(size) < rate / 3.0) size *= 2;
    return size;
}

// Takes a power, not an amplitude, hence 10 and not 20. Zero gives -200 instead of minus infinity,
// so the difference of two silent bands is 0 and not NaN.
double Decibels(double power) { return power > 0 ? 10.0 * std::log10(power) : -200.0; }

struct PlayerDeleter {
    void operator()(fluid_player_t* player) const { Fluid().delete_fluid_player(player); }
};

// The player refers to the engine's synthesizer. Members are destroyed in reverse order, so Player
// must stay declared after Engine to be deleted first.
struct Playback {
    std::unique_ptr<FluidSynthEngine> Engine;
    std::unique_ptr<fluid_player_t, PlayerDeleter> Player;
};

std::optional<Playback> Start(const std::filesystem::path& midi, const SynthSetup& setup, std::string& problem) {
    SynthSetup offline = setup;
    // Blocks are pulled as fast as they can be computed, so the player has to keep time by samples
    // rendered, not by the clock.
    offline.SampleTiming = true;
    Playback render;
    render.Engine = FluidSynthEngine::Create(offline, problem);
    if (render.Engine == nullptr) return std::nullopt;
    render.Player.reset(Fluid().new_fluid_player(render.Engine->Synth()));
    const std::string name = midi.string();
    if (render.Player == nullptr || Fluid().fluid_player_add(render.Player.get(), name.c_str()) != FLUID_OK ||
        Fluid().fluid_player_play(render.Player.get()) != FLUID_OK) {
        problem = name + " could not be played";
        return std::nullopt;
    }
    return render;
}

// In-place radix-2 transform; the length must be a power of two. The result is not normalised:
// squared magnitudes grow with the length, which Describe divides out.
void Fft(std::vector<std::complex<double>>& x) {
    const std::size_t n = x.size();
    // Puts the samples in bit-reversed order, j being i with its bits mirrored: for n = 8, i = 1
    // gives j = 4 and i = 3 gives j = 6.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Each pair comes up twice, so it is swapped only when i is the smaller; a second swap
        // would undo the first.
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * w;
                x[i + k] = a + b;
                x[i + k + len / 2] = a - b;
            }
        }
    }
}

// The band of each frequency bin of a frame, or -1 outside every band.
std::vector<int> BandOfBin(double rate, std::size_t frameSize) {
    const std::vector<double>& centres = BandCentres();
    std::vector<int> bandOf(frameSize / 2, -1);
    // Bin 0, the constant offset, stays at -1.
    for (std::size_t k = 1; k < frameSize / 2; ++k) {
        const double f = static_cast<double>(k) * rate / static_cast<double>(frameSize);
        for (std::size_t b = 0; b < centres.size(); ++b) {
            // A band reaches a sixth of an octave either side of its centre: 31.5 Hz covers about
            // 28.1 to 35.4 Hz, bins 11 to 13 at 44.1 kHz. The centres are rounded, so neighbours
            // may overlap slightly (125 Hz starts at 111.4, 100 Hz ends at 112.2); the lower band
            // then wins.
            if (f >= centres[b] * std::pow(2.0, -1.0 / 6) && f < centres[b] * std::pow(2.0, 1.0 / 6)) {
                bandOf[k] = static_cast<int>(b);
                break;
            }
        }
    }
    return bandOf;
}

// Adds the power in each band of one channel's frame starting at `from`.
void AddFrame(const std::vector<float>& samples, std::size_t from, const std::vector<double>& window,
              const std::vector<int>& bandOf, std::vector<double>& bands) {
    const std::size_t size = window.size();
    std::vector<std::complex<double>> x(size);
    for (std::size_t i = 0; i < size; ++i) x[i] = samples[from + i] * window[i];
    Fft(x);
    for (std::size_t k = 1; k < size / 2; ++k) {
        if (bandOf[k] >= 0) bands[static_cast<std::size_t>(bandOf[k])] += std::norm(x[k]);
    }
}

// Both channels must have the same length. With nothing above the threshold, RmsDb keeps its
// initial value, there are no columns and every band reads -200 dB.
Sound Describe(const std::vector<float>& left, const std::vector<float>& right, double rate) {
    Sound sound;
    sound.Seconds = static_cast<double>(left.size()) / rate;
    std::size_t audible = 0;
    double peak = 0;
    for (std::size_t i = 0; i < left.size(); ++i) {
        const double level = std::max(std::fabs(left[i]), std::fabs(right[i]));
        peak = std::max(peak, level);
        // Ends up one past the last audible sample, so trailing silence is cut while pauses inside
        // the music still count.
        if (level > Audible) audible = i + 1;
    }
    double sum = 0;
    for (std::size_t i = 0; i < audible; ++i) sum += double(left[i]) * left[i] + double(right[i]) * right[i];
    sound.AudibleSeconds = static_cast<double>(audible) / rate;
    sound.PeakDb = 20.0 * std::log10(std::max(peak, 1e-10));
    if (audible > 0) sound.RmsDb = Decibels(sum / (2.0 * static_cast<double>(audible)));
    const std::size_t bandCount = BandCentres().size();
    std::vector<double> total(bandCount, 0.0);
    const auto columns = static_cast<std::size_t>(std::ceil(sound.AudibleSeconds));
    std::vector<std::vector<double>> perSecond(columns, std::vector<double>(bandCount, 0.0));
    const std::size_t frameSize = FrameSizeFor(rate);
    const std::vector<int> bandOf = BandOfBin(rate, frameSize);
    std::vector<double> window(frameSize);  // Hann
    for (std::size_t i = 0; i < frameSize; ++i) {
        window[i] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(frameSize));
    }
    // Frames overlap by half, where Hann windows add up to a constant, so samples away from the
    // ends weigh alike. Only whole frames are taken; a sound shorter than one frame leaves its
    // bands empty.
    for (std::size_t from = 0; from + frameSize <= audible; from += frameSize / 2) {
        // A frame belongs to the second its middle falls in: at 44.1 kHz the one from sample 40960
        // has its middle at 1.11 s and goes to column 1, though it starts at 0.93 s.
        const auto second = static_cast<std::size_t>(static_cast<double>(from + frameSize / 2) / rate);
        std::vector<double> bands(bandCount, 0.0);
        AddFrame(left, from, window, bandOf, bands);
        AddFrame(right, from, window, bandOf, bands);
        for (std::size_t b = 0; b < bandCount; ++b) {
            total[b] += bands[b];
            if (second < columns) perSecond[second][b] += bands[b];
        }
    }
    // Power per second of sound, whatever the sample rate and frame size.
    const double scale = 1.0 / (rate * static_cast<double>(frameSize));
    // The whole track is averaged over its audible length; the columns below are not divided, as
    // each stands for one second. A last, partial second therefore reads lower.
    for (double power : total) sound.BandDb.push_back(Decibels(power * scale / std::max(sound.AudibleSeconds, 1e-9)));
    for (const auto& column : perSecond) {
        std::vector<double> db;
        for (double power : column) db.push_back(Decibels(power * scale));
        sound.SecondsDb.push_back(db);
    }
    return sound;
}

}  // namespace

// The order here is the order of BandDb and of each column in SecondsDb.
const std::vector<double>& BandCentres() {
    static const std::vector<double> centres = {31.5, 40,   50,   63,   80,   100,  125,  160,  200,
                                                250,  315,  400,  500,  630,  800,  1000, 1250, 1600,
                                                2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000};
    return centres;
}

std::optional<Sound> RenderTrack(const std::filesystem::path& midi, const SynthSetup& setup, double limitSeconds,
                                 std::string& problem) {
    std::optional<Playback> render = Start(midi, setup, problem);
    if (!render) return std::nullopt;
    const double rate = render->Engine->SampleRate();
    const auto limit = static_cast<std::size_t>(limitSeconds * rate);
    std::vector<float> left, right;
    int peakVoices = 0;
    // The limit is checked between blocks, so the result may run past it by less than one block.
    // Reaching it is no error: what was rendered so far is described.
    while (Fluid().fluid_player_get_status(render->Player.get()) == FLUID_PLAYER_PLAYING && left.size() < limit) {
        const std::size_t at = left.size();
        left.resize(at + Block);
        right.resize(at + Block);
        Fluid().fluid_synth_write_float(render->Engine->Synth(), Block, left.data() + at, 0, 1, right.data() + at, 0, 1);
        // Sampled once after each block, so a peak within a block can be missed.
        peakVoices = std::max(peakVoices, Fluid().fluid_synth_get_active_voice_count(render->Engine->Synth()));
    }
    Sound sound = Describe(left, right, rate);
    sound.PeakVoices = peakVoices;
    return sound;
}

struct Rendering::Parts {
    Playback Playing;
    double Rate = 44100;
    std::vector<float> Left = std::vector<float>(Block), Right = std::vector<float>(Block);
};

Rendering::Rendering(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
// Defaulted here, where Parts is complete, because unique_ptr needs the full type to delete it.
Rendering::~Rendering() = default;

std::unique_ptr<Rendering> Rendering::Start(const std::filesystem::path& midi, const SynthSetup& setup,
                                            std::string& problem) {
    // Qualified, since a plain Start would find this member function instead of the helper.
    std::optional<Playback> render = bench::Start(midi, setup, problem);
    if (!render) return nullptr;
    auto parts = std::make_unique<Parts>();
    // Must be read before the move, which leaves render's Engine null.
    parts->Rate = render->Engine->SampleRate();
    parts->Playing = std::move(*render);
    return std::unique_ptr<Rendering>(new Rendering(std::move(parts)));
}

void Rendering::Render(double seconds) {
    // Rounded down to whole blocks: 5 s at 44.1 kHz is 430 blocks, or 4.99 s. Less than one block
    // renders nothing.
    const auto blocks = static_cast<long>(seconds * parts_->Rate / Block);
    for (long i = 0; i < blocks; ++i) {
        Fluid().fluid_synth_write_float(parts_->Playing.Engine->Synth(), Block, parts_->Left.data(), 0, 1,
                                        parts_->Right.data(), 0, 1);
    }
}

}  // namespace tg::bench

namespace tg::bench {

namespace {

// What the game sets to spare the CPU (fluid_engine.cpp), with FluidSynth's default.
struct Change {
    const char* Name;
    const char* Default;
};
const Change Changes[] = {
    {"synth.polyphony", "256"},
};

}  // namespace

Settings FluidSynthDefaults() {
    Settings settings;
    for (const Change& change : Changes) settings.emplace_back(change.Name, change.Default);
    return settings;
}

// An empty list leaves the game's settings as they are. Each "only" variant puts every other
// change back to its default; while Changes has a single entry, that list is empty too and equals
// "game".
std::vector<std::pair<std::string, Settings>> Variants() {
    std::vector<std::pair<std::string, Settings>> variants = {{"game", {}}, {"defaults", FluidSynthDefaults()}};
    for (const Change& change : Changes) {
        Settings others;
        for (const Change& other : Changes) {
            // Entries are told apart by address, so both loops must go by reference; copies would
            // never compare equal.
            if (&other != &change) others.emplace_back(other.Name, other.Default);
        }
        variants.emplace_back(std::string("only ") + change.Name, others);
    }
    // For comparison, what the effects cost; they stay, since some tracks use them audibly.
    variants.push_back({"game without chorus", {{"synth.chorus.active", "0"}}});
    variants.push_back({"game without reverb", {{"synth.reverb.active", "0"}}});
    variants.push_back({"game at 48 kHz", {{"synth.sample-rate", "48000"}}});
    return variants;
}

}  // namespace tg::bench
