// The painted buttons' rules, without a window: layouts, hit test, highlight,
// press and the animation a pass at a time.
#include "ui/buttons/painted_buttons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tg {
namespace {

struct Rect {
    const char* Caption;
    std::int32_t Left, Top, Width, Height;
};

// Checks entries from 0 up to the length of the expected list, and that each is shown and idle.
// Entries after those are not looked at, so a test that cares about them checks them itself.
void ExpectButtons(const ButtonTable& table, const std::vector<Rect>& expected) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const TGameBut& b = table.Buttons[i];
        EXPECT_EQ(b.Caption, expected[i].Caption);
        EXPECT_EQ(b.Left, expected[i].Left);
        EXPECT_EQ(b.Top, expected[i].Top);
        EXPECT_EQ(b.Width, expected[i].Width);
        EXPECT_EQ(b.Height, expected[i].Height);
        EXPECT_EQ(b.Shown, 1);
        EXPECT_EQ(b.State, ButtonIdle);
    }
}

// Listed by table index, not from top to bottom: "Настройки" (top 384) comes before "Рекорды" (top
// 323). The screen order test relies on that difference.
const std::vector<Rect> kMainMenu = {
    {"Новая", 280, 205, 241, 54},    {"Загрузить", 280, 263, 241, 54}, {"Настройки", 280, 384, 241, 54},
    {"Рекорды", 280, 323, 241, 54},  {"Создатель", 280, 443, 241, 54}, {"Выход", 280, 503, 241, 54},
};
const std::vector<Rect> kNaming = {{"Начать", 244, 260, 151, 34}, {"Отмена", 400, 260, 151, 34}};
const std::vector<Rect> kGame = {
    {"Ход >>", 503, 564, 88, 26}, {"Сохранить", 606, 564, 88, 26}, {"Гл. меню", 708, 564, 88, 26}};

ButtonTable MainMenu() {
    ButtonTable table;
    LayOutMainMenu(table);
    return table;
}

ButtonTable GameScreen() {
    ButtonTable table;
    LayOutGameScreen(table);
    return table;
}

TEST(ButtonLayouts, MainMenuHoldsAllSixInIndexOrder) {
    // Starts from another screen with one button in mid-animation, to show that the layout
    // replaces captions and rectangles and also sets State back to idle.
    ButtonTable table = GameScreen();
    table.Buttons[1].State = 4;
    LayOutMainMenu(table);
    // ButtonCount holds the index of the last live entry, so six buttons give 5. Loops over the
    // live entries must include it.
    EXPECT_EQ(table.ButtonCount, 5);
    EXPECT_EQ(table.CaptionColour, CaptionRed);
    ExpectButtons(table, kMainMenu);
}

TEST(ButtonLayouts, NamingScreenTakesDownTheMenuAndKeepsItsOldRectangles) {
    ButtonTable table = MainMenu();
    table.Buttons[0].State = ButtonHighlighted;
    LayOutNamingScreen(table);
    EXPECT_EQ(table.ButtonCount, 1);
    EXPECT_EQ(table.CaptionColour, CaptionGreen);
    ExpectButtons(table, kNaming);
    // The naming screen fills entries 0 and 1 only. The others are hidden but keep the menu's
    // captions and places. Indexing kMainMenu here requires ButtonSlots to be no more than its six
    // rows.
    for (std::size_t i = 2; i < ButtonSlots; ++i) {
        EXPECT_EQ(table.Buttons[i].Shown, 0) << i;
        EXPECT_EQ(table.Buttons[i].Caption, kMainMenu[i].Caption) << i;
        EXPECT_EQ(table.Buttons[i].Top, kMainMenu[i].Top) << i;
    }
}

TEST(ButtonLayouts, GameScreenHasThreeButtons) {
    ButtonTable table = MainMenu();
    LayOutNamingScreen(table);
    LayOutGameScreen(table);
    EXPECT_EQ(table.ButtonCount, 2);
    EXPECT_EQ(table.CaptionColour, CaptionGame);
    ExpectButtons(table, kGame);
    for (std::size_t i = 3; i < ButtonSlots; ++i) EXPECT_EQ(table.Buttons[i].Shown, 0) << i;
}

TEST(ButtonLayouts, RecordsAndCreditsOnlyTakeTheButtonsDown) {
    ButtonTable table = MainMenu();
    LayOutNoButtons(table);
    // 0 does not mean an empty table: entry 0 still counts as live and only its Shown flag keeps
    // it off the screen.
    EXPECT_EQ(table.ButtonCount, 0);
    EXPECT_EQ(table.CaptionColour, CaptionRed);
    for (std::size_t i = 0; i < ButtonSlots; ++i) {
        EXPECT_EQ(table.Buttons[i].Shown, 0) << i;
        EXPECT_EQ(table.Buttons[i].Caption, kMainMenu[i].Caption) << i;
        EXPECT_EQ(table.Buttons[i].Left, kMainMenu[i].Left) << i;
    }
}

