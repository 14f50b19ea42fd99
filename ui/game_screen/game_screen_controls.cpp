/*
 * Builds the spin fields and the automatic-turn box at fixed pixel places matching the picture;
 * the returned struct only points to them, since the parent widget owns and deletes them.
 */
#include "ui/game_screen/game_screen_controls.h"

#include <QCheckBox>
#include <QWidget>

#include "ui/game_screen/spin_edit_widget.h"

namespace tg::ui {

QPoint FieldPlace(int n) {
    // The row restarts at 0 in the second block: field 7 gives 7 - 1 - 6 = 0, so y 196, and field
    // 17 gives row 10, y 396.
    const int row = n <= TaxFieldCount ? n - 1 : n - 1 - TaxFieldCount;
    const int top = n <= TaxFieldCount ? 28 : 196;
    return QPoint(672, top + 20 * row);
}

namespace {

// The box alone, its 12-pixel square filling the control: the words
// "Автоматический ход" are part of the picture.
QCheckBox* CreateAutoTurnBox(QWidget& parent) {
    auto* box = new QCheckBox(&parent);
    box->setObjectName(QStringLiteral("AutoTurnBox"));
    box->setStyleSheet(QStringLiteral("QCheckBox { spacing: 0px; } "
                                      "QCheckBox::indicator { width: 12px; height: 12px; }"));
    box->setGeometry(AutoTurnBoxRect);
    return box;
}

}  // namespace

GameScreenControls CreateGameScreenControls(QWidget& parent, PolicyFields& fields) {
    GameScreenControls controls;
    // Qt's default tab order is creation order, so count upwards and create the box last.
    for (int n = 1; n <= SpinFieldCount; ++n) {
        auto* edit = new SpinEditWidget(fields.Field(n), &parent);
        edit->setObjectName(QStringLiteral("Field%1").arg(n));
        edit->move(FieldPlace(n));
        controls.FieldWidgets[static_cast<std::size_t>(n - 1)] = edit;
    }
    controls.AutoTurnBox = CreateAutoTurnBox(parent);
    return controls;
}

}  // namespace tg::ui
