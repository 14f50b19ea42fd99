// The painted buttons of the main window and the game window: the one table
// both windows share, the screen layouts, the hit test, the highlight under
// the pointer, the press and the press animation. Plain C++: the windows
// paint what this model tells them (button_painter.h) and the rules are
// tested without a display.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tg {

// Button states. 6 is never set and looks like Idle; so does anything unknown.
inline constexpr std::uint8_t ButtonIdle = 0;
inline constexpr std::uint8_t ButtonHighlighted = 1;
inline constexpr std::uint8_t ButtonPressed = 2;  // first animation step; 3, 4, 5 follow
inline constexpr std::uint8_t ButtonComplete = 7;  // the next pass fires the action

// One painted button.
struct TGameBut {
    std::uint8_t Shown = 0;  // 1: painted on the current screen
    std::int32_t Left = 0;   // rectangle in window client pixels
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::uint8_t State = ButtonIdle;
    std::string Caption;  // UTF-8
};

// CaptionColour values: the main window's caption colour.
inline constexpr std::uint8_t CaptionRed = 0;    // main menu, records, credits
inline constexpr std::uint8_t CaptionGreen = 1;  // naming screen
inline constexpr std::uint8_t CaptionGame = 2;   // a game is on screen: the main window leaves its colour alone

inline constexpr std::size_t ButtonSlots = 6;

// The game keeps one table for both windows; only one of them is visible.
struct ButtonTable {
    std::array<TGameBut, ButtonSlots> Buttons{};
    std::uint8_t ButtonCount = 0;  // index of the last live entry, not a count
    std::uint8_t CaptionColour = CaptionRed;
};

// Indexes of the buttons of each screen, for the windows' actions. The main
// menu's index order is not its screen order: "Рекорды" (3) sits above
// "Настройки" (2).
enum MainMenuButton : std::uint8_t { MenuNew = 0, MenuLoad = 1, MenuOptions = 2, MenuRecords = 3, MenuCredits = 4, MenuExit = 5 };
enum NamingButton : std::uint8_t { NamingStart = 0, NamingCancel = 1 };
enum GameScreenButton : std::uint8_t { GameNextStep = 0, GameSave = 1, GameMainMenu = 2 };

// The last index every scan visits: ButtonCount, kept inside the table.
std::size_t LastButtonIndex(const ButtonTable& table);

// Screen layouts. The main menu writes all six entries; the others first
// take down the entries of the screen being left (0 to the old ButtonCount),
// then write their own. Entries past the new ButtonCount keep their old
// rectangles, unpainted.
void LayOutMainMenu(ButtonTable& table);
void LayOutNamingScreen(ButtonTable& table);
void LayOutGameScreen(ButtonTable& table);
// Records and credits: no button at all (CaptionColour back to red).
void LayOutNoButtons(ButtonTable& table);

// Strictly inside: the rectangle's border pixels are outside. Shown is not
// looked at.
bool Inside(const TGameBut& button, std::int32_t x, std::int32_t y);

// Pointer moved to (x, y): highlight what is under it, drop everything else
// (which also cancels a press still animating). Returns whether a repaint is
// needed. The main window does not call it while the records are shown.
bool HighlightAt(ButtonTable& table, std::int32_t x, std::int32_t y);

// The records and credits screens go back to the menu on any release, before
// any button is looked at.
bool ReleaseReturnsToMenu(bool recordsShown, std::uint8_t menuState);

// Pointer button (any of them) released at (x, y) in the main window: starts
// the animation, or, without the graphics option, completes the press at
// once so the next pass fires it. Returns whether a repaint is needed.
bool PressMainWindow(ButtonTable& table, std::int32_t x, std::int32_t y, bool graphicsOn);
// The same in the game window, which always animates.
bool PressGameWindow(ButtonTable& table, std::int32_t x, std::int32_t y);

// Enter or Space on the button holding the keyboard focus: the same as a
// release of the pointer over it, animation included. Returns whether a
// repaint is needed.
bool PressMainWindowButton(ButtonTable& table, std::size_t index, bool graphicsOn);
bool PressGameWindowButton(ButtonTable& table, std::size_t index);

// The live, shown buttons as the player reads them: top to bottom, then
// left to right. Tab and the arrow keys walk them in this order.
struct ButtonOrder {
    std::array<std::uint8_t, ButtonSlots> Index{};
    std::size_t Count = 0;
};
ButtonOrder ButtonsInScreenOrder(const ButtonTable& table);

// A key of the game window lights its button directly. Returns whether a
// repaint is needed (always, for a valid index).
bool HighlightButton(ButtonTable& table, std::size_t index);

// What one paint pass does with one button.
struct ButtonPassStep {
    bool Draw = false;        // draw the caption in the look below
    std::uint8_t Look = 0;    // 0 to 5: the state whose look is drawn
    bool Repaint = false;     // ask for another pass
    bool Fire = false;        // fire this button's action (after the repaint request)
};

// Advances the button one animation step and says what to draw: hidden
// buttons are skipped, 2 to 5 draw and move on, 7 draws nothing, returns to
// highlighted and fires.
ButtonPassStep StepButton(TGameBut& button);

// The main window's caption font for a look: 12 pt regular when idle,
// bold from 14 pt growing to 20 pt through the press.
struct MainCaptionFont {
    int Points = 12;
    bool Bold = false;
    bool ReapplyColour = false;  // idle captions take CaptionColour afresh
};
MainCaptionFont MainWindowCaptionFont(std::uint8_t look);

struct Rgb {
    std::uint8_t R = 0, G = 0, B = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The main window's caption colour; none for CaptionGame (left as it is).
std::optional<Rgb> MainWindowCaptionColour(std::uint8_t captionColour);

// The game window's captions stay 10 pt bold and brighten through the press.
inline constexpr int GameCaptionPoints = 10;
Rgb GameWindowCaptionColour(std::uint8_t look);

// Top-left corner of a caption of the given size centred in the button,
// halves truncated.
struct CaptionPoint {
    std::int32_t X = 0, Y = 0;
    friend bool operator==(const CaptionPoint&, const CaptionPoint&) = default;
};
CaptionPoint CaptionTopLeft(const TGameBut& button, std::int32_t textWidth, std::int32_t textHeight);

}  // namespace tg
