/*
 * Holds the options file and the music in the assets folder against the code that writes, reads
 * and counts them. The options file is compared byte for byte with a freshly built one, then read
 * back and compared with settings spelled out by hand, so an error shared by writer and reader
 * still shows.
 */
#include "storage/shipped_options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "storage/options_file.h"
#include "ui/music/background_music.h"

namespace tg {
namespace {

namespace fs = std::filesystem;

const fs::path Assets(TG_ASSETS_DIR);

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shipped file is exactly what Apply would write; rebuild it with
// tg-shipped-options when the options change.
TEST(ShippedOptions, FileIsWhatApplyWrites) {
    EXPECT_EQ(ReadAll(Assets / "Option.txt"), BuildOptionsFile(ShippedGameOptions()));
}

TEST(ShippedOptions, ReadBackGivesTheShippedSettings) {
    GameOptions read;
    ASSERT_FALSE(ReadOptionsText(ReadAll(Assets / "Option.txt"), read));
    GameOptions expected;
    expected.SoundCard = 1;
    expected.MusicOn = 1;
    expected.GraphicsOn = 1;
    expected.DynamicHelpOn = 1;
    expected.MusicCount = 12;
    EXPECT_EQ(read, expected);
}

TEST(ShippedOptions, TrackCountIsTheNumberOfShippedTracks) {
    for (int k = 0; k < ShippedTrackCount; ++k) {
        EXPECT_TRUE(fs::is_regular_file(Assets / "music" / TrackFileName(k))) << TrackFileName(k);
    }
    // The index just past the count must have no file, so a next track added to the folder without
    // raising ShippedTrackCount fails here.
    EXPECT_FALSE(fs::exists(Assets / "music" / TrackFileName(ShippedTrackCount)));
    EXPECT_TRUE(fs::is_regular_file(Assets / "music" / FirstOpenedTrack));
    EXPECT_TRUE(fs::is_regular_file(Assets / "music" / SplashTune));
}

}  // namespace
}  // namespace tg
