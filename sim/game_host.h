// What the month step needs from the program around it: the game window in
// the game, a recording fake in the tests, a printer in the headless simulator.
#pragma once

#include <cstdint>
#include <string_view>

namespace tg {

enum class BoxKind { Plain, Error, Warning };
// Closed: the box was closed by its close button rather than answered.
enum class Answer { Ok, Yes, No, Closed };

class GameHost {
public:
    virtual ~GameHost() = default;

    // A modal message box; with yesNo the buttons are Yes and No, otherwise OK.
    virtual Answer ShowMessage(BoxKind kind, std::string_view text, bool yesNo = false) = 0;
    virtual void ShowHelpTopic(std::uint8_t topic) = 0;

    // The auto-turn timer and its check box.
    virtual void StopAutoTurn() = 0;
    virtual void ResumeAutoTurn() = 0;  // timer on exactly when the box is checked
    virtual void UncheckAutoTurn() = 0;
    virtual void DisableAutoTurn() = 0;

    virtual void SetStagePicture(std::uint8_t stage) = 0;
    virtual void AutoSave() = 0;             // the January save to "AutoSave.tgr"
    virtual void RequestFullRepaint() = 0;
    virtual void StopMinuteTimer() = 0;
    // Score label, high-score table and the victory window; returns when that
    // window has been closed.
    virtual void FinishGame(std::int32_t score) = 0;
    virtual void Beep() = 0;
};

}  // namespace tg
