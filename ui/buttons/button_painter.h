// Paints the captions of the painted buttons into a window's back buffer and
// runs their press animation, one step per repaint pass. A window owns one
// ButtonPainter (it keeps the fonts, their metrics and the measured
// captions, so a pass allocates nothing of its own) and calls it from its
// repaint timer after the rest of the screen is drawn and its own painter
// has ended.
//
// The painter opens its own QPainter on the buffer and closes it around every
// action it fires: actions show modal boxes and dialogs, the repaint timer
// goes on firing inside them, and that nested pass must be able to paint the
// same buffer.
#pragma once

#include "ui/buttons/painted_buttons.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

class QPaintDevice;

namespace tg::ui {

struct ButtonPassCallbacks {
    // Ask for the next pass: re-arm the window's one-shot repaint timer.
    std::function<void()> RequestRepaint;
    // Run the action of button `index` on the current screen. It may lay out
    // another screen; the pass then goes on over the new table. The game
    // window fires only while a game is on screen (MenuState 3).
    std::function<void(int index)> Fire;
    // Game window only: put the background back under a caption before it is
    // drawn again. Antialiased text drawn over itself grows bolder with every
    // pass; restored first, it only changes colour. Unset: drawn over.
    std::function<void(QPainter& painter, const QRect& area)> RestoreBackground;
};

class ButtonPainter {
public:
    ButtonPainter();

    // Main window: captions in the screen's colour (CaptionColour; with a game
    // on screen they keep the colour of the last caption this painter drew),
    // growing from 14 to 20 pt bold through the press. The window redraws its
    // background on every pass first. The button `focused` holds the keyboard
    // focus: a dotted frame in the captions' colour follows the oval inside it.
    void PaintMainWindowButtons(QPaintDevice& buffer, ButtonTable& table, const ButtonPassCallbacks& callbacks,
                                std::optional<std::size_t> focused = std::nullopt);
    // Game window: 10 pt bold captions that brighten through the press. It
    // is also called on passes that leave the background alone: the caption
    // is drawn again at the same place, so only its colour changes. The
    // focused button gets a dotted frame in the lit caption green inside its
    // plate; the frame's line is put back from the background on every pass,
    // so a frame the focus has left disappears.
    void PaintGameWindowButtons(QPaintDevice& buffer, ButtonTable& table, const ButtonPassCallbacks& callbacks,
                                std::optional<std::size_t> focused = std::nullopt);

    // Where the focus frame runs, inside the button's rectangle.
    static QRect MainFocusFrame(const TGameBut& button);
    static QRect GameFocusFrame(const TGameBut& button);

private:
    // Slots 0 to 5: the main window's looks by state; the last one: the game window's font.
    static constexpr std::size_t GameSlot = 6;
    static constexpr std::size_t FontSlots = 7;

    struct FontLook {
        QFont Font;
        QFontMetrics Metrics;
        int Ascent;
        int Height;
    };
    struct CaptionText {
        bool Ready = false;
        std::string Source;   // the caption the text below was made from
        QString Text;
        std::array<int, FontSlots> Width{};  // measured lazily; -1 unknown
    };

    const CaptionText& Caption(std::size_t index, const std::string& caption);
    int TextWidth(std::size_t index, std::size_t slot);
    using Restore = std::function<void(QPainter&, const QRect&)>;
    void DrawCaption(QPaintDevice& buffer, const TGameBut& button, std::size_t index, std::size_t slot,
                     const QPen& pen, const Restore* restore = nullptr);
    void BeginOn(QPaintDevice& buffer);
    void DrawMainFocusMark(QPaintDevice& buffer, const TGameBut& button);
    void DrawGameFocusMark(QPaintDevice& buffer, const TGameBut& button, bool focused, const Restore& restore);
    // Ends the painter, then runs the action.
    void Fire(const ButtonPassCallbacks& callbacks, std::size_t index);

    static FontLook MakeFontLook(std::size_t slot);
    static std::array<FontLook, FontSlots> MakeFontLooks();

    std::array<FontLook, FontSlots> fonts_;
    std::array<CaptionText, ButtonSlots> captions_;
    std::array<QPen, 6> gamePens_;  // by look
    QPen redPen_;
    QPen greenPen_;
    QPen mainPen_;  // the main window's caption colour, kept from pass to pass
    QPainter painter_;  // active only while captions are being drawn
    std::optional<std::size_t> gameMarked_;  // the game button whose focus frame is on the buffer
};

}  // namespace tg::ui
