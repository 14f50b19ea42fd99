// The game's MIDI player over FluidSynth. Each player has its own synthesizer
// and audio stream: the splash tune is still sounding when the first
// background track starts, and two files on one synthesizer would fight over
// its sixteen channels (and each new file resets the synthesizer).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "ui/music/fluid_engine.h"
#include "ui/music/music_player.h"
#include "ui/music/music_problems.h"
#include "ui/music/sound_output_finding.h"

namespace tg {

struct FluidPlayerSetup {
    SynthSetup Synth;
    OutputSetup Output;
    // FluidSynth reports the end of a file only when the last voice has died
    // away: seconds of near silence after the final chord, and never at all
    // for a note that is never released. So a track ends this long after its
    // last event, time enough for the final chord to ring out, and the next
    // one follows without a long pause.
    std::chrono::milliseconds EndGrace{2000};
    // Null: the program's one log on stderr.
    MusicProblemLog* Problems = nullptr;
    // Null: the program's one finding, shared with the other players.
    SoundOutputFinding* Finding = nullptr;
    // Called on the making thread once what it made, or why it could not,
    // has been handed over: the moment a test knows the making is done.
    std::function<void()> HandedOver;
};

class FluidMusicPlayer final : public MusicPlayer {
public:
    explicit FluidMusicPlayer(FluidPlayerSetup setup = {});
    ~FluidMusicPlayer() override;
    FluidMusicPlayer(const FluidMusicPlayer&) = delete;
    FluidMusicPlayer& operator=(const FluidMusicPlayer&) = delete;

    void Open(const std::filesystem::path& file) override;
    void Play() override;
    void Stop() override;
    void LookForSoundAgain() override;
    bool IsPlaying() override;
    bool TakeCompletion() override;

private:
    // What the thread that makes a synthesizer hands back.
    struct Made {
        std::unique_ptr<FluidSynthEngine> Engine;
        std::string Problem;
        bool OutputMissing = false;
    };
    static Made Make(const SynthSetup& synth, const OutputSetup& output);

    // All of these with mutex_ held.
    bool BeginMaking();
    void Install(Made made);
    void StartFile();
    bool EnsureFilePlayer();
    void CloseFilePlayer();
    void Update();
    void EndAfterLastEvent();
    void Report(const std::string& problem);
    SoundOutputFinding& OutputFinding();

    FluidPlayerSetup setup_;
    // The GUI thread's calls and the making thread's hand-over take turns.
    std::mutex mutex_;
    // The synthesizer and its output are made at the first Play, so a game
    // without a sound card never opens a sound device. A failure stands
    // until the options turn music on again: retrying every second would
    // only repeat it.
    std::unique_ptr<FluidSynthEngine> engine_;
    bool engineFailed_ = false;
    // Loading FluidSynth, opening the output and loading the soundfont take
    // some 40 ms: on a thread of their own, so that the menu is drawn and
    // answers meanwhile. Play asked for meanwhile starts once it is made.
    std::thread maker_;
    bool making_ = false;
    bool pending_ = false;
    // FluidSynth's player keeps a play list that cannot be emptied, so every
    // opened file gets a player of its own.
    fluid_player_t* filePlayer_ = nullptr;
    std::filesystem::path file_;
    std::string fileProblem_;  // why the open file cannot be played; empty when it can
    bool started_ = false;    // we asked it to play and it has not ended yet
    bool completed_ = false;  // ended by itself, not yet taken
    bool everLoaded_ = false;
    std::optional<std::chrono::steady_clock::time_point> pastLastEvent_;
};

}  // namespace tg
