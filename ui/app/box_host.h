// A host for the storage readers called from the main window: their boxes
// are real message boxes over that window; nothing else is asked of it.
#pragma once

#include <QWidget>

#include "sim/quiet_host.h"
#include "ui/dialogs/message_box.h"

namespace tg::ui {

class BoxHost final : public QuietHost {
public:
    explicit BoxHost(QWidget* parent) : parent_(parent) {}
    Answer ShowMessage(BoxKind kind, std::string_view text, bool yesNo) override {
        return ShowMessageUtf8(parent_, kind, text, yesNo);
    }

private:
    QWidget* parent_;
};

}  // namespace tg::ui
