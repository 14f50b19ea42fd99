// The rule every message of the month step follows: stop the auto-turn timer,
// show the box, and let automatic turns go on only after an OK.
#pragma once

#include <cstdint>
#include <string_view>

#include "sim/game_host.h"

namespace tg {

enum class Resume {
    AfterOk,  // the timer runs again (if the box is ticked) only when OK was pressed
    Always,   // however the box was closed
    Never,    // the timer stays stopped
};

inline constexpr std::uint8_t NoHelpTopic = 0;

// Shows a plain box with one OK button; the help topic, when given, is loaded
// into the help window first so it explains the message on screen.
void ShowEventMessage(GameHost& host, std::string_view text, std::uint8_t helpTopic = NoHelpTopic,
                      Resume resume = Resume::AfterOk);

}  // namespace tg
