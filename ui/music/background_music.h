// The background music: random tracks one after another for as long as the
// options allow, and the splash tune. Plain code over a MusicPlayer, so that
// the windows only forward their timer ticks, notices and Apply to it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "sim/random.h"
#include "storage/game_options.h"
#include "ui/music/music_player.h"

namespace tg {

// "Track" + (index + 1) + ".mid": index 0 is Track1.mid.
std::string TrackFileName(std::int32_t index);

// The file the main window's player opens when the window is created.
inline constexpr const char* FirstOpenedTrack = "Track2.mid";
inline constexpr const char* SplashTune = "logo.mid";

// The main window's music. It lives as long as the window and follows the
// program's one option set, which is re-read from the file now and then.
class BackgroundMusic {
public:
    // Opens "Track2.mid" in `folder` (the game folder) without playing it, as
    // the main window's player does when the window is created.
    BackgroundMusic(MusicPlayer& player, RandomSource& random, const GameOptions& options,
                    std::filesystem::path folder);

    // The 1000 ms music timer: reseeds the generator, then starts a random
    // track if nothing plays and music is on and a sound card is present.
    void OnMusicTick();
    // The player's completion notice: the same, without the reseed.
    void OnTrackFinished();
    // The options dialog's Apply, after the options file is written: plays
    // the open file at once when music is on and a sound card is present,
    // looking for a sound output again if none was found before; stops it
    // otherwise.
    void ApplyMusicOption();

private:
    void StartTrackIfSilent();

    MusicPlayer& player_;
    RandomSource& random_;
    const GameOptions& options_;
    std::filesystem::path folder_;
};

// The splash window's player opens "logo.mid" when the window is created...
void OpenSplashTune(MusicPlayer& player, const std::filesystem::path& folder);
// ...and the splash's activation plays it, after reading the options, when a
// sound card is present, whether music is on or not. Nothing stops it.
void PlaySplashTune(MusicPlayer& player, const GameOptions& options);

}  // namespace tg
