/*
 * Wraps one message box in the stopping and restarting of automatic turns.
 */
#include "sim/event_message.h"

namespace tg {

void ShowEventMessage(GameHost& host, std::string_view text, std::uint8_t helpTopic, Resume resume) {
    host.StopAutoTurn();
    if (helpTopic != NoHelpTopic) host.ShowHelpTopic(helpTopic);
    const Answer answer = host.ShowMessage(BoxKind::Plain, text);
    // Under AfterOk, a box dismissed by its close button answers Closed and leaves the timer
    // stopped.
    if (resume == Resume::Always || (resume == Resume::AfterOk && answer == Answer::Ok))
        host.ResumeAutoTurn();
}

}  // namespace tg
