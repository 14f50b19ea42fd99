/*
 * Keyboard input becomes button presses and focus moves through one child widget per table slot.
 * The constructor creates all of them hidden; Sync then copies geometry, name and visibility from
 * the table and records the screen order that FocusFirst and MoveFocus walk, so both do nothing
 * until a Sync has found a shown button. The widgets never touch the table: they report through
 * callbacks, and the owner's Links act on them.
 */
#include "ui/buttons/button_focus.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QString>

#include <utility>

namespace tg::ui {
namespace {

// Draws nothing and lets the pointer through: the window under it keeps
// its hover and click rules. It only holds the focus and hears its keys.
class StandInWidget final : public QWidget {
public:
    StandInWidget(QWidget& window, std::function<void()> press, std::function<void(int)> move,
            std::function<void()> focusMoved)
        : QWidget(&window), press_(std::move(press)), move_(std::move(move)), focusMoved_(std::move(focusMoved)) {
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        // A child that is not hidden explicitly would appear together with its window, before Sync
        // has given it a place.
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {}
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // A held key presses once: its repeats would land in the box the
            // button opens.
            if (!event->isAutoRepeat()) press_();
            // Swallowed repeats are accepted too, or they would travel on to the parent window.
            event->accept();
            return;
        case Qt::Key_Up:
        case Qt::Key_Left:
            move_(-1);
            event->accept();
            return;
        case Qt::Key_Down:
        case Qt::Key_Right:
            move_(1);
            event->accept();
            return;
        default:
            event->ignore();  // Esc and the game's letters belong to the window
        }
    }
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        focusMoved_();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        focusMoved_();
    }

private:
    std::function<void()> press_;
    std::function<void(int)> move_;
    std::function<void()> focusMoved_;
};

}  // namespace

ButtonFocus::ButtonFocus(QWidget& window, Links links) : links_(std::move(links)) {
    // The callbacks keep `this`, so the object must stay at its address; the deleted copy
    // operations see to that. Either link may be left empty.
    for (std::size_t i = 0; i < ButtonSlots; ++i)
        standIns_[i] = new StandInWidget(
            window, [this, i] { if (links_.Press) links_.Press(i); }, [this](int step) { MoveFocus(step); },
            [this] { if (links_.FocusMoved) links_.FocusMoved(); });
}

ButtonFocus::~ButtonFocus() {
    for (QWidget*& standIn : standIns_) {
        // The slot is emptied before the delete because losing the focus can call FocusMoved, and
        // a handler that asks Focused() must find null there, not a dying widget. This has to run
        // before the window deletes its children, which would leave these pointers dangling.
        QWidget* doomed = std::exchange(standIn, nullptr);
        delete doomed;
    }
}

void ButtonFocus::Sync(const ButtonTable& table, QWidget* chainStart) {
    const std::size_t last = LastButtonIndex(table);
    // last_ starts at ButtonSlots, a value LastButtonIndex never returns, so the first Sync always
    // builds the order.
    bool changed = last != last_ || chainStart != chainStart_;
    for (std::size_t i = 0; i < ButtonSlots; ++i) {
        const TGameBut& b = table.Buttons[i];
        Shape shape;
        // Hidden and out-of-range slots all compare as the same empty shape, so a change to an
        // unshown button's rectangle costs nothing.
        if (i <= last && b.Shown == 1) shape = {1, b.Left, b.Top, b.Width, b.Height, b.Caption};
        if (shape == shapes_[i]) continue;
        shapes_[i] = shape;
        changed = true;
        QWidget& standIn = *standIns_[i];
        standIn.setGeometry(shape.Left, shape.Top, shape.Width, shape.Height);
        standIn.setAccessibleName(QString::fromStdString(shape.Caption));
        standIn.setVisible(shape.Shown == 1);
    }
    if (!changed) return;
    last_ = last;
    chainStart_ = chainStart;
    order_ = ButtonsInScreenOrder(table);
    QWidget* previous = chainStart;
    for (std::size_t k = 0; k < order_.Count; ++k) {
        QWidget* next = standIns_[order_.Index[k]];
        if (previous != nullptr) QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

std::optional<std::size_t> ButtonFocus::Focused() const {
    for (std::size_t i = 0; i < ButtonSlots; ++i)
        if (standIns_[i] != nullptr && standIns_[i]->hasFocus()) return i;
    return std::nullopt;
}

void ButtonFocus::FocusFirst() {
    if (order_.Count > 0) standIns_[order_.Index[0]]->setFocus(Qt::OtherFocusReason);
}

void ButtonFocus::MoveFocus(int step) {
    if (order_.Count == 0) return;
    const std::optional<std::size_t> now = Focused();
    std::size_t at = 0;
    for (std::size_t k = 0; k < order_.Count; ++k)
        if (now && order_.Index[k] == *now) at = k;
    const auto count = static_cast<std::ptrdiff_t>(order_.Count);
    // The remainder keeps the sign of its left operand, hence the added count: with six buttons,
    // -1 from position 0 gives -1, then 5, the last one.
    const std::ptrdiff_t next = ((static_cast<std::ptrdiff_t>(at) + step) % count + count) % count;
    standIns_[order_.Index[static_cast<std::size_t>(next)]]->setFocus(step < 0 ? Qt::BacktabFocusReason
                                                                                : Qt::TabFocusReason);
}

}  // namespace tg::ui