// Only the live entries (0 to ButtonCount) are taken down.
TEST(ButtonLayouts, EntriesPastButtonCountAreLeftAlone) {
    ButtonTable table = GameScreen();
    // The game screen's ButtonCount is 2, so entry 4 is out of reach of the take-down, which
    // clears Shown in entries 0 to 2.
    table.Buttons[4].Shown = 1;
    LayOutNoButtons(table);
    EXPECT_EQ(table.Buttons[4].Shown, 1);
    EXPECT_EQ(table.Buttons[2].Shown, 0);
}

TEST(ButtonHitTest, BorderPixelsAreOutside) {
    TGameBut b;  // 280, 205, 241 x 54: inside are x 281..520, y 206..258
    b.Left = 280, b.Top = 205, b.Width = 241, b.Height = 54;
    struct Point {
        std::int32_t X, Y;
        bool In;
    };
    // Both ends are strict: 280 < x < 280 + 241 = 521 and 205 < y < 205 + 54 = 259. Each edge is
    // tried with the pixel on it and the one just inside, then the corners, then points well away.
    const Point points[] = {
        {280, 230, false}, {281, 230, true},  {521, 230, false}, {520, 230, true},
        {400, 205, false}, {400, 206, true},  {400, 259, false}, {400, 258, true},
        {280, 205, false}, {281, 206, true},  {521, 259, false}, {520, 258, true},
        {0, 0, false},     {279, 230, false}, {400, 300, false}, {-5, -5, false},
    };
    for (const Point& p : points) EXPECT_EQ(Inside(b, p.X, p.Y), p.In) << p.X << ", " << p.Y;
    b.Shown = 0;  // hidden buttons still take the hit
    EXPECT_TRUE(Inside(b, 281, 206));
}

TEST(ButtonHighlight, LightsUnderThePointerAndGoesOutWhenItLeaves) {
    ButtonTable table = MainMenu();
    // The result says whether a state changed, that is, whether a repaint is due; it does not say
    // whether the pointer is over a button.
    EXPECT_TRUE(HighlightAt(table, 400, 230));  // over "Новая"
    EXPECT_EQ(table.Buttons[MenuNew].State, ButtonHighlighted);
    EXPECT_FALSE(HighlightAt(table, 401, 231));  // still inside: nothing to repaint
    // One call both puts out the old button and lights the new one, so a pointer that jumps
    // straight across never leaves two lit.
    EXPECT_TRUE(HighlightAt(table, 400, 290));   // over "Загрузить"
    EXPECT_EQ(table.Buttons[MenuNew].State, ButtonIdle);
    EXPECT_EQ(table.Buttons[MenuLoad].State, ButtonHighlighted);
    EXPECT_TRUE(HighlightAt(table, 10, 10));
    EXPECT_FALSE(HighlightAt(table, 11, 10));
    for (const TGameBut& b : table.Buttons) EXPECT_EQ(b.State, ButtonIdle);
}

TEST(ButtonHighlight, TheGapBetweenButtonsLightsNothing) {
    ButtonTable table = MainMenu();
    EXPECT_FALSE(HighlightAt(table, 400, 260));  // between "Новая" (ends 259) and "Загрузить" (264 on)
}

TEST(ButtonHighlight, OnlyLiveEntriesAreScanned) {
    ButtonTable table = MainMenu();
    LayOutGameScreen(table);
    EXPECT_FALSE(HighlightAt(table, 400, 230));  // the old "Новая" rectangle, past ButtonCount
    EXPECT_EQ(table.Buttons[MenuNew].State, ButtonIdle);
}

// Runs passes until the button stops asking for one; returns the looks drawn
// and how often it fired.
struct Passes {
    std::vector<int> Looks;  // -1: nothing drawn
    int Fired = 0;
};
// Steps the button itself, so its State afterwards is where the animation ended. The pass that
// asks for no repaint is still recorded, which puts the final look in the list. The limit stops a
// button that would ask for ever.
Passes RunPasses(TGameBut& button, int limit = 20) {
    Passes result;
    for (int pass = 0; pass < limit; ++pass) {
        const ButtonPassStep step = StepButton(button);
        result.Looks.push_back(step.Draw ? step.Look : -1);
        result.Fired += step.Fire ? 1 : 0;
        if (!step.Repaint) break;
    }
    return result;
}

