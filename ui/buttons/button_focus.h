// Keyboard focus for the painted buttons. The buttons are only pictures, so
// each live button gets an invisible stand-in widget laid over its rectangle:
// the stand-ins take part in the window's Tab chain, the arrow keys walk them
// in screen order, and Enter or Space on one presses its button through the
// same path as a click. The window paints the focus mark itself (the
// ButtonPainter draws it for the index Focused() names).
#pragma once

#include <QWidget>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>

#include "ui/buttons/painted_buttons.h"

namespace tg::ui {

class ButtonFocus {
public:
    struct Links {
        std::function<void(std::size_t index)> Press;  // Enter or Space on a focused button
        std::function<void()> FocusMoved;              // the mark must be painted anew
    };

    // The stand-ins are children of `window`, created hidden, after the
    // window's own fields (so they come last in its Tab chain).
    ButtonFocus(QWidget& window, Links links);
    // The stand-ins go first: their focus-out, as the window is torn down,
    // must not call into a ButtonFocus that is gone.
    ~ButtonFocus();
    ButtonFocus(const ButtonFocus&) = delete;
    ButtonFocus& operator=(const ButtonFocus&) = delete;

    // Lays the stand-ins over the table's shown buttons, hides the others and
    // chains them in screen order after `chainStart` (the window's last
    // field before them, or null). Cheap when nothing has changed.
    void Sync(const ButtonTable& table, QWidget* chainStart = nullptr);

    // The index of the button whose stand-in holds the keyboard focus.
    std::optional<std::size_t> Focused() const;
    // Gives the focus to the first button in screen order, if any.
    void FocusFirst();
    // Moves the focus by `step` buttons in screen order, wrapping around.
    void MoveFocus(int step);

    QWidget& StandIn(std::size_t index) { return *standIns_.at(index); }

private:
    struct Shape {
        std::uint8_t Shown = 0;
        std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;
        std::string Caption;
        bool operator==(const Shape&) const = default;
    };

    Links links_;
    std::array<QWidget*, ButtonSlots> standIns_{};
    std::array<Shape, ButtonSlots> shapes_{};
    std::size_t last_ = ButtonSlots;  // none synced yet
    QWidget* chainStart_ = nullptr;
    ButtonOrder order_;
};

}  // namespace tg::ui
