#include "ui/music/fluid_music_player.h"

#include "storage/file_read.h"
#include "ui/music/fluid_library.h"

#include <malloc.h>

#include <string_view>

#include <system_error>
#include <utility>

namespace tg {

namespace {

// A Standard MIDI File starts with its header chunk. Checked by hand so that
// opening a track needs nothing of FluidSynth, which loads at the first play.
// Only a regular file is looked at: a named pipe would wait for a writer
// forever, here and again in FluidSynth. Returns the problem, or nothing.
std::string MidiFileProblem(const std::filesystem::path& file) {
    const std::string name = file.string();
    const FileBytes head = ReadFileHead(file, 4);
    const Outcome& p = head.Outcome;
    if (p.Kind == Fault::Missing) return "cannot open " + name + ": no such file; that track stays silent";
    if (!p) {
        const std::string why = p.Kind == Fault::NotRegular ? std::string("not a regular file")
                                                                            : p.Error.message();
        return "cannot open " + name + ": " + why + "; that track stays silent";
    }
    if (head.Bytes != "MThd") return name + " is not a MIDI file; that track stays silent";
    return {};
}

// The soundfont as a file, checked before any thread is started for it:
// missing, or something FluidSynth's blocking fopen would wait on forever.
std::string SoundFontFileProblem(const std::filesystem::path& soundFont) {
    ReadableFile check;
    const Outcome opened = check.Open(soundFont);
    if (opened.Kind == Fault::NotRegular) {
        return "the soundfont " + soundFont.string() + " is not a regular file; the game plays no music";
    }
    if (!opened) {
        return "no General MIDI soundfont at " + soundFont.string() +
               " (Debian package timgm6mb-soundfont); the game plays no music";
    }
    return {};
}

}  // namespace

FluidMusicPlayer::FluidMusicPlayer(FluidPlayerSetup setup) : setup_(std::move(setup)) {}

FluidMusicPlayer::~FluidMusicPlayer() {
    {
        const std::lock_guard lock(mutex_);
        pending_ = false;
    }
    if (maker_.joinable()) maker_.join();
    const std::lock_guard lock(mutex_);
    CloseFilePlayer();
}

void FluidMusicPlayer::Report(const std::string& problem) {
    (setup_.Problems != nullptr ? *setup_.Problems : ProgramMusicLog()).Report(problem);
}

SoundOutputFinding& FluidMusicPlayer::OutputFinding() {
    return setup_.Finding != nullptr ? *setup_.Finding : ProgramSoundOutput();
}

void FluidMusicPlayer::LookForSoundAgain() {
    const std::lock_guard lock(mutex_);
    engineFailed_ = false;
    OutputFinding().Forget();
}

void FluidMusicPlayer::Open(const std::filesystem::path& file) {
    const std::lock_guard lock(mutex_);
    pending_ = false;
    CloseFilePlayer();
    file_ = file;
    // FluidSynth accepts any name into its play list and fails later, on its
    // own thread, so the file is checked here. The problem is told only when
    // the file is to be played: with the sound card off nobody asked for it.
    fileProblem_ = MidiFileProblem(file);
}

void FluidMusicPlayer::Play() {
    const std::lock_guard lock(mutex_);
    if (!fileProblem_.empty()) {
        Report(fileProblem_);
        return;
    }
    Update();
    if (started_ || pending_) return;
    if (engine_ != nullptr) {
        StartFile();
    } else if (making_ || BeginMaking()) {
        pending_ = true;
    }
}

void FluidMusicPlayer::Stop() {
    const std::lock_guard lock(mutex_);
    started_ = false;
    pending_ = false;
    if (filePlayer_ == nullptr) return;
    Fluid().fluid_player_stop(filePlayer_);
    Fluid().fluid_synth_all_sounds_off(engine_->Synth(), -1);
}

bool FluidMusicPlayer::IsPlaying() {
    const std::lock_guard lock(mutex_);
    Update();
    return started_ || pending_;
}

bool FluidMusicPlayer::TakeCompletion() {
    const std::lock_guard lock(mutex_);
    Update();
    return std::exchange(completed_, false);
}

// What can be told without FluidSynth is told at once; the rest is made on
// a thread of its own. False when nothing is to be made.
bool FluidMusicPlayer::BeginMaking() {
    if (engineFailed_ || OutputFinding().KnownMissing()) return false;
    // Without a sound server or a card, FluidSynth is not even loaded.
    std::string problem = NoSoundOutputReason(setup_.Output.Drivers, setup_.Output.Places);
    if (!problem.empty()) {
        OutputFinding().NoteMissing();
        Report(problem);
        return false;
    }
    problem = SoundFontFileProblem(setup_.Synth.SoundFont);
    if (!problem.empty()) {
        engineFailed_ = true;
        Report(problem);
        return false;
    }
    if (maker_.joinable()) maker_.join();  // the last one is done: making_ is false
    making_ = true;
    maker_ = std::thread([this] {
        Install(Make(setup_.Synth, setup_.Output));
        if (setup_.HandedOver) setup_.HandedOver();
    });
    return true;
}

// The output is opened before the soundfont is loaded: on a machine without
// sound that saves the loading (most of the time and memory) altogether.
FluidMusicPlayer::Made FluidMusicPlayer::Make(const SynthSetup& synth, const OutputSetup& output) {
    Made made;
    made.Engine = FluidSynthEngine::CreateWithoutSounds(synth, made.Problem);
    const bool opened = made.Engine != nullptr && made.Engine->OpenOutput(output, made.Problem);
    if (opened && made.Engine->LoadSoundFont(made.Problem)) return made;
    made.OutputMissing = made.Engine != nullptr && !opened;
    made.Engine.reset();
    // The synthesizer's voices and buffers went back to the heap; hand them
    // back to the system, or they stay with the process for good.
    malloc_trim(0);
    return made;
}

// On the making thread, when it is done.
void FluidMusicPlayer::Install(Made made) {
    const std::lock_guard lock(mutex_);
    making_ = false;
    if (made.Engine != nullptr) {
        engine_ = std::move(made.Engine);
        if (std::exchange(pending_, false)) StartFile();
        return;
    }
    pending_ = false;
    if (made.OutputMissing) {
        OutputFinding().NoteMissing();
    } else {
        engineFailed_ = true;
    }
    Report(made.Problem);
}

void FluidMusicPlayer::StartFile() {
    if (!EnsureFilePlayer()) return;
    Fluid().fluid_player_play(filePlayer_);
    started_ = Fluid().fluid_player_get_status(filePlayer_) == FLUID_PLAYER_PLAYING;
    pastLastEvent_.reset();
}

bool FluidMusicPlayer::EnsureFilePlayer() {
    if (filePlayer_ != nullptr) return true;
    filePlayer_ = Fluid().new_fluid_player(engine_->Synth());
    if (filePlayer_ != nullptr && Fluid().fluid_player_add(filePlayer_, file_.string().c_str()) == FLUID_OK) {
        everLoaded_ = false;
        return true;
    }
    fileProblem_ = file_.string() + " could not be played; that track stays silent";
    Report(fileProblem_);
    CloseFilePlayer();
    return false;
}

void FluidMusicPlayer::CloseFilePlayer() {
    started_ = false;
    completed_ = false;
    pastLastEvent_.reset();
    if (filePlayer_ == nullptr) return;
    Fluid().delete_fluid_player(filePlayer_);  // stops it and joins its timer thread
    filePlayer_ = nullptr;
    Fluid().fluid_synth_all_sounds_off(engine_->Synth(), -1);
}

// Looks at FluidSynth's player: has the track ended, or is it past its last event?
// The event lists are built on the player's own thread when a file starts,
// so they are read only once the track has moved on (or ended).
void FluidMusicPlayer::Update() {
    if (!started_ || filePlayer_ == nullptr) return;
    if (Fluid().fluid_player_get_status(filePlayer_) != FLUID_PLAYER_PLAYING) {
        started_ = false;
        if (everLoaded_ || Fluid().fluid_player_get_total_ticks(filePlayer_) > 0) {
            completed_ = true;
        } else {
            // It ended without ever holding a single event: FluidSynth could
            // not read the file.
            fileProblem_ = file_.string() + " could not be played; that track stays silent";
            Report(fileProblem_);
        }
        return;
    }
    const int tick = Fluid().fluid_player_get_current_tick(filePlayer_);
    if (tick <= 0) return;
    const int lastEvent = Fluid().fluid_player_get_total_ticks(filePlayer_);
    if (lastEvent > 0) everLoaded_ = true;
    if (lastEvent <= 0 || tick < lastEvent) return;
    const auto now = std::chrono::steady_clock::now();
    if (!pastLastEvent_) pastLastEvent_ = now;
    if (now - *pastLastEvent_ >= setup_.EndGrace) EndAfterLastEvent();
}

void FluidMusicPlayer::EndAfterLastEvent() {
    Fluid().fluid_player_stop(filePlayer_);
    // Note-offs rather than silence: whatever still rings fades out naturally.
    Fluid().fluid_synth_all_notes_off(engine_->Synth(), -1);
    Fluid().fluid_player_seek(filePlayer_, 0);  // a later Play starts it afresh
    started_ = false;
    completed_ = true;
    pastLastEvent_.reset();
}

}  // namespace tg
