/*
 * Checks the message box as a player meets it: caption, icon, button texts, plain text shown
 * without markup, and the answer that each way of leaving it gives. ShowMessage blocks in the
 * box's own event loop, so every test first arms a callback with WhenModal; the callback fires
 * while the box is up, copies what it sees into locals and gets the box closed. The expectations
 * on those locals run once ShowMessage has returned. Armed the other way round, the call would
 * block with nothing there to end it.
 */
#include "ui/dialogs/message_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/ui/dialogs/modal_driver.h"
#include "tests/ui/dialogs/qstring_printer.h"

namespace tg::ui {
namespace {

using testing::WhenModal;

struct BoxLook {
    BoxKind Kind;
    QString Caption;
    QMessageBox::Icon Icon;
};

class MessageBoxLook : public ::testing::TestWithParam<BoxLook> {};

TEST_P(MessageBoxLook, CaptionIconAndButtons) {
    const BoxLook look = GetParam();
    for (const bool yesNo : {false, true}) {
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            caption = box->windowTitle();
            icon = box->icon();
            text = box->text();
            for (QAbstractButton* b : box->buttons()) buttons << b->text();
            // The order of buttons() is not something to rely on, so the texts are sorted; "Да"
            // sorts before "Нет", which is the order of the expected list.
            buttons.sort();
            // Return presses the default button, which ends the box's loop and lets ShowMessage
            // return.
            QTest::keyClick(box, Qt::Key_Return);
        });
        ShowMessage(nullptr, look.Kind, QStringLiteral("Город <b>растёт</b>"), yesNo);
        EXPECT_EQ(caption, look.Caption);
        EXPECT_EQ(icon, look.Icon);
        EXPECT_EQ(text, QStringLiteral("Город <b>растёт</b>"));
        EXPECT_EQ(buttons, yesNo ? (QStringList{"Да", "Нет"}) : (QStringList{"ОК"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MessageBoxLook,
                         ::testing::Values(BoxLook{BoxKind::Plain, "Тихоград 1.1 Norvath group", QMessageBox::NoIcon},
                                           BoxLook{BoxKind::Error, "Error", QMessageBox::Critical},
                                           BoxLook{BoxKind::Warning, "Warning", QMessageBox::Warning}));

TEST(MessageBox, PlainTextIsNotMarkup) {
    // Starts at a value the test does not expect, so a callback that never ran fails the check
    // below.
    Qt::TextFormat format = Qt::AutoText;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        format = box->textFormat();
        box->close();
    });
    ShowMessage(nullptr, BoxKind::Plain, QStringLiteral("<i>Град</i>"));
    EXPECT_EQ(format, Qt::PlainText);
}

// How the player leaves the box, and what the game is told.
struct Leaving {
    const char* Name;
    bool YesNo;
    std::function<void(QMessageBox*)> Act;
    Answer Expected;
};

void PressKey(QMessageBox* box, Qt::Key key) { QTest::keyClick(box, key); }
// The caption must match exactly. If no button has it, nothing is clicked and the box stays open,
// which the caller sees as a failure.
void ClickButton(QMessageBox* box, const QString& caption) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == caption) QTest::mouseClick(b, Qt::LeftButton);
}
// What the title bar's close button does: a close request to the window.
void CloseBox(QMessageBox* box) { box->close(); }

class MessageBoxAnswer : public ::testing::TestWithParam<Leaving> {};

TEST_P(MessageBoxAnswer, TellsHowTheBoxWasLeft) {
    const Leaving& leaving = GetParam();
    // True until the callback proves otherwise, so a box that never came up fails too.
    bool stillOpen = true;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        leaving.Act(box);
        // The key, click or close request is handled before Act returns, so the visibility read
        // here already shows whether it worked.
        stillOpen = box->isVisible();
        if (stillOpen) box->done(0);  // do not hang on a failure
    });
    EXPECT_EQ(ShowMessage(nullptr, BoxKind::Warning, QStringLiteral("Эпидемия!"), leaving.YesNo), leaving.Expected)
        << leaving.Name;
    EXPECT_FALSE(stillOpen) << leaving.Name;
}

// Esc and the close button part ways on a box with a single button: Esc counts as Ok, the close
// button as Closed. On a Yes/No box both mean No. Test names are built from the index, giving
// Case0, Case1 and so on, because GoogleTest does not accept the spaces and slashes in Name; Name
// is printed with a failure instead.
INSTANTIATE_TEST_SUITE_P(
    Ways, MessageBoxAnswer,
    ::testing::Values(Leaving{"Enter", false, [](QMessageBox* b) { PressKey(b, Qt::Key_Return); }, Answer::Ok},
                      Leaving{"keypad Enter", false, [](QMessageBox* b) { PressKey(b, Qt::Key_Enter); }, Answer::Ok},
                      Leaving{"Esc", false, [](QMessageBox* b) { PressKey(b, Qt::Key_Escape); }, Answer::Ok},
                      Leaving{"OK button", false, [](QMessageBox* b) { ClickButton(b, "ОК"); }, Answer::Ok},
                      Leaving{"close button", false, CloseBox, Answer::Closed},
                      Leaving{"Enter on Yes/No", true, [](QMessageBox* b) { PressKey(b, Qt::Key_Return); },
                              Answer::Yes},
                      Leaving{"Yes", true, [](QMessageBox* b) { ClickButton(b, "Да"); }, Answer::Yes},
                      Leaving{"No", true, [](QMessageBox* b) { ClickButton(b, "Нет"); }, Answer::No},
                      Leaving{"Esc on Yes/No", true, [](QMessageBox* b) { PressKey(b, Qt::Key_Escape); }, Answer::No},
                      Leaving{"close button on Yes/No", true, CloseBox, Answer::No}),
    [](const ::testing::TestParamInfo<Leaving>& info) { return "Case" + std::to_string(info.index); });

TEST(MessageBox, Utf8TextArrivesWhole) {
    QString text;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        PressKey(box, Qt::Key_Escape);
    });
    // Each Cyrillic letter takes two bytes in UTF-8, so a byte-by-byte conversion would give a
    // different string from the one expected below.
    const std::string utf8 = "Финансы: -120 (13)";
    EXPECT_EQ(ShowMessageUtf8(nullptr, BoxKind::Plain, utf8), Answer::Ok);
    EXPECT_EQ(text, QString::fromUtf8(utf8));
}

}  // namespace
}  // namespace tg::ui
