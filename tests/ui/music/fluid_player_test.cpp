// The real player, with FluidSynth's "file" driver standing in for a sound
// card: it plays in real time into a WAV file, so no device is needed.
#include "ui/music/fluid_music_player.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/temp_folder.h"
#include "tests/ui/music/midi_samples.h"
#include "ui/music/fluid_library.h"

namespace tg {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const fs::path Music = fs::path(TG_ASSETS_DIR) / "music";

struct PlayerFixture : ::testing::Test {
    const test::TempFolder temp{"tg-music-"};
    const fs::path folder = temp.Path();
    std::vector<std::string> lines;
    MusicProblemLog log{[this](const std::string& line) { lines.push_back(line); }};
    SoundOutputFinding finding;

    FluidPlayerSetup PlayerSetup(const std::string& output = "out.wav") {
        FluidPlayerSetup setup;
        setup.Output.Drivers = {"file"};
        setup.Output.FileName = folder / output;
        setup.Problems = &log;
        setup.Finding = &finding;
        return setup;
    }

    // Polls as the GUI thread would until `done` holds.
    template <typename Done>
    static bool WaitFor(Done done, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    // The synthesizer is made on a thread of its own: a player that cannot
    // play says so once it has tried.
    static bool WaitUntilSilent(MusicPlayer& player) {
        return WaitFor([&] { return !player.IsPlaying(); }, 20s);
    }

    // Polls as the GUI thread would until the player reports the end.
    static bool WaitForCompletion(MusicPlayer& player, std::chrono::milliseconds limit) {
        return WaitFor([&] { return player.TakeCompletion(); }, limit);
    }
};

// Reads the 16-bit samples of the WAV the file driver wrote; the largest magnitude.
int PeakOfWav(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t data = bytes.find("data");
    if (data == std::string::npos) return -1;
    int peak = 0;
    for (std::size_t i = data + 8; i + 1 < bytes.size(); i += 2) {
        std::int16_t sample;
        std::memcpy(&sample, bytes.data() + i, 2);
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

// The file driver writes as it plays: the tune has sounded once the WAV so far holds it.
bool SoundsInto(const fs::path& wav) {
    return PlayerFixture::WaitFor([&] { return PeakOfWav(wav) > 1000; }, 20s);
}

// A track that cannot be played, three times over: one line about it, no
// sound, no completion, and no output opened for nothing. A damaged file is
// found out only once FluidSynth has tried it, on threads of its own; the
// player falls silent then, and whatever it found is known by that time.
TEST_F(PlayerFixture, ATrackThatCannotBePlayedIsReportedOnceAndStaysSilent) {
    struct Case {
        const char* What;
        std::optional<test::Bytes> Content;  // none: no file at all
        std::string Line;                    // a piece of the reported line
    };
    const Case cases[] = {
        {"missing", std::nullopt, "Track1.mid: no such file"},
        {"not MIDI", test::Bytes{'R', 'I', 'F', 'F', ',', ' ', 'n', 'o', ' ', 's', 'o', 'n', 'g', '\n'},
         "Track1.mid is not a MIDI file"},
        {"damaged MIDI",
         test::Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 5, 1, 0xE0, 'j', 'u', 'n', 'k', 0xFF, 0xFF, 0xFF, 0xFF},
         "could not be played"},
    };
    for (const Case& c : cases) {
        lines.clear();
        fs::remove(folder / "Track1.mid");
        if (c.Content) test::WriteBytes(folder / "Track1.mid", *c.Content);
        FluidMusicPlayer player(PlayerSetup(std::string("out-") + (c.Content ? "file" : "none") + ".wav"));
        for (int tick = 0; tick < 3; ++tick) {
            player.Open(folder / "Track1.mid");
            player.Play();
            EXPECT_TRUE(WaitUntilSilent(player)) << c.What;
            EXPECT_FALSE(player.TakeCompletion()) << c.What;
        }
        ASSERT_EQ(lines.size(), 1u) << c.What;
        EXPECT_NE(lines[0].find(c.Line), std::string::npos) << c.What << ": " << lines[0];
        EXPECT_EQ(lines[0].rfind("tikhograd: music: ", 0), 0u) << c.What << ": " << lines[0];
        if (!c.Content) {
            EXPECT_FALSE(fs::exists(folder / "out-none.wav")) << c.What;
        }
    }
}

// The main window opens Track2.mid whether or not there is a sound card;
// a game without one must not complain about music it never plays.
TEST_F(PlayerFixture, FileThatIsNeverPlayedIsNotReported) {
    FluidMusicPlayer player(PlayerSetup());
    player.Open(folder / "Track2.mid");
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(lines.empty());
}

// A named pipe or a folder in place of a track or of the soundfont: refused
// at once, never opened for FluidSynth to wait on.
TEST_F(PlayerFixture, OnlyRegularFilesArePlayed) {
    ASSERT_EQ(::mkfifo((folder / "Track1.mid").c_str(), 0600), 0);
    fs::create_directory(folder / "Track2.mid");
    for (const char* track : {"Track1.mid", "Track2.mid"}) {
        lines.clear();
        FluidMusicPlayer player(PlayerSetup());
        player.Open(folder / track);
        player.Play();
        EXPECT_FALSE(player.IsPlaying());
        ASSERT_EQ(lines.size(), 1u) << track;
        EXPECT_NE(lines[0].find(std::string(track) + ": not a regular file"), std::string::npos) << lines[0];
    }
    lines.clear();
    ASSERT_EQ(::mkfifo((folder / "pipe.sf2").c_str(), 0600), 0);
    FluidPlayerSetup setup = PlayerSetup();
    setup.Synth.SoundFont = folder / "pipe.sf2";
    FluidMusicPlayer player(setup);
    player.Open(Music / "logo.mid");
    player.Play();
    EXPECT_FALSE(player.IsPlaying());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("pipe.sf2 is not a regular file"), std::string::npos) << lines[0];
}

TEST_F(PlayerFixture, MissingSoundFontSilencesEveryPlayerWithOneLine) {
    FluidPlayerSetup setup = PlayerSetup();
    setup.Synth.SoundFont = folder / "none.sf2";
    FluidMusicPlayer splash(setup), main(setup);
    for (MusicPlayer* player : {static_cast<MusicPlayer*>(&splash), static_cast<MusicPlayer*>(&main)}) {
        player->Open(Music / "logo.mid");
        player->Play();
        player->Play();
        EXPECT_FALSE(player->IsPlaying());
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no General MIDI soundfont"), std::string::npos) << lines[0];
}

TEST_F(PlayerFixture, NoSoundOutputIsReportedOnce) {
    FluidPlayerSetup setup = PlayerSetup();
    setup.Output.Drivers = {"no-such-driver"};
    FluidMusicPlayer player(setup);
    for (int tick = 0; tick < 3; ++tick) {
        player.Open(Music / "Track1.mid");
        player.Play();
        EXPECT_TRUE(WaitUntilSilent(player));
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no sound output could be opened (no-such-driver"), std::string::npos) << lines[0];
}

// Stand-ins for two of FluidSynth's functions: the output's opening, which
// fails while `OutputFails`, and the soundfont's loading, both counted.
// The loading can be held back, to see the game go on meanwhile. They are
// called on the thread that makes the synthesizer.
struct FluidStandIns {
    static inline FluidLibrary Real;
    static inline std::atomic<int> DriverOpenings = 0;
    static inline std::atomic<int> SoundFontLoads = 0;
    static inline std::atomic<int> SoundFontsLoaded = 0;
    static inline std::atomic<bool> OutputFails = true;
    static inline std::atomic<bool> HoldLoading = false;

    FluidStandIns() {
        std::string problem;
        if (LoadFluidLibrary(problem) == nullptr) throw std::runtime_error(problem);
        Real = Fluid();
        DriverOpenings = 0;
        SoundFontLoads = 0;
        SoundFontsLoaded = 0;
        OutputFails = true;
        HoldLoading = false;
        ReplaceableFluid().new_fluid_audio_driver = [](fluid_settings_t* settings,
                                                       fluid_synth_t* synth) -> fluid_audio_driver_t* {
            ++DriverOpenings;
            return OutputFails ? nullptr : Real.new_fluid_audio_driver(settings, synth);
        };
        ReplaceableFluid().fluid_synth_sfload = [](fluid_synth_t* synth, const char* file, int reset) {
            ++SoundFontLoads;
            PlayerFixture::WaitFor([] { return !HoldLoading; }, 20s);
            const int id = Real.fluid_synth_sfload(synth, file, reset);
            ++SoundFontsLoaded;
            return id;
        };
    }
    ~FluidStandIns() { ReplaceableFluid() = Real; }
    FluidStandIns(const FluidStandIns&) = delete;
    FluidStandIns& operator=(const FluidStandIns&) = delete;
};

// The splash's player finds no output; the main window's player, sharing the
// finding, neither tries again nor says so again, and no soundfont is loaded.
TEST_F(PlayerFixture, NoOutputIsLookedForOnceForEveryPlayerAndNoSoundFontIsLoaded) {
    const FluidStandIns fluid;
    FluidMusicPlayer splash(PlayerSetup()), main(PlayerSetup());
    for (MusicPlayer* player : {static_cast<MusicPlayer*>(&splash), static_cast<MusicPlayer*>(&main)}) {
        for (int tick = 0; tick < 3; ++tick) {
            player->Open(Music / "Track1.mid");
            player->Play();
            EXPECT_TRUE(WaitUntilSilent(*player));
        }
    }
    EXPECT_EQ(FluidStandIns::DriverOpenings, 1);
    EXPECT_EQ(FluidStandIns::SoundFontLoads, 0);
    EXPECT_TRUE(finding.KnownMissing());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no sound output could be opened (file: failed)"), std::string::npos) << lines[0];
    EXPECT_FALSE(fs::exists(folder / "out.wav"));
}

// A machine with neither a sound server nor a card: no driver is even tried,
// both players know it from the first look, and it is told once.
TEST_F(PlayerFixture, AMachinePlainlyWithoutSoundTriesNoDriver) {
    const FluidStandIns fluid;
    FluidPlayerSetup setup = PlayerSetup();
    setup.Output.Drivers = {"pulseaudio", "alsa"};
    setup.Output.Places = SoundPlaces{};
    setup.Output.Places.Root = folder;  // an empty machine
    FluidMusicPlayer splash(setup), main(setup);
    for (MusicPlayer* player : {static_cast<MusicPlayer*>(&splash), static_cast<MusicPlayer*>(&main)}) {
        player->Open(Music / "Track1.mid");
        player->Play();
        EXPECT_FALSE(player->IsPlaying());
    }
    EXPECT_EQ(FluidStandIns::DriverOpenings, 0);
    EXPECT_TRUE(finding.KnownMissing());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no sound server runs and there is no sound card"), std::string::npos) << lines[0];
}

// Music turned on again in the options: the output is looked for once more,
// by whichever player plays next, and the soundfont loads once it opened.
TEST_F(PlayerFixture, MusicTurnedOnAgainLooksForTheOutputAgain) {
    const FluidStandIns fluid;
    FluidMusicPlayer splash(PlayerSetup()), main(PlayerSetup());
    splash.Open(Music / "logo.mid");
    splash.Play();
    EXPECT_TRUE(WaitUntilSilent(splash));
    FluidStandIns::OutputFails = false;  // a sound server has started since
    main.Open(Music / "Track1.mid");
    main.Play();
    EXPECT_FALSE(main.IsPlaying());  // nobody asked to look again yet
    EXPECT_EQ(FluidStandIns::DriverOpenings, 1);
    main.LookForSoundAgain();
    EXPECT_FALSE(finding.KnownMissing());
    main.Play();
    EXPECT_TRUE(main.IsPlaying());
    EXPECT_TRUE(WaitFor([] { return FluidStandIns::SoundFontsLoaded == 1; }, 20s));
    EXPECT_TRUE(main.IsPlaying());
    EXPECT_EQ(FluidStandIns::DriverOpenings, 2);
    EXPECT_EQ(FluidStandIns::SoundFontLoads, 1);
    EXPECT_EQ(lines.size(), 1u);  // only the first failure was told
    main.Stop();
}


// The synthesizer is made while the game goes on: Play returns with the
// soundfont still loading, the player counts as playing meanwhile (so the
// music timer starts nothing else), and the tune sounds once it is loaded.
// Asked to stop meanwhile, it stays silent.
TEST_F(PlayerFixture, MakesTheSynthesizerWhileTheGameGoesOn) {
    const FluidStandIns fluid;
    FluidStandIns::OutputFails = false;
    FluidStandIns::HoldLoading = true;
    std::atomic<int> handedOver = 0;
    FluidPlayerSetup setup = PlayerSetup();
    setup.HandedOver = [&] { ++handedOver; };
    {
        FluidMusicPlayer player(setup);
        player.Open(Music / "logo.mid");
        player.Play();
        EXPECT_EQ(FluidStandIns::SoundFontsLoaded, 0);
        EXPECT_TRUE(player.IsPlaying());
        player.Play();  // asked again meanwhile: nothing more is made
        FluidStandIns::HoldLoading = false;
        EXPECT_TRUE(WaitFor([] { return FluidStandIns::SoundFontsLoaded == 1; }, 20s));
        EXPECT_TRUE(player.IsPlaying());
        EXPECT_TRUE(SoundsInto(folder / "out.wav"));
        player.Stop();
    }
    EXPECT_EQ(FluidStandIns::SoundFontLoads, 1);
    EXPECT_GT(PeakOfWav(folder / "out.wav"), 1000);
    FluidStandIns::HoldLoading = true;
    handedOver = 0;
    setup.Output.FileName = folder / "stopped.wav";
    {
        FluidMusicPlayer player(setup);
        player.Open(Music / "logo.mid");
        player.Play();
        player.Stop();
        EXPECT_FALSE(player.IsPlaying());
        FluidStandIns::HoldLoading = false;
        // Made and handed over with nobody waiting for it: nothing starts.
        EXPECT_TRUE(WaitFor([&] { return handedOver == 1; }, 20s));
        EXPECT_EQ(FluidStandIns::SoundFontsLoaded, 2);
        EXPECT_FALSE(player.IsPlaying());
    }
    EXPECT_LT(PeakOfWav(folder / "stopped.wav"), 10);
    EXPECT_TRUE(lines.empty());
}

TEST_F(PlayerFixture, PlaysStopsAndGoesOn) {
    {
        FluidMusicPlayer player(PlayerSetup());
        player.Open(Music / "logo.mid");
        EXPECT_FALSE(player.IsPlaying());  // opened, not played
        player.Play();
        EXPECT_TRUE(player.IsPlaying());
        EXPECT_TRUE(SoundsInto(folder / "out.wav"));
        player.Stop();
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_FALSE(player.TakeCompletion());  // a stop is no end of the track
        player.Play();
        EXPECT_TRUE(player.IsPlaying());
        player.Open(Music / "Track1.mid");  // closes the tune
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_FALSE(player.TakeCompletion());
    }
    EXPECT_TRUE(lines.empty());
    EXPECT_GT(PeakOfWav(folder / "out.wav"), 1000);  // it really sounded
}

// The end as FluidSynth itself reports it, when the last voice has died away.
TEST_F(PlayerFixture, ReportsTheEndOfATrackOnce) {
    test::WriteBytes(folder / "short.mid", test::ShortTune());
    FluidPlayerSetup setup = PlayerSetup();
    setup.EndGrace = 60s;
    FluidMusicPlayer player(setup);
    player.Open(folder / "short.mid");
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(WaitForCompletion(player, 30s));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.TakeCompletion());
    player.Play();  // from the start again
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(WaitForCompletion(player, 30s));
    EXPECT_TRUE(lines.empty());
}

TEST_F(PlayerFixture, EndsATrackThatNeverFallsSilent) {
    test::WriteBytes(folder / "endless.mid", test::EndlessNote());
    FluidPlayerSetup setup = PlayerSetup();
    setup.EndGrace = 300ms;
    FluidMusicPlayer player(setup);
    player.Open(folder / "endless.mid");
    player.Play();
    EXPECT_TRUE(WaitForCompletion(player, 20s));
    EXPECT_FALSE(player.IsPlaying());
    player.Play();  // from the start again, so it ends again
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(WaitForCompletion(player, 20s));
    EXPECT_TRUE(lines.empty());  // a long ring is no fault of the file
}

}  // namespace
}  // namespace tg
