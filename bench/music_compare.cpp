// Every shipped track rendered twice, with FluidSynth's default settings and
// with the game's cheaper ones, and compared: the level within 0.5 dB, each
// third-octave band of the whole track within 1 dB, and the spectrogram (one
// column a second) alike, 95 % of its cells within 1.5 dB. Bands and cells
// more than 40 dB below the loudest one are not heard under the rest and are
// left out.
//   music_compare [--before NAME=VALUE]... [--after NAME=VALUE]... [--soundfont FILE] [music folder]
// Without --before, "before" is FluidSynth's defaults for what the game
// changes; --after adds to the game's settings. Exit status 1 when a track differs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "bench/music_render.h"

namespace {

namespace fs = std::filesystem;
using tg::bench::Settings;

constexpr double LevelLimitDb = 0.5;
constexpr double BandLimitDb = 1.0;
constexpr double CellLimitDb = 1.5;
constexpr double HeardRangeDb = 40.0;

struct Difference {
    double Level = 0;
    double WorstBand = 0;
    double CellsAt95 = 0;
    bool Alike() const {
        return std::fabs(Level) <= LevelLimitDb && WorstBand <= BandLimitDb && CellsAt95 <= CellLimitDb;
    }
};

Difference Compare(const tg::bench::Sound& before, const tg::bench::Sound& after) {
    Difference d;
    d.Level = after.RmsDb - before.RmsDb;
    const double loudestBand = *std::max_element(before.BandDb.begin(), before.BandDb.end());
    for (std::size_t b = 0; b < before.BandDb.size(); ++b) {
        if (before.BandDb[b] < loudestBand - HeardRangeDb) continue;
        d.WorstBand = std::max(d.WorstBand, std::fabs(after.BandDb[b] - before.BandDb[b]));
    }
    double loudestCell = -200;
    for (const auto& column : before.SecondsDb) {
        for (double cell : column) loudestCell = std::max(loudestCell, cell);
    }
    std::vector<double> cells;
    const std::size_t columns = std::min(before.SecondsDb.size(), after.SecondsDb.size());
    for (std::size_t s = 0; s < columns; ++s) {
        for (std::size_t b = 0; b < before.SecondsDb[s].size(); ++b) {
            if (before.SecondsDb[s][b] < loudestCell - HeardRangeDb) continue;
            cells.push_back(std::fabs(after.SecondsDb[s][b] - before.SecondsDb[s][b]));
        }
    }
    if (!cells.empty()) {
        std::sort(cells.begin(), cells.end());
        d.CellsAt95 = cells[static_cast<std::size_t>(0.95 * static_cast<double>(cells.size() - 1))];
    }
    return d;
}

bool TakeSetting(const char* text, Settings& into) {
    const char* equals = std::strchr(text, '=');
    if (equals == nullptr) return false;
    into.emplace_back(std::string(text, equals), std::string(equals + 1));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Settings before, after;
    bool beforeGiven = false;
    tg::SynthSetup setup;
    fs::path folder = TG_SOURCE_DIR "/assets/music";
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--before") == 0 && hasValue && TakeSetting(argv[++i], before)) {
            beforeGiven = true;
        } else if (std::strcmp(argv[i], "--after") == 0 && hasValue && TakeSetting(argv[++i], after)) {
        } else if (std::strcmp(argv[i], "--soundfont") == 0 && hasValue) {
            setup.SoundFont = argv[++i];
        } else if (argv[i][0] != '-') {
            folder = argv[i];
        } else {
            std::fprintf(stderr, "usage: %s [--before NAME=VALUE]... [--after NAME=VALUE]... [--soundfont FILE] [folder]\n",
                         argv[0]);
            return 2;
        }
    }
    if (!beforeGiven) before = tg::bench::FluidSynthDefaults();
    std::set<fs::path> tracks;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".mid") tracks.insert(entry.path());
    }
    std::printf("%-12s %9s %9s %8s %10s %10s %7s\n", "track", "before", "after", "level", "worst band", "cells 95%",
                "voices");
    int different = 0;
    for (const fs::path& track : tracks) {
        tg::SynthSetup a = setup, b = setup;
        a.Overrides = before;
        b.Overrides = after;
        std::string problem;
        const auto one = tg::bench::RenderTrack(track, a, 400, problem);
        const auto two = one ? tg::bench::RenderTrack(track, b, 400, problem) : std::nullopt;
        if (!one || !two) {
            std::fprintf(stderr, "%s: %s\n", track.filename().c_str(), problem.c_str());
            return 1;
        }
        const Difference d = Compare(*one, *two);
        if (!d.Alike()) ++different;
        std::printf("%-12s %6.2f dB %6.2f dB %+5.2f dB %7.2f dB %7.2f dB %3d/%-3d %s\n", track.filename().c_str(),
                    one->RmsDb, two->RmsDb, d.Level, d.WorstBand, d.CellsAt95, one->PeakVoices, two->PeakVoices,
                    d.Alike() ? "alike" : "DIFFERENT");
    }
    std::printf("%d of %zu tracks differ (limits: level %.1f dB, band %.1f dB, 95%% of cells %.1f dB)\n", different,
                tracks.size(), LevelLimitDb, BandLimitDb, CellLimitDb);
    return different == 0 ? 0 : 1;
}
