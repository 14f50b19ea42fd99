// The look for a sound output before FluidSynth is loaded, on machines built
// in a folder: which files and variables leave an output possible.
#include "ui/music/sound_output_probe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "tests/support/temp_folder.h"

namespace tg {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> Usual = {"pulseaudio", "alsa"};

// One row of the table: a made-up machine and the verdict expected for it. Name becomes part of
// the test's name, so it must be unique and hold only letters, digits and underscores.
struct Machine {
    const char* Name;
    std::map<std::string, std::string> Files;  // path on the machine -> text
    std::map<std::string, std::string> Env;
    unsigned User = 0;
    std::vector<std::string> Drivers = Usual;
    bool OutputPossible = false;
};

const std::string PipeWireDefault = "pcm.!default { type pipewire }\n";
// Names no default device, unlike the text above. The rows that use it list only "alsa", so the
// socket decides the verdict through the ALSA configuration and not through the pulseaudio driver.
const std::string PulseHook = "@hooks [ { func pulse_load_if_running files [ \"/usr/share/alsa/pulse-alsa.conf\" ] } ]\n";

// Many rows differ from a neighbour in one fact, which pins down what decides the verdict: user
// 1000's socket counts for user 1000 but not for 1001, and a default-server line counts until a
// semicolon comments it out. Keep such pairs together when adding a rule.
const Machine Machines[] = {
    {"Bare", {}, {}, 0, Usual, false},
    {"BareWithCaptureOnly", {{"/dev/snd/pcmC0D0c", ""}, {"/dev/snd/controlC0", ""}}, {}, 0, Usual, false},
    {"PlaybackDevice", {{"/dev/snd/pcmC1D3p", ""}}, {}, 0, Usual, true},
    {"PulseSocketInRuntime", {{"/tmp/rt/pulse/native", ""}}, {{"XDG_RUNTIME_DIR", "/tmp/rt"}}, 0, Usual, true},
    {"PulseSocketInUserRun", {{"/run/user/1000/pulse/native", ""}}, {}, 1000, Usual, true},
    {"PulseSocketOfAnotherUser", {{"/run/user/1000/pulse/native", ""}}, {}, 1001, Usual, false},
    {"SystemWidePulse", {{"/run/pulse/native", ""}}, {}, 0, Usual, true},
    {"PulseBehindConfigLink", {{"/home/u/.config/pulse/abc-runtime/native", ""}}, {{"HOME", "/home/u"}}, 0, Usual, true},
    {"PulseServerVariable", {}, {{"PULSE_SERVER", "tcp:box"}}, 0, Usual, true},
    {"PulseServerInClientConf", {{"/etc/pulse/client.conf", "; a comment\n  default-server = box\n"}}, {}, 0, Usual, true},
    {"PulseServerCommentedOut", {{"/etc/pulse/client.conf", "; default-server = box\n"}}, {}, 0, Usual, false},
    {"PulseStartedOnDemand", {{"/usr/bin/pulseaudio", ""}}, {}, 1000, Usual, true},
    {"PulseNotStartedForRoot", {{"/usr/bin/pulseaudio", ""}}, {}, 0, Usual, false},
    {"RemoteDisplay", {}, {{"DISPLAY", "localhost:10.0"}}, 0, Usual, true},
    {"LocalDisplay", {}, {{"DISPLAY", ":0"}}, 0, Usual, false},
    {"OwnAlsaConfig", {{"/home/u/.asoundrc", "pcm.!default bluealsa\n"}}, {{"HOME", "/home/u"}}, 0, Usual, true},
    {"SystemAlsaConfig", {{"/etc/asound.conf", ""}}, {}, 0, Usual, true},
    {"AlsaDefaultElsewhere", {{"/etc/alsa/conf.d/40-own.conf", "pcm.!default { type jack }\n"}}, {}, 0, Usual, true},
    {"AlsaPipeWireNotRunning", {{"/etc/alsa/conf.d/99-pipewire-default.conf", PipeWireDefault}}, {}, 0, Usual, false},
    {"AlsaPipeWireRunning",
     {{"/etc/alsa/conf.d/99-pipewire-default.conf", PipeWireDefault}, {"/run/user/0/pipewire-0", ""}}, {}, 0, Usual,
     true},
    {"AlsaPulseHookNotRunning", {{"/etc/alsa/conf.d/99-pulse.conf", PulseHook}}, {}, 0, {"alsa"}, false},
    {"AlsaPulseHookRunning", {{"/etc/alsa/conf.d/99-pulse.conf", PulseHook}, {"/run/pulse/native", ""}}, {}, 0,
     {"alsa"}, true},
    {"AlsaPluginsThatNameNoDefault", {{"/etc/alsa/conf.d/50-jack.conf", "pcm.jack { type jack }\n"}}, {}, 0, Usual,
     false},
    {"PulseOnlyWithACard", {{"/dev/snd/pcmC0D0p", ""}}, {}, 0, {"pulseaudio"}, false},
    {"DriverNotJudged", {}, {}, 0, {"file"}, true},
    {"NoDriver", {}, {}, 0, {}, false},
};

class SoundOutputProbe : public ::testing::TestWithParam<Machine> {
protected:
    void SetUp() override {
        for (const auto& [path, text] : GetParam().Files) {
            // relative_path drops the leading slash. With it, joining would discard root_ and the
            // test would write to the real /etc or /dev; without it "/run/pulse/native" lands at
            // run/pulse/native inside the temporary folder.
            const fs::path file = root_ / fs::path(path).relative_path();
            fs::create_directories(file.parent_path());
            // Sockets and device nodes are ordinary files here, so a probe that checked the file
            // type or tried to connect would fail the rows that expect an output.
            std::ofstream(file) << text;
        }
    }

    SoundPlaces Places() const {
        SoundPlaces places;
        const std::map<std::string, std::string> env = GetParam().Env;
        // The map is captured by copy because the function is called after Places has returned. A
        // variable missing from the row gives nullopt, so the variables of the real machine never
        // leak in.
        places.Environment = [env](const std::string& name) -> std::optional<std::string> {
            const auto it = env.find(name);
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
        places.Root = root_;
        places.UserId = GetParam().User;
        return places;
    }

    // Must stay declared before root_, which is initialised from it: members are built in the
    // order of their declaration.
    const test::TempFolder machine_{"tg-probe-"};
    const fs::path root_ = machine_.Path();
};

TEST_P(SoundOutputProbe, TellsWhetherAnOutputMayExist) {
    // An empty reason means that an output may exist; any other text is the message for the
    // player.
    const std::string reason = NoSoundOutputReason(GetParam().Drivers, Places());
    if (GetParam().OutputPossible) {
        EXPECT_EQ(reason, "");
    } else {
        EXPECT_NE(reason.find("the game plays no music"), std::string::npos) << reason;
    }
}

INSTANTIATE_TEST_SUITE_P(Machines, SoundOutputProbe, ::testing::ValuesIn(Machines),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(SoundOutputProbeText, SaysWhyInOneSentence) {
    SoundPlaces nowhere;
    const test::TempFolder folder("tg-probe-");
    // Nothing creates this folder, so the root itself is absent. That has to read as a machine
    // with nothing on it, not as a failure of its own.
    nowhere.Root = folder / "no such machine";
    EXPECT_EQ(NoSoundOutputReason(Usual, nowhere),
              "no sound output: no sound server runs and there is no sound card; the game plays no music");
}

}  // namespace
}  // namespace tg