TEST(ButtonAnimation, RunsTwoThreeFourFiveSevenThenStaysLit) {
    ButtonTable table = GameScreen();
    ASSERT_TRUE(PressGameWindow(table, 547, 577));
    EXPECT_EQ(table.Buttons[GameNextStep].State, ButtonPressed);
    const Passes passes = RunPasses(table.Buttons[GameNextStep]);
    // States 2 to 5 are each drawn as themselves, 5 is followed by 7, and 7 fires without drawing
    // and becomes 1. The sixth pass draws the lit look and asks for nothing more.
    EXPECT_EQ(passes.Looks, (std::vector<int>{2, 3, 4, 5, -1, 1}));
    EXPECT_EQ(passes.Fired, 1);
    EXPECT_EQ(table.Buttons[GameNextStep].State, ButtonHighlighted);
}

TEST(ButtonAnimation, FiresFromStateSevenAfterTheRepaintRequest) {
    TGameBut b;
    b.Shown = 1;
    b.State = ButtonComplete;
    // State is already back to highlighted when the caller sees Fire, so the next pass can't fire
    // again. Repaint comes along with it because this pass drew nothing and the lit look is still
    // to be painted.
    const ButtonPassStep step = StepButton(b);
    EXPECT_FALSE(step.Draw);
    EXPECT_TRUE(step.Repaint);
    EXPECT_TRUE(step.Fire);
    EXPECT_EQ(b.State, ButtonHighlighted);
}

TEST(ButtonAnimation, MovingAwayCancelsThePress) {
    ButtonTable table = GameScreen();
    PressGameWindow(table, 650, 577);  // "Сохранить"
    StepButton(table.Buttons[GameSave]);
    StepButton(table.Buttons[GameSave]);
    // Two steps have brought the state from 2 to 4. The point (650, 500) is above the whole bar,
    // so the button goes idle, and the next pass draws the idle look without reaching 7, the state
    // that fires.
    EXPECT_TRUE(HighlightAt(table, 650, 500));
    EXPECT_EQ(RunPasses(table.Buttons[GameSave]).Fired, 0);
    EXPECT_EQ(table.Buttons[GameSave].State, ButtonIdle);
}

TEST(ButtonAnimation, StayingInsideKeepsTheAnimationGoing) {
    ButtonTable table = GameScreen();
    PressGameWindow(table, 650, 577);
    StepButton(table.Buttons[GameSave]);
    // Moving within the pressed button must not set it back to highlighted: that would drop state
    // 3 and the press would never fire.
    EXPECT_FALSE(HighlightAt(table, 651, 578));
    EXPECT_EQ(table.Buttons[GameSave].State, 3);
}

TEST(ButtonPress, AReleaseMidAnimationStartsItAgain) {
    // States 3 to 5 all go back to ButtonPressed, so the animation starts over and the action
    // waits for the new run to finish.
    for (std::uint8_t state : {3, 4, 5}) {
        ButtonTable table = GameScreen();
        table.Buttons[GameMainMenu].State = state;
        EXPECT_TRUE(PressGameWindow(table, 750, 577)) << int(state);
        EXPECT_EQ(table.Buttons[GameMainMenu].State, ButtonPressed) << int(state);
    }
    ButtonTable table = GameScreen();
    table.Buttons[GameMainMenu].State = ButtonPressed;
    EXPECT_FALSE(PressGameWindow(table, 750, 577));  // already at its first step
}

TEST(ButtonPress, TheBorderDoesNothingAndOnePixelInPresses) {
    ButtonTable table = GameScreen();
    // 503 is the left edge and 591 = 503 + 88 the right one, both outside. The two windows' press
    // functions are tried on the same table because they share the border rule.
    EXPECT_FALSE(PressGameWindow(table, 503, 577));
    EXPECT_FALSE(PressMainWindow(table, 591, 577, true));
    EXPECT_EQ(table.Buttons[GameNextStep].State, ButtonIdle);
    EXPECT_TRUE(PressGameWindow(table, 504, 577));
    EXPECT_EQ(table.Buttons[GameNextStep].State, ButtonPressed);
}

