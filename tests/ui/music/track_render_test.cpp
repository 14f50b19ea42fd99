// Every shipped track, rendered offline through the game's own synthesizer
// setup (soundfont, gain): it must sound, stay clear of clipping, and last as
// long as the music's README says.
#include "tests/support/track_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "ui/music/fluid_music_player.h"
#include "ui/music/background_music.h"

namespace tg {
namespace {

namespace fs = std::filesystem;

const fs::path Music = fs::path(TG_ASSETS_DIR) / "music";

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "1:31" or "5.1 s"; negative when neither.
double ParseLength(const std::string& cell) {
    int minutes = 0, seconds = 0;
    char colon = 0;
    std::istringstream clock(cell);
    if (cell.find(':') != std::string::npos && (clock >> minutes >> colon >> seconds) && colon == ':') {
        return minutes * 60.0 + seconds;
    }
    double value = -1;
    std::string unit;
    std::istringstream plain(cell);
    if ((plain >> value >> unit) && unit == "s") return value;
    return -1;
}

// The table of the README: file name -> length in seconds (its last column).
std::map<std::string, double> ReadmeLengths() {
    std::map<std::string, double> lengths;
    std::ifstream readme(Music / "README.md");
    std::string line;
    while (std::getline(readme, line)) {
        if (line.rfind("| ", 0) != 0) continue;
        std::vector<std::string> cells;
        std::istringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(Trim(cell));
        if (cells.size() < 2 || !cells.front().ends_with(".mid")) continue;
        lengths[cells.front()] = ParseLength(cells.back());
    }
    return lengths;
}

std::vector<std::string> ShippedMidiFiles() {
    std::set<std::string> names;
    std::error_code error;  // a missing folder shows up as a failed README test, not a crash
    for (const auto& entry : fs::directory_iterator(Music, error)) {
        if (entry.path().extension() == ".mid") names.insert(entry.path().filename().string());
    }
    return {names.begin(), names.end()};
}

TEST(ShippedMusic, ReadmeGivesTheLengthOfEveryFile) {
    const std::map<std::string, double> lengths = ReadmeLengths();
    std::vector<std::string> listed;
    for (const auto& [name, seconds] : lengths) {
        listed.push_back(name);
        EXPECT_GT(seconds, 0) << name;
    }
    EXPECT_EQ(listed, ShippedMidiFiles());
}

class ShippedTrack : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedTrack, SoundsClearlyForItsIntendedLength) {
    const std::string name = GetParam();
    const double intended = ReadmeLengths()[name];
    ASSERT_GT(intended, 0) << name << " has no length in the README";
    std::string problem;
    const std::optional<TrackLevels> levels = MeasureTrack(Music / name, SynthSetup{}, intended + 60, problem);
    ASSERT_TRUE(levels) << problem;
    std::printf("%-10s last event %6.2f s, audible %6.2f s (README %5.1f s), done %6.2f s, "
                "peak %6.2f dBFS, RMS %6.2f dBFS (%6.2f while audible)\n", name.c_str(), levels->LastEventSeconds,
                levels->AudibleSeconds, intended, levels->Seconds, levels->PeakDb, levels->RmsDb, levels->AudibleRmsDb);
    EXPECT_TRUE(levels->Ended);
    EXPECT_NEAR(levels->LastEventSeconds, intended, 1.0);  // the README rounds to the second
    EXPECT_NEAR(levels->AudibleSeconds, intended, 2.0);
    // The game ends a track this long after its last event: nothing audible is cut.
    const double grace = std::chrono::duration<double>(FluidPlayerSetup{}.EndGrace).count();
    EXPECT_LE(levels->AudibleSeconds, levels->LastEventSeconds + grace);
    EXPECT_GT(levels->PeakDb, -30.0);
    EXPECT_LT(levels->PeakDb, -1.0);  // headroom: no clipping at the game's gain
    // Loud enough while it plays; the synthesizer's silent wait for the last
    // voices to die is not the music.
    EXPECT_GT(levels->AudibleRmsDb, -40.0);
    EXPECT_GE(levels->AudibleRmsDb, levels->RmsDb);
}

INSTANTIATE_TEST_SUITE_P(Music, ShippedTrack, ::testing::ValuesIn(ShippedMidiFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return fs::path(info.param).stem().string();
                         });

// Debian's two General MIDI soundfonts: the small one every install has, and
// the larger one a player may add (it then becomes the default).
const fs::path TimGM6mb = "/usr/share/sounds/sf2/TimGM6mb.sf2";
const fs::path FluidR3 = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

TrackLevels Measure(const std::string& name, const fs::path& soundFont) {
    SynthSetup setup;
    setup.SoundFont = soundFont;
    std::string problem;
    const std::optional<TrackLevels> levels = MeasureTrack(Music / name, setup, 300, problem);
    EXPECT_TRUE(levels) << name << ": " << problem;
    return levels.value_or(TrackLevels{});
}

// One track must not make the player reach for the volume: at the game's
// gain every track's RMS is within a dB of the others' (the middle of their
// range), and the splash tune is no louder than the quietest track.
TEST(ShippedMusic, TracksAreEvenlyLoudAndTheSplashTuneIsNoLouder) {
    ASSERT_TRUE(fs::is_regular_file(TimGM6mb)) << "timgm6mb-soundfont is not installed";
    double quietest = 0, loudest = -200;
    double splash = 0;
    for (const std::string& name : ShippedMidiFiles()) {
        const TrackLevels levels = Measure(name, TimGM6mb);
        std::printf("%-11s RMS %6.2f dBFS, peak %6.2f dBFS (TimGM6mb)\n", name.c_str(), levels.RmsDb, levels.PeakDb);
        if (name == SplashTune) {
            splash = levels.RmsDb;
            continue;
        }
        quietest = std::min(quietest, levels.RmsDb);
        loudest = std::max(loudest, levels.RmsDb);
    }
    EXPECT_LE(loudest - quietest, 2.0) << "tracks from " << quietest << " to " << loudest << " dBFS";
    EXPECT_LE(splash, quietest);
}

TEST(ShippedMusic, NoTrackClipsWithTheLargerSoundFont) {
    if (!fs::is_regular_file(FluidR3)) GTEST_SKIP() << "fluid-soundfont-gm is not installed";
    for (const std::string& name : ShippedMidiFiles()) {
        const TrackLevels levels = Measure(name, FluidR3);
        EXPECT_LT(levels.PeakDb, -1.0) << name;
        EXPECT_GT(levels.RmsDb, -45.0) << name;
    }
}

TEST(ShippedMusic, MissingSoundFontIsAProblemNotACrash) {
    SynthSetup setup;
    setup.SoundFont = "/nonexistent/none.sf2";
    std::string problem;
    EXPECT_FALSE(MeasureTrack(Music / "logo.mid", setup, 10, problem));
    EXPECT_NE(problem.find("no General MIDI soundfont"), std::string::npos) << problem;
}

}  // namespace
}  // namespace tg
