// The spin fields of the game screen: they show their models, type through
// them, and let the window's keys through.
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "sim/new_game.h"
#include "ui/game_screen/game_screen_controls.h"
#include "ui/game_screen/spin_edit_widget.h"

namespace tg::ui {
namespace {

// Tests the tie between a SpinField model and the SpinEditWidget that shows it, in both
// directions: a change to the model appears in the widget at once, and keys and arrow clicks on
// the widget change the model. Typed text may leave the limits until focus is lost, while steps
// stop at them. The last tests build the whole set of fields through CreateGameScreenControls and
// check their places, their models and what a new game shows.
const QColor Green(0, 128, 0), Red(255, 0, 0), Blue(0, 0, 255);

// Records the key releases that reach the widget it watches.
class KeyReleaseSpy : public QObject {
public:
    std::vector<int> Keys;
    // Returning false lets the event go on as usual. A spy on the window sees a key only if the
    // focused field ignored it, as Qt then passes it on to the parent.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) Keys.push_back(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
};

void ClickArrow(SpinEditWidget& w, QStyle::SubControl arrow) {
    QStyleOptionSpinBox option;
    option.initFrom(&w);
    option.rect = w.rect();
    option.subControls = QStyle::SC_All;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    // The style says where the arrow lies, so the click hits it in whatever style the tests run.
    const QRect r = w.style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, &w);
    QTest::mouseClick(&w, Qt::LeftButton, {}, r.center());
}

// Sends the event directly, so the field reacts before this returns and the test needs no active
// window or second widget to take the focus.
void LoseFocus(QWidget& w) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&w, &out);
}

// The order of the members matters: edit is built from field and window, and members are destroyed
// in reverse, so the window deletes the widget while the model it refers to still exists.
class SpinEditTest : public ::testing::Test {
protected:
    SpinField field{0, 999999};  // outlives the window, which deletes the widget
    QWidget window;
    SpinEditWidget* edit = new SpinEditWidget(field, &window);
    void SetUp() override { window.show(); }
};

TEST_F(SpinEditTest, LooksOfAField) {
    EXPECT_EQ(edit->size(), QSize(121, 22));
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(192, 220, 192));
    EXPECT_EQ(edit->FontColour(), Green);
    EXPECT_TRUE(edit->font().bold());
    EXPECT_EQ(edit->Text(), QStringLiteral("0"));
}

TEST_F(SpinEditTest, ShowsWhatTheModelHolds) {
    field.SetValue(42);
    EXPECT_EQ(edit->Text(), QStringLiteral("42"));
    field.SetColour(FieldColour::Red);
    EXPECT_EQ(edit->FontColour(), Red);
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(192, 220, 192));
    field.SetColour(FieldColour::Blue);
    EXPECT_EQ(edit->FontColour(), Blue);
}

TEST_F(SpinEditTest, TypingGoesThroughTheModel) {
    edit->setFocus();
    // Empties the field first; otherwise the keys would be added to the "0" it starts with.
    field.Type("");
    QTest::keyClicks(edit, "1a2");
    EXPECT_EQ(edit->Text(), QStringLiteral("12"));
    EXPECT_EQ(field.Text(), "12");
    QTest::keyClicks(edit, "34567");
    EXPECT_EQ(field.Text(), "123456");  // six characters at most
    field.Type("");
    // The minimum is 0, yet the sign is accepted and the value reads -7: typing is not held to the
    // limits.
    QTest::keyClicks(edit, "-7");
    EXPECT_EQ(field.Text(), "-7");
    EXPECT_EQ(field.Value(), -7);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(field.Text(), "-");
    EXPECT_EQ(field.Value(), 0);  // a lone sign reads as the minimum
}

TEST_F(SpinEditTest, ArrowsStepWithinTheLimits) {
    field.SetMaxValue(3);
    field.SetValue(2);
    ClickArrow(*edit, QStyle::SC_SpinBoxUp);
    EXPECT_EQ(edit->Text(), QStringLiteral("3"));
    ClickArrow(*edit, QStyle::SC_SpinBoxUp);
    EXPECT_EQ(field.Value(), 3);
    ClickArrow(*edit, QStyle::SC_SpinBoxDown);
    EXPECT_EQ(field.Value(), 2);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    // The field goes from 2 to 1 to 0, and the third press leaves it at the minimum.
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(field.Value(), 0);
    QTest::keyClick(edit, Qt::Key_PageUp);  // one step, not ten
    EXPECT_EQ(field.Value(), 1);
}

