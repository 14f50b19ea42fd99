#include "ui/music/sound_output_probe.h"

#include "storage/file_read.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace tg {

namespace {

namespace fs = std::filesystem;

class Look {
public:
    explicit Look(const SoundPlaces& places) : places_(places) {}

    std::string Env(const std::string& name) const {
        if (!places_.Environment) return {};
        return places_.Environment(name).value_or(std::string());
    }

    // A path of the machine, under the tests' root.
    fs::path At(const fs::path& path) const {
        return path.is_absolute() ? places_.Root / path.relative_path() : path;
    }

    // Anything there at all: a socket, a link (even to a socket not yet
    // made), a file.
    bool Exists(const fs::path& path) const {
        std::error_code ec;
        return !path.empty() && fs::symlink_status(At(path), ec).type() != fs::file_type::not_found && !ec;
    }

    std::vector<fs::path> Entries(const fs::path& folder) const {
        std::vector<fs::path> entries;
        std::error_code ec;
        for (fs::directory_iterator it(At(folder), ec), end; !ec && it != end; it.increment(ec)) {
            entries.push_back(folder / it->path().filename());
        }
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    // A configuration file's text; such files are a few kilobytes at most.
    // Only a regular file is read: a named pipe would wait for a writer.
    std::string Text(const fs::path& path) const { return ReadFileHead(At(path), 64 * 1024).Bytes; }

    fs::path UserRuntime() const {
        const std::string runtime = Env("XDG_RUNTIME_DIR");
        return runtime.empty() ? fs::path("/run/user") / std::to_string(places_.UserId) : fs::path(runtime);
    }

    fs::path UserConfig() const {
        const std::string config = Env("XDG_CONFIG_HOME");
        if (!config.empty()) return config;
        const std::string home = Env("HOME");
        return home.empty() ? fs::path() : fs::path(home) / ".config";
    }

    unsigned UserId() const { return places_.UserId; }

private:
    const SoundPlaces& places_;
};

// A client.conf that names a server: it may be anywhere, even on another machine.
bool NamesPulseServer(const Look& look, const fs::path& file) {
    const std::string text = look.Text(file);
    std::size_t line = 0;
    while (line < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t", line);
        if (start != std::string::npos && text.compare(start, 14, "default-server") == 0) return true;
        const std::size_t end = text.find('\n', line);
        if (end == std::string::npos) break;
        line = end + 1;
    }
    return false;
}

bool PulseMayAnswer(const Look& look) {
    if (!look.Env("PULSE_SERVER").empty() || !look.Env("PULSE_CLIENTCONFIG").empty()) return true;
    // A display on another host may carry its sound server's address with it.
    const std::string display = look.Env("DISPLAY");
    if (!display.empty() && display[0] != ':' && display.rfind("unix:", 0) != 0) return true;
    const std::string runtime = look.Env("PULSE_RUNTIME_PATH");
    if (!runtime.empty() && look.Exists(fs::path(runtime) / "native")) return true;
    if (look.Exists(look.UserRuntime() / "pulse" / "native") || look.Exists("/run/pulse/native") ||
        look.Exists("/var/run/pulse/native"))
        return true;
    // Without a runtime folder PulseAudio keeps its socket behind a link in the user's configuration.
    const fs::path userPulse = look.UserConfig().empty() ? fs::path() : look.UserConfig() / "pulse";
    if (!userPulse.empty()) {
        for (const fs::path& entry : look.Entries(userPulse)) {
            const std::string name = entry.filename().string();
            if (name.size() > 8 && name.compare(name.size() - 8, 8, "-runtime") == 0 && look.Exists(entry / "native"))
                return true;
        }
        if (NamesPulseServer(look, userPulse / "client.conf")) return true;
    }
    if (NamesPulseServer(look, "/etc/pulse/client.conf")) return true;
    for (const fs::path& file : look.Entries("/etc/pulse/client.conf.d")) {
        if (NamesPulseServer(look, file)) return true;
    }
    // For anyone but root, a missing server is started on demand.
    return look.UserId() != 0 && look.Exists("/usr/bin/pulseaudio");
}

bool PipeWireMayAnswer(const Look& look) {
    if (!look.Env("PIPEWIRE_REMOTE").empty()) return true;
    const std::string folder = look.Env("PIPEWIRE_RUNTIME_DIR");
    return look.Exists((folder.empty() ? look.UserRuntime() : fs::path(folder)) / "pipewire-0");
}

bool HasPlaybackDevice(const Look& look) {
    for (const fs::path& device : look.Entries("/dev/snd")) {
        const std::string name = device.filename().string();
        if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') return true;
    }
    return false;
}

// ALSA's default device is a card, or whatever a configuration puts in its place.
bool AlsaMayAnswer(const Look& look) {
    if (HasPlaybackDevice(look)) return true;
    if (!look.Env("ALSA_CONFIG_PATH").empty() || look.Exists("/etc/asound.conf")) return true;
    const std::string home = look.Env("HOME");
    if (!home.empty() && look.Exists(fs::path(home) / ".asoundrc")) return true;
    if (!look.UserConfig().empty() && look.Exists(look.UserConfig() / "alsa" / "asoundrc")) return true;
    for (const fs::path& file : look.Entries("/etc/alsa/conf.d")) {
        if (file.extension() != ".conf") continue;
        const std::string text = look.Text(file);
        // Either it names the default outright or it loads a file that does.
        if (text.find("!default") == std::string::npos && text.find("@hooks") == std::string::npos) continue;
        // A default through a sound server works only while that server runs.
        if (text.find("pipewire") != std::string::npos) {
            if (PipeWireMayAnswer(look)) return true;
        } else if (text.find("pulse") != std::string::npos) {
            if (PulseMayAnswer(look)) return true;
        } else {
            return true;
        }
    }
    return false;
}

bool DriverMayAnswer(const Look& look, const std::string& driver) {
    if (driver == "pulseaudio") return PulseMayAnswer(look);
    if (driver == "alsa") return AlsaMayAnswer(look);
    return true;  // not ours to judge
}

}  // namespace

SoundPlaces ThisMachine() {
    SoundPlaces places;
    places.Environment = [](const std::string& name) -> std::optional<std::string> {
        const char* value = std::getenv(name.c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
    places.UserId = static_cast<unsigned>(::getuid());
    return places;
}

std::string NoSoundOutputReason(const std::vector<std::string>& drivers, const SoundPlaces& places) {
    const Look look(places);
    for (const std::string& driver : drivers) {
        if (DriverMayAnswer(look, driver)) return {};
    }
    if (drivers.empty()) return "no sound output to try; the game plays no music";
    return "no sound output: no sound server runs and there is no sound card; the game plays no music";
}

}  // namespace tg
