#include "ui/game_screen/spin_edit_widget.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

#include "look/fonts_and_colours.h"

namespace tg::ui {

SpinEditWidget::SpinEditWidget(SpinField& model, QWidget* parent) : QAbstractSpinBox(parent), model_(model) {
    setFixedSize(FieldSize);
    setFont(SansFont(8, true));
    setAccelerated(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    lineEdit()->setMaxLength(static_cast<int>(SpinField::MaxLength));
    // textEdited, not textChanged: what the program writes comes from the
    // model already and must not be typed back into it.
    connect(lineEdit(), &QLineEdit::textEdited, this, &SpinEditWidget::Typed);
    model_.OnView = [this] { Refresh(); };
    Refresh();
}

SpinEditWidget::~SpinEditWidget() { model_.OnView = nullptr; }

QString SpinEditWidget::Text() const { return lineEdit()->text(); }

QColor SpinEditWidget::FontColour() const { return palette().color(QPalette::Text); }

void SpinEditWidget::stepBy(int steps) {
    if (steps > 0) model_.StepUp();
    else if (steps < 0) model_.StepDown();
}

QValidator::State SpinEditWidget::validate(QString& input, int&) const {
    return SpinField::IsTypable(input.toStdString()) ? QValidator::Acceptable : QValidator::Invalid;
}

void SpinEditWidget::fixup(QString&) const {}

// The arrows go one step at a time within the limits; equal limits mean no
// limits, as the model has it.
QAbstractSpinBox::StepEnabled SpinEditWidget::stepEnabled() const {
    const bool limited = model_.MinValue() != model_.MaxValue();
    StepEnabled enabled = StepNone;
    if (!limited || model_.Value() < model_.MaxValue()) enabled |= StepUpEnabled;
    if (!limited || model_.Value() > model_.MinValue()) enabled |= StepDownEnabled;
    return enabled;
}

void SpinEditWidget::focusOutEvent(QFocusEvent* event) {
    model_.FocusOut();
    QAbstractSpinBox::focusOutEvent(event);
}

// The game window acts on key releases (Esc, N, O, S) even while a field has
// the focus, so no release stops here: it goes on to the window.
void SpinEditWidget::keyReleaseEvent(QKeyEvent* event) {
    QAbstractSpinBox::keyReleaseEvent(event);
    event->ignore();
}

void SpinEditWidget::Typed(const QString& text) {
    if (!model_.Type(text.toStdString())) Refresh();
}

void SpinEditWidget::Refresh() {
    const QString text = QString::fromStdString(model_.Text());
    // Rewriting an equal text would move the cursor under the player's hands.
    if (lineEdit()->text() != text) lineEdit()->setText(text);
    const QColor colour = QColor::fromRgb(static_cast<QRgb>(model_.Colour()));
    if (palette().color(QPalette::Base) != QColor::fromRgb(Background) || FontColour() != colour) {
        QPalette pal = palette();
        pal.setColor(QPalette::Base, QColor::fromRgb(Background));
        pal.setColor(QPalette::Text, colour);
        setPalette(pal);
    }
    update();  // the arrows grey out at the limits
}

}  // namespace tg::ui
