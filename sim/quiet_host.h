// A host without windows: every box is answered with OK (Yes for a question)
// and every other call is ignored. The headless simulator and the
// benchmarks build on it, overriding what they want to see.
#pragma once

#include "sim/game_host.h"

namespace tg {

class QuietHost : public GameHost {
public:
    Answer ShowMessage(BoxKind, std::string_view, bool yesNo) override { return yesNo ? Answer::Yes : Answer::Ok; }
    void ShowHelpTopic(std::uint8_t) override {}
    void StopAutoTurn() override {}
    void ResumeAutoTurn() override {}
    void UncheckAutoTurn() override {}
    void DisableAutoTurn() override {}
    void SetStagePicture(std::uint8_t) override {}
    void AutoSave() override {}
    void RequestFullRepaint() override {}
    void StopMinuteTimer() override {}
    void FinishGame(std::int32_t) override {}
    void Beep() override {}
};

}  // namespace tg