TEST(ButtonPress, MainWindowWithoutGraphicsActsOnTheNextPassWithoutGrowing) {
    ButtonTable table = MainMenu();
    HighlightAt(table, 400, 530);
    // Without graphics the press skips states 2 to 5 and goes straight to ButtonComplete. The
    // first pass therefore fires undrawn and the second draws the lit look.
    ASSERT_TRUE(PressMainWindow(table, 400, 530, false));  // "Выход"
    EXPECT_EQ(table.Buttons[MenuExit].State, ButtonComplete);
    const Passes passes = RunPasses(table.Buttons[MenuExit]);
    EXPECT_EQ(passes.Looks, (std::vector<int>{-1, 1}));
    EXPECT_EQ(passes.Fired, 1);
}

TEST(ButtonPress, MainWindowWithGraphicsAnimates) {
    ButtonTable table = MainMenu();
    ASSERT_TRUE(PressMainWindow(table, 400, 350, true));  // "Рекорды"
    EXPECT_EQ(table.Buttons[MenuRecords].State, ButtonPressed);
    EXPECT_EQ(RunPasses(table.Buttons[MenuRecords]).Looks, (std::vector<int>{2, 3, 4, 5, -1, 1}));
}

TEST(ButtonPress, RecordsAndCreditsReturnOnAnyRelease) {
    struct Case {
        bool RecordsShown;
        std::uint8_t MenuState;
        bool Returns;
    };
    // Either condition is enough by itself: RecordsShown with any menu state, or menu state 4 with
    // RecordsShown false. The last three rows have neither.
    const Case cases[] = {{true, 3, true}, {false, 4, true}, {true, 4, true},
                          {false, 1, false}, {false, 2, false}, {false, 3, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ReleaseReturnsToMenu(c.RecordsShown, c.MenuState), c.Returns) << c.RecordsShown << int(c.MenuState);
}

TEST(ButtonPass, HiddenButtonsAreSkippedAndKeepTheirState) {
    // A default TGameBut is not shown. Its pending press is neither advanced nor dropped, so the
    // state waits as it is.
    TGameBut b;
    b.State = ButtonPressed;
    const ButtonPassStep step = StepButton(b);
    EXPECT_FALSE(step.Draw || step.Repaint || step.Fire);
    EXPECT_EQ(b.State, ButtonPressed);
}

TEST(ButtonPass, StateSixAndStrangerOnesLookIdle) {
    // 6, 8 and 255 have no step of their own: they are drawn as idle, ask for no repaint and are
    // not corrected to 0. State 0 is here for comparison.
    for (std::uint8_t state : {0, 6, 8, 255}) {
        TGameBut b;
        b.Shown = 1;
        b.State = state;
        const ButtonPassStep step = StepButton(b);
        EXPECT_TRUE(step.Draw);
        EXPECT_EQ(step.Look, ButtonIdle);
        EXPECT_FALSE(step.Repaint || step.Fire);
        EXPECT_EQ(b.State, state);
    }
}

TEST(ButtonKeys, AKeyLightsItsButton) {
    ButtonTable table = GameScreen();
    EXPECT_TRUE(HighlightButton(table, GameMainMenu));
    EXPECT_EQ(table.Buttons[GameMainMenu].State, ButtonHighlighted);
    // ButtonSlots is one past the last index, so it has to be refused before the table is touched.
    EXPECT_FALSE(HighlightButton(table, ButtonSlots));
}

// Enter or Space on a focused button goes the way of a click on it.
TEST(ButtonKeys, AKeyPressesLikeAClick) {
    struct Case {
        bool Game, Graphics;
        std::uint8_t Expected;
    };
    for (const Case& c : {Case{false, true, ButtonPressed}, Case{false, false, ButtonComplete},
                          Case{true, false, ButtonPressed}}) {
        ButtonTable table = c.Game ? GameScreen() : MainMenu();
        const std::size_t index = c.Game ? std::size_t{GameSave} : std::size_t{MenuRecords};
        // The copy takes the mouse route from the same starting table, so the two end states can
        // be compared directly.
        ButtonTable clicked = table;
        const TGameBut& b = table.Buttons[index];
        // The centre is clear of the border pixels, which would not press. For "Сохранить" it is
        // 606 + 44 = 650, 564 + 13 = 577.
        const std::int32_t x = b.Left + b.Width / 2, y = b.Top + b.Height / 2;
        ASSERT_TRUE(c.Game ? PressGameWindow(clicked, x, y) : PressMainWindow(clicked, x, y, c.Graphics));
        EXPECT_TRUE(c.Game ? PressGameWindowButton(table, index) : PressMainWindowButton(table, index, c.Graphics));
        EXPECT_EQ(table.Buttons[index].State, c.Expected);
        EXPECT_EQ(table.Buttons[index].State, clicked.Buttons[index].State);
    }
    // Not again while at its first step; never a button that is not on screen.
    ButtonTable game = GameScreen();
    ASSERT_TRUE(PressGameWindowButton(game, GameNextStep));
    EXPECT_FALSE(PressGameWindowButton(game, GameNextStep));
    // Index 3 is a real slot but lies past the game screen's last live entry, 2. The next call
    // goes past the array itself.
    EXPECT_FALSE(PressGameWindowButton(game, 3));
    EXPECT_FALSE(PressGameWindowButton(game, ButtonSlots + 1));
    ButtonTable records = MainMenu();
    LayOutNoButtons(records);
    // Entry 0 is within ButtonCount here, so it is the Shown flag that refuses the key. The hit
    // test, by contrast, ignores Shown.
    EXPECT_FALSE(PressMainWindowButton(records, 0, true));
}

TEST(ButtonKeys, TheScreenOrderIsTheReadingOrder) {
    // Only the first Count places of Index mean anything, so the rest are cut off before
    // comparing.
    const auto order = [](const ButtonTable& table) {
        const ButtonOrder o = ButtonsInScreenOrder(table);
        return std::vector<int>(o.Index.begin(), o.Index.begin() + static_cast<std::ptrdiff_t>(o.Count));
    };
    ButtonTable table = MainMenu();
    // Records comes before Options because its top is 323 against 384, although its table index is
    // the higher one.
    EXPECT_EQ(order(table), (std::vector<int>{MenuNew, MenuLoad, MenuRecords, MenuOptions, MenuCredits, MenuExit}));
    LayOutNamingScreen(table);
    EXPECT_EQ(order(table), (std::vector<int>{NamingStart, NamingCancel}));
    LayOutGameScreen(table);
    EXPECT_EQ(order(table), (std::vector<int>{GameNextStep, GameSave, GameMainMenu}));
    LayOutNoButtons(table);
    EXPECT_TRUE(order(table).empty());
}

TEST(ButtonLooks, MainWindowFontsByState) {
    struct Look {
        int Points;
        bool Bold, Reapply;
    };
    // Indexed by look. Looks 1 and 2 share a font, so the caption starts to grow only at look 3.
    // Look 0 is the only one that asks for the colour to be applied again.
    const Look looks[] = {{12, false, true}, {14, true, false}, {14, true, false},
                          {16, true, false}, {18, true, false}, {20, true, false}};
    for (std::uint8_t look = 0; look < 6; ++look) {
        const MainCaptionFont font = MainWindowCaptionFont(look);
        EXPECT_EQ(font.Points, looks[look].Points) << int(look);
        EXPECT_EQ(font.Bold, looks[look].Bold) << int(look);
        EXPECT_EQ(font.ReapplyColour, looks[look].Reapply) << int(look);
    }
    EXPECT_EQ(MainWindowCaptionColour(CaptionRed), (Rgb{255, 0, 0}));
    EXPECT_EQ(MainWindowCaptionColour(CaptionGreen), (Rgb{0, 128, 0}));
    // The game screen's caption colour has no fixed value in the main window, so callers must be
    // ready for an empty result.
    EXPECT_FALSE(MainWindowCaptionColour(CaptionGame).has_value());
}

TEST(ButtonLooks, GameWindowColoursByState) {
    const Rgb colours[] = {{0, 183, 0}, {0, 225, 0}, {0, 253, 0}, {101, 252, 1}, {185, 255, 53}, {240, 255, 157}};
    for (std::uint8_t look = 0; look < 6; ++look) EXPECT_EQ(GameWindowCaptionColour(look), colours[look]) << int(look);
}

TEST(ButtonCaption, CentredWithHalvesTruncated) {
    TGameBut b;
    b.Left = 280, b.Top = 205, b.Width = 241, b.Height = 54;
    // Box and text are halved separately: 54 / 2 - 19 / 2 = 27 - 9 = 18, giving y 223. Halving the
    // difference, (54 - 19) / 2 = 17, would put the caption one pixel higher.
    EXPECT_EQ(CaptionTopLeft(b, 51, 19), (CaptionPoint{280 + 120 - 25, 205 + 27 - 9}));
    EXPECT_EQ(CaptionTopLeft(b, 50, 18), (CaptionPoint{280 + 120 - 25, 205 + 27 - 9}));
    b.Left = 503, b.Top = 564, b.Width = 88, b.Height = 26;
    // Here the order of halving shows in x as well: 44 - 22 = 22, where (88 - 45) / 2 would be 21.
    EXPECT_EQ(CaptionTopLeft(b, 45, 17), (CaptionPoint{503 + 44 - 22, 564 + 13 - 8}));
}

}  // namespace
}  // namespace tg
