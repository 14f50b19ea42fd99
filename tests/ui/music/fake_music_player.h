// A player that records what the game asks of it and plays whatever it is told.
#pragma once

#include <string>
#include <vector>

#include "ui/music/music_player.h"

namespace tg::test {

class FakeMusicPlayer final : public MusicPlayer {
public:
    std::vector<std::string> Calls;  // "open Track3.mid", "play", "stop", "look again"
    bool Playing = false;
    bool Finished = false;           // what TakeCompletion hands out next
    int CompletionAsks = 0;          // how often TakeCompletion was called

    void Open(const std::filesystem::path& file) override {
        Calls.push_back("open " + file.generic_string());
        Playing = false;
    }
    void Play() override {
        Calls.push_back("play");
        Playing = true;
    }
    void Stop() override {
        Calls.push_back("stop");
        Playing = false;
    }
    void LookForSoundAgain() override { Calls.push_back("look again"); }
    bool IsPlaying() override { return Playing; }
    bool TakeCompletion() override {
        ++CompletionAsks;
        const bool finished = Finished;
        Finished = false;
        return finished;
    }
};

}  // namespace tg::test
