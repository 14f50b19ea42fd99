/*
 * The button rules are plain functions over a ButtonTable that the caller owns; nothing is
 * remembered between calls except in that table. A layout function fills the entries, pointer and
 * key functions change only State and report whether a repaint is needed, and StepButton, run for
 * each live button in a paint pass, turns State into drawing instructions and moves a press
 * towards its action. The action itself is run by the caller when a step says Fire.
 */
#include "ui/buttons/painted_buttons.h"

#include <algorithm>
#include <span>

namespace tg {
namespace {

// A place's position in its array becomes the button's index, so the arrays must keep the order of
// the MainMenuButton, NamingButton and GameScreenButton enums. That is why the main menu lists Top
// 384 before 323.
struct ButtonPlace {
    const char* Caption;
    std::int32_t Left, Top, Width, Height;
};

// The rectangles lie over the ovals and plates of the background pictures.
constexpr std::array<ButtonPlace, 6> MainMenuPlaces = {{
    {"Новая", 280, 205, 241, 54},
    {"Загрузить", 280, 263, 241, 54},
    {"Настройки", 280, 384, 241, 54},
    {"Рекорды", 280, 323, 241, 54},
    {"Создатель", 280, 443, 241, 54},
    {"Выход", 280, 503, 241, 54},
}};

constexpr std::array<ButtonPlace, 2> NamingPlaces = {{
    {"Начать", 244, 260, 151, 34},
    {"Отмена", 400, 260, 151, 34},
}};

constexpr std::array<ButtonPlace, 3> GamePlaces = {{
    {"Ход >>", 503, 564, 88, 26},
    {"Сохранить", 606, 564, 88, 26},
    {"Гл. меню", 708, 564, 88, 26},
}};

void Place(TGameBut& button, const ButtonPlace& place) {
    button.Shown = 1;
    // An entry reused by the new screen must not inherit a half-finished press from the old one,
    // which would fire the new button's action.
    button.State = ButtonIdle;
    button.Left = place.Left;
    button.Top = place.Top;
    button.Width = place.Width;
    button.Height = place.Height;
    button.Caption = place.Caption;
}

// Takes down the screen being left; what lies past its ButtonCount was
// already down.
void HideLive(ButtonTable& table) {
    for (std::size_t i = 0; i <= LastButtonIndex(table); ++i) table.Buttons[i].Shown = 0;
}

void LayOut(ButtonTable& table, std::span<const ButtonPlace> places, std::uint8_t captionColour) {
    // This reads the old ButtonCount, so it must come before the new one is set. From the main
    // menu to the game screen it hides entries 0 to 5, and Place then shows 0 to 2; with the new
    // count set first, 3 to 5 would stay marked as shown.
    HideLive(table);
    for (std::size_t i = 0; i < places.size(); ++i) Place(table.Buttons[i], places[i]);
    // Three places give 2, the last index. An empty span would wrap to 255, so a screen without
    // buttons goes through LayOutNoButtons.
    table.ButtonCount = static_cast<std::uint8_t>(places.size() - 1);
    table.CaptionColour = captionColour;
}

}  // namespace

std::size_t LastButtonIndex(const ButtonTable& table) {
    // A count of 200 gives 5. The range is never empty: a count of 0 still visits entry 0, so
    // Shown has to tell whether that one is painted.
    return std::min<std::size_t>(table.ButtonCount, ButtonSlots - 1);
}

void LayOutMainMenu(ButtonTable& table) {
    // Six places overwrite all six slots, so nothing has to be hidden first.
    for (std::size_t i = 0; i < MainMenuPlaces.size(); ++i) Place(table.Buttons[i], MainMenuPlaces[i]);
    table.ButtonCount = 5;
    table.CaptionColour = CaptionRed;
}

void LayOutNamingScreen(ButtonTable& table) { LayOut(table, NamingPlaces, CaptionGreen); }

void LayOutGameScreen(ButtonTable& table) { LayOut(table, GamePlaces, CaptionGame); }

void LayOutNoButtons(ButtonTable& table) {
    HideLive(table);
    table.ButtonCount = 0;
    table.CaptionColour = CaptionRed;
}

bool Inside(const TGameBut& button, std::int32_t x, std::int32_t y) {
    // In 64 bits so that no rectangle near the int32 limits can overflow.
    const std::int64_t left = button.Left, top = button.Top;
    // With Left 244 and Width 151, x from 245 to 394 hits, while 244 and 395 miss. A rectangle of
    // zero width or height contains no point.
    return left < x && x < left + button.Width && top < y && y < top + button.Height;
}

bool HighlightAt(ButtonTable& table, std::int32_t x, std::int32_t y) {
    bool repaint = false;
    for (std::size_t i = 0; i <= LastButtonIndex(table); ++i) {
        TGameBut& button = table.Buttons[i];
        const bool inside = Inside(button, x, y);
        // A button already pressed is left alone while the pointer stays inside, so small
        // movements do not disturb its animation.
        if (inside && button.State == ButtonIdle) {
            button.State = ButtonHighlighted;
            repaint = true;
        } else if (!inside && button.State != ButtonIdle) {
            button.State = ButtonIdle;  // a press still animating never fires
            repaint = true;
        }
    }
    return repaint;
}

bool ReleaseReturnsToMenu(bool recordsShown, std::uint8_t menuState) { return recordsShown || menuState == 4; }

namespace {

// A press half way through its animation starts it again.
bool PressOne(TGameBut& button, std::uint8_t pressedState) {
    // State 2 has not drawn its first step yet, so pressing again would change nothing. From 4 the
    // press goes back to 2.
    if (button.State == ButtonPressed) return false;
    button.State = pressedState;
    return true;
}

// Hidden entries are not filtered out here. Their state may change, but StepButton returns before
// looking at it, and Place resets it before the entry is shown again.
bool Press(ButtonTable& table, std::int32_t x, std::int32_t y, std::uint8_t pressedState) {
    bool repaint = false;
    for (std::size_t i = 0; i <= LastButtonIndex(table); ++i) {
        TGameBut& button = table.Buttons[i];
        if (Inside(button, x, y) && PressOne(button, pressedState)) repaint = true;
    }
    return repaint;
}

// Only a button the player can see can be pressed from the keyboard.
bool PressIndex(ButtonTable& table, std::size_t index, std::uint8_t pressedState) {
    if (index > LastButtonIndex(table) || table.Buttons[index].Shown != 1) return false;
    return PressOne(table.Buttons[index], pressedState);
}

}  // namespace

bool PressMainWindow(ButtonTable& table, std::int32_t x, std::int32_t y, bool graphicsOn) {
    return Press(table, x, y, graphicsOn ? ButtonPressed : ButtonComplete);
}

bool PressGameWindow(ButtonTable& table, std::int32_t x, std::int32_t y) {
    return Press(table, x, y, ButtonPressed);
}

bool PressMainWindowButton(ButtonTable& table, std::size_t index, bool graphicsOn) {
    return PressIndex(table, index, graphicsOn ? ButtonPressed : ButtonComplete);
}

bool PressGameWindowButton(ButtonTable& table, std::size_t index) {
    return PressIndex(table, index, ButtonPressed);
}

ButtonOrder ButtonsInScreenOrder(const ButtonTable& table) {
    ButtonOrder order;
    for (std::size_t i = 0; i <= LastButtonIndex(table); ++i)
        if (table.Buttons[i].Shown == 1) order.Index[order.Count++] = static_cast<std::uint8_t>(i);
    const auto above = [&table](std::uint8_t a, std::uint8_t b) {
        const TGameBut& x = table.Buttons[a];
        const TGameBut& y = table.Buttons[b];
        return x.Top != y.Top ? x.Top < y.Top : x.Left < y.Left;
    };
    // Only the filled part is sorted; the unused zeros behind it would pass for button 0. The main
    // menu comes out as 0, 1, 3, 2, 4, 5.
    std::stable_sort(order.Index.begin(), order.Index.begin() + static_cast<std::ptrdiff_t>(order.Count), above);
    return order;
}

bool HighlightButton(ButtonTable& table, std::size_t index) {
    if (index >= ButtonSlots) return false;
    // Whatever the state was, it is overwritten, so a press still animating on this button is
    // dropped.
    table.Buttons[index].State = ButtonHighlighted;
    return true;
}

// A press that starts at 2 draws looks 2, 3, 4 and 5 in four passes and fires in the fifth. While
// a button is hidden its state stands still.
ButtonPassStep StepButton(TGameBut& button) {
    ButtonPassStep step;
    if (button.Shown != 1) return step;
    switch (button.State) {
    case ButtonHighlighted:
        step.Draw = true;
        step.Look = ButtonHighlighted;
        break;
    case 2:
    case 3:
    case 4:
    case 5:
        step.Draw = true;
        step.Look = button.State;
        step.Repaint = true;
        // From 5 the state jumps to 7, because 6 would fall to the default case and the press
        // would end without firing.
        button.State = button.State == 5 ? ButtonComplete : static_cast<std::uint8_t>(button.State + 1);
        break;
    case ButtonComplete:
        // The caption vanishes for one pass; the button stays lit after its action.
        step.Repaint = true;
        step.Fire = true;
        // The state leaves 7 before the caller runs the action, so a pass nested inside that
        // action finds the button merely highlighted and does not fire it twice.
        button.State = ButtonHighlighted;
        break;
    default:
        step.Draw = true;
        step.Look = ButtonIdle;
        break;
    }
    return step;
}

MainCaptionFont MainWindowCaptionFont(std::uint8_t look) {
    switch (look) {
    // The highlighted look and the first press step share a font, so the growth starts to show at
    // look 3.
    case 1:
    case 2: return {14, true, false};
    case 3: return {16, true, false};
    case 4: return {18, true, false};
    case 5: return {20, true, false};
    default: return {12, false, true};
    }
}

// ButtonPainter's constructor dereferences the results for red and green unchecked, so these two
// must keep returning a colour.
std::optional<Rgb> MainWindowCaptionColour(std::uint8_t captionColour) {
    switch (captionColour) {
    case CaptionRed: return Rgb{255, 0, 0};
    case CaptionGreen: return Rgb{0, 128, 0};
    default: return std::nullopt;
    }
}

Rgb GameWindowCaptionColour(std::uint8_t look) {
    switch (look) {
    case 1: return {0, 225, 0};
    case 2: return {0, 253, 0};
    case 3: return {101, 252, 1};
    case 4: return {185, 255, 53};
    case 5: return {240, 255, 157};
    default: return {0, 183, 0};
    }
}

CaptionPoint CaptionTopLeft(const TGameBut& button, std::int32_t textWidth, std::int32_t textHeight) {
    // Each half is truncated on its own: Left 503, Width 88 and a text 41 wide give 503 + 44 - 20
    // = 527, where halving the difference would give 526. A text wider than the button starts left
    // of it.
    return {button.Left + button.Width / 2 - textWidth / 2, button.Top + button.Height / 2 - textHeight / 2};
}

}  // namespace tg
