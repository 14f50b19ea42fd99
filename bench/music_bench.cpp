// What the synthesizer costs per second of music: the game's settings
// against FluidSynth's defaults, and each of the game's changes alone, for
// every shipped track (rendered offline as the audio thread would, the
// synthesizer made beforehand). The counter "core" is the share of one core
// the music takes.
#include <benchmark/benchmark.h>

#include <set>
#include <string>

#include "bench/music_render.h"

namespace {

namespace fs = std::filesystem;
// Rendered piece after piece from the start; the shortest track lasts 2:07,
// so the benchmark's few pieces are music, not the silence after it.
constexpr double PieceSeconds = 5;

void Render(benchmark::State& state, const fs::path& track, const tg::bench::Settings& overrides) {
    tg::SynthSetup setup;
    setup.Overrides = overrides;
    std::string problem;
    const std::unique_ptr<tg::bench::Rendering> rendering = tg::bench::Rendering::Start(track, setup, problem);
    if (rendering == nullptr) {
        state.SkipWithError(problem.c_str());
        return;
    }
    for (auto _ : state) rendering->Render(PieceSeconds);
    state.counters["core"] =
        benchmark::Counter(PieceSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
