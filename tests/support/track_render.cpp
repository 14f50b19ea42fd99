/*
 * Renders a MIDI file through FluidSynth block by block, as fast as it can, and turns the samples
 * into durations and decibel levels. MeasureTrack creates the engine, hangs a player on its
 * synthesizer and pulls blocks until the player ends or the limit is reached. Each block goes into
 * a Tally, whose running sums become the returned levels once the loop is over. Failures before
 * the loop return null with a reason in `problem`.
 */
#include "tests/support/track_render.h"

#include "ui/music/fluid_library.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace tg {

namespace {

constexpr double AudibleLevel = 0.001;  // -60 dBFS

double Decibels(double level) { return level > 0 ? 20.0 * std::log10(level) : -200.0; }

struct PlayerDeleter {
    void operator()(fluid_player_t* player) const { Fluid().delete_fluid_player(player); }
};

struct Tally {
    double Peak = 0;
    double SumOfSquares = 0;
    long long Frames = 0;
    long long LastAudibleFrame = -1;
    double SumOfSquaresAudible = 0;  // up to and with LastAudibleFrame

    // Takes one block; both channels must be equally long. Frames grows only after the loop, so
    // Frames + i is a position in the whole render: index 10 of the second 1024-frame block is
    // frame 1034.
    void Add(const std::vector<float>& left, const std::vector<float>& right) {
        for (std::size_t i = 0; i < left.size(); ++i) {
            const double l = left[i], r = right[i];
            const double level = std::max(std::fabs(l), std::fabs(r));
            Peak = std::max(Peak, level);
            SumOfSquares += l * l + r * r;
            if (level > AudibleLevel) {
                LastAudibleFrame = Frames + static_cast<long long>(i);
                // A snapshot of the running sum: quiet passages between audible ones count, the
                // silence after the last audible frame does not.
                SumOfSquaresAudible = SumOfSquares;
            }
        }
        Frames += static_cast<long long>(left.size());
    }
};

}  // namespace

std::optional<TrackLevels> MeasureTrack(const std::filesystem::path& midi, const SynthSetup& setup,
                                        double limitSeconds, std::string& problem) {
    SynthSetup offline = setup;
    // Set on a copy, so the caller's setup stays as it was.
    offline.SampleTiming = true;
    const std::unique_ptr<FluidSynthEngine> engine = FluidSynthEngine::Create(offline, problem);
    if (engine == nullptr) return std::nullopt;
    const std::string name = midi.string();
    if (Fluid().fluid_is_midifile(name.c_str()) == 0) {
        problem = name + " is not a MIDI file";
        return std::nullopt;
    }
    // Declared after the engine and so destroyed before it: the player uses the engine's
    // synthesizer.
    const std::unique_ptr<fluid_player_t, PlayerDeleter> player(Fluid().new_fluid_player(engine->Synth()));
    if (player == nullptr || Fluid().fluid_player_add(player.get(), name.c_str()) != FLUID_OK ||
        Fluid().fluid_player_play(player.get()) != FLUID_OK) {
        problem = name + " could not be played";
        return std::nullopt;
    }
    const double rate = engine->SampleRate();
    // Checked only between blocks, so the render may run past it by less than one block: one
    // second at 44100 Hz stops after 44 blocks, at 45056 frames.
    const auto limitFrames = static_cast<long long>(limitSeconds * rate);
    constexpr int Block = 1024;
    std::vector<float> left(Block), right(Block);
    Tally tally;
    TrackLevels levels;
    // Marks the last event as not reached yet, and stays -1 if the loop stops before it.
    levels.LastEventSeconds = -1;
    while (Fluid().fluid_player_get_status(player.get()) == FLUID_PLAYER_PLAYING && tally.Frames < limitFrames) {
        Fluid().fluid_synth_write_float(engine->Synth(), Block, left.data(), 0, 1, right.data(), 0, 1);
        tally.Add(left, right);
        // The player runs inside the rendering call, on this thread: its
        // event lists may be read at any time.
        const int lastEvent = Fluid().fluid_player_get_total_ticks(player.get());
        // Taken once, at the first block end where the player has passed the last event, so the
        // time is exact only to a block. A total of zero ticks is not taken for an end.
        if (levels.LastEventSeconds < 0 && lastEvent > 0 && Fluid().fluid_player_get_current_tick(player.get()) >= lastEvent) {
            levels.LastEventSeconds = static_cast<double>(tally.Frames) / rate;
        }
    }
    // The loop also stops at the limit, so the status is asked again to tell the two apart.
    levels.Ended = Fluid().fluid_player_get_status(player.get()) != FLUID_PLAYER_PLAYING;
    levels.Seconds = static_cast<double>(tally.Frames) / rate;
    // The frame is an index, hence the + 1; a render with nothing audible holds -1 and gives 0
    // seconds.
    levels.AudibleSeconds = static_cast<double>(tally.LastAudibleFrame + 1) / rate;
    levels.PeakDb = Decibels(tally.Peak);
    // Each frame adds two samples, hence the 2.0. A steady 0.5 in both channels sums to 0.5 per
    // frame, averages 0.25 and gives a root of 0.5, about -6.02 dB.
    if (tally.Frames > 0) levels.RmsDb = Decibels(std::sqrt(tally.SumOfSquares / (2.0 * tally.Frames)));
    if (tally.LastAudibleFrame >= 0) {
        const double audibleFrames = static_cast<double>(tally.LastAudibleFrame + 1);
        levels.AudibleRmsDb = Decibels(std::sqrt(tally.SumOfSquaresAudible / (2.0 * audibleFrames)));
    }
    return levels;
}

}  // namespace tg
