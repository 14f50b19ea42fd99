// What the synthesizer costs per second of music: the game's settings
// against FluidSynth's defaults, and each of the game's changes alone, for
// every shipped track (30 s of it, rendered offline as the audio thread
// would). The counter "core" is the share of one core the music takes.
#include <benchmark/benchmark.h>

#include <set>
#include <string>

#include "bench/music_render.h"

namespace {

namespace fs = std::filesystem;
constexpr double AudioSeconds = 30;

void Render(benchmark::State& state, const fs::path& track, const tg::bench::Settings& overrides) {
    tg::SynthSetup setup;
    setup.Overrides = overrides;
    for (auto _ : state) {
        std::string problem;
        if (!tg::bench::RenderSeconds(track, setup, AudioSeconds, problem)) {
            state.SkipWithError(problem.c_str());
            return;
        }
    }
    state.counters["core"] =
        benchmark::Counter(AudioSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
    std::set<fs::path> tracks;
    for (const auto& entry : fs::directory_iterator(TG_SOURCE_DIR "/assets/music")) {
        if (entry.path().extension() == ".mid") tracks.insert(entry.path());
    }
    for (const auto& [variant, overrides] : tg::bench::Variants()) {
        for (const fs::path& track : tracks) {
            benchmark::RegisterBenchmark((variant + "/" + track.stem().string()).c_str(), Render, track, overrides)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
