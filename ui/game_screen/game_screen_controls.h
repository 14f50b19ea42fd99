// The ordinary controls of the game screen: the seventeen spin fields in the
// right column, beside their labels in the picture, and the automatic-turn
// box, whose label is in the picture too.
#pragma once

#include <QPoint>
#include <QRect>

#include <array>

#include "sim/policy_inputs.h"

class QCheckBox;
class QWidget;

namespace tg::ui {

class SpinEditWidget;

// Fields 1..6 (taxes) stand from y 28, fields 7..17 (funding) from y 196,
// 20 pixels apart, all at x 672.
QPoint FieldPlace(int n);
inline constexpr QRect AutoTurnBoxRect{704, 436, 12, 12};

struct GameScreenControls {
    std::array<SpinEditWidget*, SpinFieldCount> FieldWidgets{};
    QCheckBox* AutoTurnBox = nullptr;

    // Numbered 1..17 as the policy fields are.
    SpinEditWidget* FieldWidget(int n) const { return FieldWidgets.at(static_cast<std::size_t>(n - 1)); }
};

// Creates the widgets as children of `parent`, each showing its field of
// `fields`; both must outlive them. Tab order follows the numbering.
GameScreenControls CreateGameScreenControls(QWidget& parent, PolicyFields& fields);

}  // namespace tg::ui
