// The game's modal message boxes: plain, error and warning, with OK or with
// Yes and No. Every box the player sees goes through ShowMessage.
#pragma once

#include <QString>

#include <functional>
#include <string_view>

#include "sim/game_host.h"

class QWidget;

namespace tg::ui {

// The program's title: the taskbar entry and the caption of plain boxes.
inline constexpr char ApplicationTitle[] = "Тихоград 1.1 Norvath group";

// The caption each kind of box carries.
QString MessageCaption(BoxKind kind);

// Shows a modal box and waits for it. A box with only OK answers Ok to its
// button, Enter and Esc, and Closed to the title bar's close button, so that
// the auto-turn rule can tell a confirmed message from a dismissed one. A
// Yes/No box answers Yes or No; Esc and its close button count as No.
Answer ShowMessage(QWidget* parent, BoxKind kind, const QString& text, bool yesNo = false);

// How a window shows its boxes; the tests put a recorder here instead of
// driving real modal boxes.
using MessageFunction = std::function<Answer(QWidget* parent, BoxKind kind, const QString& text, bool yesNo)>;

// The same for the UTF-8 texts of the simulation and storage layers: the one
// place where such a text becomes a box's QString. The first form shows a
// real box, the second goes through `show`.
Answer ShowMessageUtf8(QWidget* parent, BoxKind kind, std::string_view text, bool yesNo = false);
Answer ShowMessageUtf8(const MessageFunction& show, QWidget* parent, BoxKind kind, std::string_view text,
                       bool yesNo = false);

}  // namespace tg::ui
