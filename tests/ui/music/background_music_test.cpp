/*
 * Checks when the game's music starts, which track it picks and when it keeps quiet, using a
 * player that records its calls and a scripted random source. Creating BackgroundMusic opens a
 * file; after that a timer tick reseeds and may draw a track, a completion notice may draw one
 * without reseeding, and ApplyMusicOption plays or stops what is already open. Most tests clear
 * the recorded calls after creation, so that only the calls of the step under test remain.
 */
#include "ui/music/background_music.h"

#include <gtest/gtest.h>

#include "storage/game_options.h"
#include "tests/support/recording_host.h"
#include "tests/ui/music/fake_music_player.h"

namespace tg {
namespace {

using Calls = std::vector<std::string>;

// All three arguments have the same type, so swapping them compiles: sound card first, then music,
// then the number of tracks.
GameOptions Options(std::uint8_t soundCard, std::uint8_t musicOn, std::uint8_t count) {
    GameOptions options;
    options.SoundCard = soundCard;
    options.MusicOn = musicOn;
    options.MusicCount = count;
    return options;
}

// GoogleTest builds a new fixture for each test, so recorded calls and changed options never carry
// over. By default there is a sound card, music is on and there are seven tracks.
struct MusicFixture : ::testing::Test {
    test::FakeMusicPlayer player;
    test::ScriptedRandom random;
    GameOptions options = Options(1, 1, 7);
};

TEST_F(MusicFixture, TrackNamesCountFromOne) {
    EXPECT_EQ(TrackFileName(0), "Track1.mid");
    EXPECT_EQ(TrackFileName(6), "Track7.mid");
    // The highest index for a count of 255, the most a std::uint8_t holds; the number in the name
    // must not wrap to 0.
    EXPECT_EQ(TrackFileName(254), "Track255.mid");
}

TEST_F(MusicFixture, CreationOpensTrack2WithoutPlaying) {
    BackgroundMusic music(player, random, options, "game");
    EXPECT_EQ(player.Calls, (Calls{"open game/Track2.mid"}));
    EXPECT_FALSE(player.Playing);
    EXPECT_EQ(random.Reseeds, 0);
    EXPECT_TRUE(random.Draws.empty());
}

TEST_F(MusicFixture, TickReseedsThenStartsTheDrawnTrack) {
    BackgroundMusic music(player, random, options, "game");
    player.Calls.clear();
    // Draws count from zero, so 4 gives Track5.mid.
    random.Script = {4};
    music.OnMusicTick();
    EXPECT_EQ(random.Reseeds, 1);
    ASSERT_EQ(random.Draws.size(), 1u);
    EXPECT_EQ(random.Draws[0].first, 7);  // drawn among MusicCount tracks
    EXPECT_EQ(player.Calls, (Calls{"open game/Track5.mid", "play"}));
}

TEST_F(MusicFixture, NothingNewWhileATrackPlays) {
    BackgroundMusic music(player, random, options, "");
    player.Calls.clear();
    // Set by hand, so that the player is busy without a recorded "play".
    player.Playing = true;
    for (int tick = 0; tick < 3; ++tick) music.OnMusicTick();
    music.OnTrackFinished();
    EXPECT_TRUE(player.Calls.empty());
    EXPECT_TRUE(random.Draws.empty());
    // Three ticks make three reseeds; the completion notice adds none.
    EXPECT_EQ(random.Reseeds, 3);  // the generator is reseeded every second all the same
}

// Whatever the generator holds, a count of 0 or 1 names the first track.
TEST_F(MusicFixture, CountsZeroAndOneBothGiveTrack1) {
    for (const std::uint8_t count : {0, 1}) {
        for (std::uint64_t seed = 0; seed < 50; ++seed) {
            // A real generator takes the place of the script, with 50 clock starts and seeds, to
            // show that the result does not hang on one lucky draw.
            Generator generator(SteppingClock(static_cast<std::uint32_t>(seed * 7919), 1000), seed);
            test::FakeMusicPlayer fresh;
            const GameOptions counted = Options(1, 1, count);
            BackgroundMusic music(fresh, generator, counted, "");
            music.OnMusicTick();
            // The calls are not cleared here, so the Track2.mid opened on creation comes first.
            ASSERT_EQ(fresh.Calls, (Calls{"open Track2.mid", "open Track1.mid", "play"}))
                << "count " << int(count) << ", seed " << seed;
        }
    }
}

struct SilentCase {
    std::uint8_t SoundCard, MusicOn;
};

class SilentOptions : public MusicFixture, public ::testing::WithParamInterface<SilentCase> {};

// Without music on and a sound card both, the timer only reseeds.
TEST_P(SilentOptions, TickOnlyReseeds) {
    options = Options(GetParam().SoundCard, GetParam().MusicOn, 7);
    BackgroundMusic music(player, random, options, "");
    player.Calls.clear();
    music.OnMusicTick();
    music.OnMusicTick();
    music.OnTrackFinished();
    EXPECT_TRUE(player.Calls.empty());
    EXPECT_TRUE(random.Draws.empty());
    EXPECT_EQ(random.Reseeds, 2);
}

// The pair 1, 1 is left out because it is the one that plays.
INSTANTIATE_TEST_SUITE_P(Music, SilentOptions,
                         ::testing::Values(SilentCase{0, 1}, SilentCase{1, 0}, SilentCase{0, 0}));

TEST_F(MusicFixture, CompletionNoticeStartsATrackWithoutReseeding) {
    BackgroundMusic music(player, random, options, "");
    player.Calls.clear();
    // The highest draw for seven tracks, giving Track7.mid.
    random.Script = {6};
    music.OnTrackFinished();
    EXPECT_EQ(random.Reseeds, 0);
    EXPECT_EQ(player.Calls, (Calls{"open Track7.mid", "play"}));
}

// The options are read at every tick: a re-read of the file takes effect at once.
TEST_F(MusicFixture, FollowsTheOptionsAsTheyChange) {
    // BackgroundMusic must keep referring to the fixture's options; with a copy taken at creation,
    // the change below would go unnoticed.
    options.MusicOn = 0;
    BackgroundMusic music(player, random, options, "");
    player.Calls.clear();
    music.OnMusicTick();
    EXPECT_TRUE(player.Calls.empty());
    options.MusicOn = 1;
    music.OnMusicTick();
    // No draw is scripted, so the test counts on getting 0, the first track.
    EXPECT_EQ(player.Calls, (Calls{"open Track1.mid", "play"}));
}

TEST_F(MusicFixture, ApplyPlaysTheOpenFileWithoutDrawing) {
    BackgroundMusic music(player, random, options, "");
    player.Calls.clear();
    music.ApplyMusicOption();
    // No "open" appears: the file opened on creation is played. Looking again has to come first,
    // because a player that found no sound output stays silent until asked to look for it anew.
    EXPECT_EQ(player.Calls, (Calls{"look again", "play"}));
    EXPECT_TRUE(random.Draws.empty());
    EXPECT_EQ(random.Reseeds, 0);
}

struct ApplyCase {
    std::uint8_t SoundCard, MusicOn;
    Calls Expected;
};

class ApplyOptions : public MusicFixture, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyOptions, PlaysOnlyWithMusicAndSoundCard) {
    options = Options(GetParam().SoundCard, GetParam().MusicOn, 7);
    BackgroundMusic music(player, random, options, "");
    player.Calls.clear();
    // With a track already playing, the silent cases must really stop it, and the 1, 1 case still
    // asks for "play": unlike a tick, applying the option does not hold back for a running track.
    player.Playing = true;
    music.ApplyMusicOption();
    EXPECT_EQ(player.Calls, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Music, ApplyOptions,
                         ::testing::Values(ApplyCase{1, 1, {"look again", "play"}}, ApplyCase{1, 0, {"stop"}},
                                           ApplyCase{0, 1, {"stop"}}, ApplyCase{0, 0, {"stop"}}));

TEST_F(MusicFixture, SplashTunePlaysWithASoundCardWhateverMusicSays) {
    for (const std::uint8_t musicOn : {0, 1}) {
        test::FakeMusicPlayer splash;
        OpenSplashTune(splash, "game");
        // A track count of 0 makes no difference, as the splash tune has a fixed name.
        PlaySplashTune(splash, Options(1, musicOn, 0));
        EXPECT_EQ(splash.Calls, (Calls{"open game/logo.mid", "play"})) << "music " << int(musicOn);
    }
}

TEST_F(MusicFixture, SplashStaysSilentWithoutASoundCard) {
    test::FakeMusicPlayer splash;
    OpenSplashTune(splash, "");
    PlaySplashTune(splash, Options(0, 1, 7));
    // The file is opened even so; only playing depends on the sound card.
    EXPECT_EQ(splash.Calls, (Calls{"open logo.mid"}));
}

}  // namespace
}  // namespace tg
