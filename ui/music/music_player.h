// What the game needs of its MIDI player: the handful of operations the music
// timer, the splash and the options dialog use, and nothing more.
#pragma once

#include <filesystem>

namespace tg {

class MusicPlayer {
public:
    virtual ~MusicPlayer() = default;
    // Opens a MIDI file, closing (and silencing) the one open before. The new
    // file is not played yet.
    virtual void Open(const std::filesystem::path& file) = 0;
    // Plays the open file: goes on from where Stop left it, or from the start
    // when it has played to its end. Does nothing while it plays already.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // The options turned music on again: what was found missing before (a
    // sound output, the soundfont) is looked for afresh at the next Play.
    virtual void LookForSoundAgain() = 0;
    virtual bool IsPlaying() = 0;
    // True once after a track that was playing has come to its end by itself
    // (not through Stop or Open). Asked on the GUI thread, a few times a second.
    virtual bool TakeCompletion() = 0;
};

}  // namespace tg
