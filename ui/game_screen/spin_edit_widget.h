// A numeric spin field on the game screen. It only shows a SpinField model
// (text, colour, limits) and hands the player's typing, arrows and focus
// changes to it; the rules themselves live in the model.
#pragma once

#include <QAbstractSpinBox>
#include <QColor>
#include <QSize>

#include "look/fonts_and_colours.h"
#include "sim/spin_field.h"

namespace tg::ui {

class SpinEditWidget : public QAbstractSpinBox {
    Q_OBJECT

public:
    static constexpr QSize FieldSize{121, 22};
    static constexpr QRgb Background = FieldBackground;

    // The widget takes the model's OnView callback for as long as it lives.
    explicit SpinEditWidget(SpinField& model, QWidget* parent = nullptr);
    ~SpinEditWidget() override;
    SpinEditWidget(const SpinEditWidget&) = delete;
    SpinEditWidget& operator=(const SpinEditWidget&) = delete;

    SpinField& Model() const { return model_; }
    QString Text() const;
    QColor FontColour() const;

    // One arrow press is one step, whatever the toolkit asks for.
    void stepBy(int steps) override;
    // What the model lets the player type: digits and signs, six at most.
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void Typed(const QString& text);
    void Refresh();

    SpinField& model_;
};

}  // namespace tg::ui
