// Whether the machine was found to have no sound output. The splash's player
// and the main window's share it: one failed look is enough, and the second
// player neither opens a synthesizer nor tries the drivers again. Noted from
// the thread that made the synthesizer, read on the GUI thread.
#pragma once

#include <atomic>

namespace tg {

class SoundOutputFinding {
public:
    bool KnownMissing() const { return missing_.load(); }
    void NoteMissing() { missing_ = true; }
    // The options turned music on again: a headset may have been plugged in
    // or a sound server started since, so the next player looks again.
    void Forget() { missing_ = false; }

private:
    std::atomic<bool> missing_ = false;
};

// The program's one finding, used by every player not given its own.
SoundOutputFinding& ProgramSoundOutput();

}  // namespace tg