TEST_F(SpinEditTest, LeavingTheFieldClampsATypedValue) {
    field.SetMaxValue(6);
    field.Type("9");
    EXPECT_EQ(edit->Text(), QStringLiteral("9"));
    LoseFocus(*edit);
    EXPECT_EQ(edit->Text(), QStringLiteral("6"));
    field.Type("-4");
    LoseFocus(*edit);
    EXPECT_EQ(edit->Text(), QStringLiteral("0"));
}

TEST_F(SpinEditTest, TheWindowsKeysReachTheWindow) {
    KeyReleaseSpy spy;
    window.installEventFilter(&spy);
    field.SetValue(15);
    edit->setFocus();
    const std::vector<int> keys = {Qt::Key_Escape, Qt::Key_N, Qt::Key_O, Qt::Key_S};
    for (int key : keys) QTest::keyClick(edit, static_cast<Qt::Key>(key));
    EXPECT_EQ(spy.Keys, keys);
    EXPECT_EQ(edit->Text(), QStringLiteral("15"));  // letters and Esc leave the text alone
    spy.Keys.clear();
    QTest::keyClick(edit, Qt::Key_Up);  // even after an arrow key
    // A release alone is enough, since the spy records nothing else.
    QTest::keyRelease(edit, Qt::Key_N);
    EXPECT_EQ(spy.Keys, (std::vector<int>{Qt::Key_Up, Qt::Key_N}));
    EXPECT_EQ(edit->Text(), QStringLiteral("16"));
}

TEST_F(SpinEditTest, LetsGoOfTheModelWhenDestroyed) {
    // Deleting a child also takes it out of its parent, so the window will not delete it again.
    // The widget must clear OnView as it goes, or the next SetValue would call into a destroyed
    // object.
    delete edit;
    EXPECT_FALSE(field.OnView);
    field.SetValue(5);  // nothing left to call
    EXPECT_EQ(field.Text(), "5");
}

TEST(GameScreenControls, SeventeenFieldsAndTheBoxInTheirPlaces) {
    TSity city;
    PolicyFields fields(city);
    QWidget window;
    window.resize(800, 600);
    const GameScreenControls controls = CreateGameScreenControls(window, fields);
    for (int n = 1; n <= SpinFieldCount; ++n) {
        // Two blocks with a step of 20: fields 1 to 6 run from 28 to 128, fields 7 to 17 from 196
        // to 396.
        const int y = n <= 6 ? 28 + 20 * (n - 1) : 196 + 20 * (n - 7);
        SpinEditWidget* edit = controls.FieldWidget(n);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->geometry(), QRect(672, y, 121, 22)) << n;
        EXPECT_EQ(edit->objectName(), QStringLiteral("Field%1").arg(n));
        EXPECT_EQ(&edit->Model(), &fields.Field(n));
    }
    ASSERT_NE(controls.AutoTurnBox, nullptr);
    EXPECT_EQ(controls.AutoTurnBox->geometry(), QRect(704, 436, 12, 12));
    EXPECT_TRUE(controls.AutoTurnBox->text().isEmpty());
    window.show();
    // The grabbed image is in device pixels, so at a ratio of 2 it measures 24 x 24.
    const QImage box = controls.AutoTurnBox->grab().toImage();
    EXPECT_EQ(box.size(), QSize(12, 12) * box.devicePixelRatio());
}

TEST(GameScreenControls, ANewGameShowsItsPolicy) {
    TSity city;
    EnterpriseNameList names;
    PolicyFields fields(city);
    QWidget window;
    const GameScreenControls controls = CreateGameScreenControls(window, fields);
    fields.Tax(0).SetMaxValue(100);
    fields.Tax(0).SetValue(60);  // high taxes left by the last game
    // Must replace the 60 and also leave the colours green: the drop to the starting tax is not to
    // be shown as a pending cut.
    InitNewGame(city, names, fields);
    const QString shown[] = {"5", "2", "2", "2", "2", "1", "10", "1", "1", "1", "2", "1", "1", "3", "1", "1", "1"};
    for (int n = 1; n <= SpinFieldCount; ++n) {
        EXPECT_EQ(controls.FieldWidget(n)->Text(), shown[n - 1]) << n;
        EXPECT_EQ(controls.FieldWidget(n)->FontColour(), Green) << n;
    }
    QTest::keyClicks(controls.FieldWidget(1), "9");  // typed on to 59: a rise
    EXPECT_EQ(controls.FieldWidget(1)->FontColour(), Red);
}

}  // namespace
}  // namespace tg::ui
