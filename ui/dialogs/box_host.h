// A host for the storage readers and writers called from a window: their
// boxes are the game's message boxes over that window; nothing else is asked
// of it.
#pragma once

#include <QWidget>

#include "sim/quiet_host.h"
#include "ui/dialogs/message_box.h"

namespace tg::ui {

class BoxHost final : public QuietHost {
public:
    BoxHost(QWidget* parent, const MessageFunction& show) : parent_(parent), show_(show) {}
    Answer ShowMessage(BoxKind kind, std::string_view text, bool yesNo) override {
        return ShowMessageUtf8(show_, parent_, kind, text, yesNo);
    }

private:
    QWidget* parent_;
    const MessageFunction& show_;
};

}  // namespace tg::ui
