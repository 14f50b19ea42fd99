#include "ui/music/background_music.h"

#include <utility>

namespace tg {

std::string TrackFileName(std::int32_t index) {
    return "Track" + std::to_string(static_cast<std::int64_t>(index) + 1) + ".mid";
}

BackgroundMusic::BackgroundMusic(MusicPlayer& player, RandomSource& random, const GameOptions& options,
                                 std::filesystem::path folder)
    : player_(player), random_(random), options_(options), folder_(std::move(folder)) {
    player_.Open(folder_ / FirstOpenedTrack);
}

void BackgroundMusic::OnMusicTick() {
    random_.Reseed();
    StartTrackIfSilent();
}

void BackgroundMusic::OnTrackFinished() { StartTrackIfSilent(); }

void BackgroundMusic::StartTrackIfSilent() {
    if (player_.IsPlaying() || options_.MusicOn == 0 || options_.SoundCard == 0) return;
    // Random(0) is 0 as well, so a count of 0 still names Track1.mid.
    const std::int32_t k = random_.Random(options_.MusicCount);
    player_.Open(folder_ / TrackFileName(k));
    player_.Play();
}

void BackgroundMusic::ApplyMusicOption() {
    // Apply starts the file that is open (the first time, "Track2.mid"); it
    // draws no track. The timer picks the next one when it ends.
    if (options_.MusicOn != 0 && options_.SoundCard != 0) {
        player_.LookForSoundAgain();
        player_.Play();
    } else {
        player_.Stop();
    }
}

void OpenSplashTune(MusicPlayer& player, const std::filesystem::path& folder) {
    player.Open(folder / SplashTune);
}

void PlaySplashTune(MusicPlayer& player, const GameOptions& options) {
    if (options.SoundCard != 0) player.Play();
}

}  // namespace tg
