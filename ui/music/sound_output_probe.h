// Whether a sound output can exist at all, judged from a few files before
// FluidSynth is loaded. Loading it (with its audio systems, codecs and glib)
// costs some 9 MB and 20 ms of the start on a machine where every driver
// would fail anyway. Only a sure "no" counts: whatever the look cannot judge
// (a driver other than PulseAudio or ALSA, an ALSA configuration of the
// user's own, a PulseAudio that may be started on demand) leaves the
// answer to FluidSynth.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tg {

struct SoundPlaces {
    // The environment's value of a variable, or nothing when it is unset.
    std::function<std::optional<std::string>(const std::string& name)> Environment;
    // Prefixed to every absolute path looked at (/dev/snd, /etc, /run, /usr/bin):
    // tests build a machine of their own in a folder.
    std::filesystem::path Root = "/";
    // The user's id: PulseAudio starts itself on demand only for other users than root.
    unsigned UserId = 0;
};

// This process's environment, the real file system and the real user.
SoundPlaces ThisMachine();

// Empty when one of `drivers` may find an output; otherwise why none can,
// in one sentence.
std::string NoSoundOutputReason(const std::vector<std::string>& drivers, const SoundPlaces& places);

}  // namespace tg
