/*
 * Drives the options dialog through its controls and checks the three places where a change must
 * arrive: the GameOptions object, Option.txt on the disk and the effects the game hands in. The
 * fixture supplies a temporary folder, the options and a set of recording effects that append to
 * one log, so the order of effects can be compared as a list. Tests either call Preset and Apply
 * directly, or open the dialog modally and act on it from a WhenModal callback armed beforehand.
 * Opening reads the file back into the options, so what the folder holds at that moment decides
 * what the controls show.
 */
#include "ui/dialogs/options_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "storage/cp1251_codec.h"
#include "storage/options_file.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/dialogs/modal_driver.h"
#include "tests/ui/dialogs/qstring_printer.h"
#include "look/fonts_and_colours.h"

namespace tg::ui {
namespace {

using testing::WhenModal;

// Opened in binary so that the "\r\n" pairs arrive as they are on the disk. A missing file gives
// an empty string, not an error.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Counts "\r\n" pairs, going on two bytes after each one: "a\r\nb\r\n" gives 2. Text after the
// last pair is not counted as a line.
std::size_t CountLines(const std::string& bytes) {
    std::size_t lines = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
    return lines;
}

// GoogleTest builds this afresh for each test, so each one starts with default options, an empty
// log and no Option.txt. The recorded effects capture this fixture and must not outlive it; the
// tests keep their dialogs as locals, which are gone before the fixture is.
class OptionsDialogTest : public ::testing::Test {
protected:
    std::filesystem::path Folder() const { return dir.Path(); }
    std::filesystem::path OptionFile() const { return Folder() / "Option.txt"; }

    // Every effect of Apply, in the order it came, with what the options and
    // the file looked like at that moment.
    OptionsEffects Recorder() {
        OptionsEffects effects;
        effects.Music = [this](bool play) {
            log.push_back(std::string("music:") + (play ? "on" : "off"));
            fileAtMusic = std::filesystem::exists(OptionFile());
            speedAtMusic = options.AutoStepSpeed;
        };
        effects.AutoStepInterval = [this](int ms) { log.push_back("interval:" + std::to_string(ms)); };
        // A question rather than an effect, so it is not logged. It reads gameVisible when asked,
        // not when the dialog is built.
        effects.GameWindowVisible = [this] { return gameVisible; };
        effects.HelpWindow = [this](bool show) { log.push_back(std::string("help:") + (show ? "show" : "hide")); };
        return effects;
    }

    const tg::test::TempFolder dir;
    GameOptions options;
    bool gameVisible = false;
    std::vector<std::string> log;
    bool fileAtMusic = false;
    // -1 is no speed index, so it cannot be mistaken for a recorded speed.
    int speedAtMusic = -1;
};

TEST_F(OptionsDialogTest, WindowLooksAsDesigned) {
    OptionsDialog dialog(options, Folder(), Recorder());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Настройки"));
    EXPECT_EQ(dialog.size(), QSize(390, 279));
    // Equal minimum and maximum sizes mean the player cannot resize the window, which the fixed
    // rectangles of the controls rely on.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint);
}

TEST_F(OptionsDialogTest, ControlsStandWhereTheLayoutSays) {
    OptionsDialog dialog(options, Folder(), Recorder());
    struct Expected {
        QWidget* Control;
        QRect Rect;
        QString Caption;
    };
    const std::vector<Expected> controls = {
        {dialog.MusicBox(), {16, 20, 349, 17}, "Играть музыку"},
        {dialog.GraphicsBox(), {16, 52, 349, 17}, "Показывать графические навороты"},
        {dialog.AutoSaveBox(), {16, 84, 349, 17}, "Автосохранение"},
        {dialog.DynamicHelpBox(), {16, 116, 349, 17}, "Динамическая подсказка"},
        {dialog.SpeedGroup(), {16, 152, 353, 73}, "Скорость автохода (миллисек)"},
        {dialog.ApplyButton(), {16, 240, 101, 25}, "Применить"},
        {dialog.OkButton(), {140, 240, 101, 25}, "Ок"},
        {dialog.CancelButton(), {268, 240, 101, 25}, "Отмена"},
    };
    for (const Expected& c : controls) {
        EXPECT_EQ(c.Control->geometry(), c.Rect) << c.Caption.toStdString();
        // A QGroupBox is not a QAbstractButton, so the cast would give null for it; its caption is
        // read from title() instead.
        const QString caption = c.Control == dialog.SpeedGroup() ? dialog.SpeedGroup()->title()
                                                                  : qobject_cast<QAbstractButton*>(c.Control)->text();
        EXPECT_EQ(caption, c.Caption);
        const QFont font = c.Control->font();
        EXPECT_EQ(font.pixelSize(), 16) << c.Caption.toStdString();
        EXPECT_TRUE(font.bold()) << c.Caption.toStdString();
        EXPECT_EQ(font.families(), SansFamilies());  // the sans face, resolved to its installed family
    }
}

TEST_F(OptionsDialogTest, SpeedItemsStandInThreeColumnsInsideTheGroup) {
    OptionsDialog dialog(options, Folder(), Recorder());
    const QStringList captions = {"500", "1000", "1500"};
    for (int i = 0; i < 3; ++i) {
        QRadioButton* item = dialog.SpeedItem(i);
        EXPECT_EQ(item->parentWidget(), dialog.SpeedGroup());
        EXPECT_EQ(item->text(), captions[i]);
        // An item's geometry is relative to the group that holds it, so the group's own rectangle
        // is taken from (0, 0) and not from its place in the dialog.
        EXPECT_TRUE(QRect(QPoint(0, 0), dialog.SpeedGroup()->size()).contains(item->geometry()));
        EXPECT_EQ(item->y(), dialog.SpeedItem(0)->y());
        if (i > 0) {
            // QRect::right() is x + width - 1, so an item that starts right where its neighbour
            // ends passes.
            EXPECT_GE(item->x(), dialog.SpeedItem(i - 1)->geometry().right());
        }
        EXPECT_EQ(item->font().pixelSize(), 16);
    }
}

TEST_F(OptionsDialogTest, PresetSetsTheControlsAndDisablesApply) {
    OptionsDialog dialog(options, Folder(), Recorder());
    // Building the dialog already fills the controls from the options, and that must not count as
    // a change by the player.
    EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
    const GameOptions shown{.MusicOn = 1, .GraphicsOn = 0, .AutoSaveOn = 1, .AutoStepSpeed = 1, .DynamicHelpOn = 1};
    dialog.Preset(shown);
    EXPECT_TRUE(dialog.MusicBox()->isChecked());
    EXPECT_FALSE(dialog.GraphicsBox()->isChecked());
    EXPECT_TRUE(dialog.AutoSaveBox()->isChecked());
    EXPECT_TRUE(dialog.DynamicHelpBox()->isChecked());
    EXPECT_TRUE(dialog.SpeedItem(1)->isChecked());
    // Preset has just altered several controls, yet Apply stays off: only the player's own actions
    // may enable it.
    EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
    // A hand-edited speed beyond the items shows as the last one.
    dialog.Preset(GameOptions{.AutoStepSpeed = 3});
    EXPECT_TRUE(dialog.SpeedItem(2)->isChecked());
    // This preset leaves MusicOn at its default, so the tick set by the first preset must be taken
    // away. Preset clears as well as sets.
    EXPECT_FALSE(dialog.MusicBox()->isChecked());
    EXPECT_TRUE(log.empty());
}

TEST_F(OptionsDialogTest, ClicksOnTheControlsEnableApply) {
    OptionsDialog dialog(options, Folder(), Recorder());
    dialog.show();
    // At is measured from the top left corner of Target, not of the dialog.
    struct Click {
        QWidget* Target;
        QPoint At;
    };
    const std::vector<Click> clicks = {
        {dialog.MusicBox(), {5, 8}},
        {dialog.GraphicsBox(), {340, 8}},  // far right of the text: the whole box answers
        {dialog.AutoSaveBox(), {100, 8}},
        {dialog.DynamicHelpBox(), {300, 8}},
        {dialog.SpeedItem(1), {90, 10}},
        {dialog.SpeedItem(0), {5, 10}},        // the item already chosen (speed 0)
        {dialog.SpeedGroup(), {340, 5}},      // the group itself, beside its items
    };
    for (const Click& click : clicks) {
        // Turns Apply off again before each click; without it the first click would leave it
        // enabled and the later ones would prove nothing.
        dialog.Preset(options);
        ASSERT_FALSE(dialog.ApplyButton()->isEnabled());
        QTest::mouseClick(click.Target, Qt::LeftButton, {}, click.At);
        EXPECT_TRUE(dialog.ApplyButton()->isEnabled()) << click.Target->objectName().toStdString();
    }
    dialog.Preset(options);
    // Enabling Apply is not enough: a click this far to the right must also change the tick
    // itself.
    QTest::mouseClick(dialog.GraphicsBox(), Qt::LeftButton, {}, {340, 8});
    EXPECT_TRUE(dialog.GraphicsBox()->isChecked());
    EXPECT_TRUE(log.empty());  // nothing takes effect before Apply
}

TEST_F(OptionsDialogTest, ApplyWritesTheFileThenActsInOrder) {
    // SoundCard, MusicCount and AutoStepOn have no control in the dialog. They are given values
    // other than the defaults so that the comparison with expected shows whether Apply carries
    // them through.
    options = GameOptions{.SoundCard = 1, .MusicCount = 7, .AutoStepOn = 1, .AutoStepSpeed = 0};
    gameVisible = true;
    OptionsDialog dialog(options, Folder(), Recorder());
    dialog.show();
    QTest::mouseClick(dialog.MusicBox(), Qt::LeftButton);
    QTest::mouseClick(dialog.DynamicHelpBox(), Qt::LeftButton);
    QTest::mouseClick(dialog.SpeedItem(1), Qt::LeftButton);
    ASSERT_TRUE(dialog.ApplyButton()->isEnabled());
    QTest::mouseClick(dialog.ApplyButton(), Qt::LeftButton);

    // Speed is stored as an item index, and the effect gets milliseconds: 0 gives 500, 1 gives
    // 1000 and 2 gives 1500. Item 1 was clicked, hence 1000.
    EXPECT_EQ(log, (std::vector<std::string>{"music:on", "interval:1000", "help:show"}));
    EXPECT_TRUE(fileAtMusic);      // the file is written first
    EXPECT_EQ(speedAtMusic, 0);    // the speed changes after the music
    EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
    EXPECT_TRUE(dialog.isVisible());  // Apply keeps the dialog open
    const GameOptions expected{.SoundCard = 1, .MusicOn = 1, .MusicCount = 7, .AutoStepOn = 1, .AutoStepSpeed = 1,
                               .DynamicHelpOn = 1};
    EXPECT_EQ(options, expected);
    const std::string bytes = ReadBytes(OptionFile());
    EXPECT_EQ(CountLines(bytes), 34u);
    // Compared byte for byte with the file built from the expected options, so the line ends and
    // encoding count as well as the values.
    EXPECT_EQ(bytes, BuildOptionsFile(expected));
}

// One row of the table: what the options and the game window say, and the log entries for music
// and help that must follow.
struct ApplyCase {
    std::uint8_t SoundCard, MusicTicked, HelpTicked;
    bool GameVisible;
    const char* Music;
    const char* Help;
};

class ApplyEffects : public OptionsDialogTest, public ::testing::WithParamInterface<ApplyCase> {};

// Two separate conditions are checked. Music plays when there is a sound card and the tick is set;
// help shows when its tick is set and the game window is visible. The row {0, 0, 1, true} gives
// "music:off" and "help:show", so neither depends on the other.
TEST_P(ApplyEffects, MusicNeedsTheSoundCardAndHelpNeedsTheGame) {
    const ApplyCase& c = GetParam();
    options = GameOptions{.SoundCard = c.SoundCard, .MusicOn = c.MusicTicked, .AutoStepSpeed = 2,
                          .DynamicHelpOn = c.HelpTicked};
    gameVisible = c.GameVisible;
    OptionsDialog dialog(options, Folder(), Recorder());
    // Apply is called straight after construction, with no Preset or click, so the values in the
    // log can only have come through the constructor from the options.
    dialog.Apply();
    EXPECT_EQ(log, (std::vector<std::string>{c.Music, "interval:1500", c.Help}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplyEffects,
                         ::testing::Values(ApplyCase{1, 1, 1, true, "music:on", "help:show"},
                                           ApplyCase{0, 1, 1, false, "music:off", "help:hide"},
                                           ApplyCase{1, 0, 0, true, "music:off", "help:hide"},
                                           ApplyCase{0, 0, 1, true, "music:off", "help:show"},
                                           ApplyCase{1, 1, 1, false, "music:on", "help:hide"}));

TEST_F(OptionsDialogTest, AFailedWriteStillAppliesEverythingThenSaysSo) {
    options = GameOptions{.SoundCard = 1};
    // The temporary folder exists but this folder inside it does not, so the file cannot be
    // created.
    OptionsDialog dialog(options, Folder() / "no such folder", Recorder());
    std::vector<QString> boxes;
    // Takes the place of the real message box, which would block here waiting for an answer.
    dialog.SetMessageFunction([&](QWidget*, BoxKind, const QString& text, bool) {
        boxes.push_back(text);
        return Answer::Ok;
    });
    dialog.SpeedItem(2)->setChecked(true);
    dialog.MusicBox()->setChecked(true);
    const Outcome result = dialog.Apply();
    // Outcome converts to false when the write failed. The options and effects below have changed
    // all the same, so a caller must not take false to mean that nothing happened.
    EXPECT_FALSE(result);
    // The same order as after a successful write. Help is hidden because gameVisible is still
    // false and its tick is not set.
    EXPECT_EQ(log, (std::vector<std::string>{"music:on", "interval:1500", "help:hide"}));
    ASSERT_EQ(boxes.size(), 1u);  // after everything was applied
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("no such folder"))) << boxes[0].toStdString();
    EXPECT_EQ(options.AutoStepSpeed, 2);
    EXPECT_EQ(options.MusicOn, 1);
    EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
}

TEST_F(OptionsDialogTest, OkAppliesAndCloses) {
    OptionsDialog dialog(options, Folder(), Recorder());
    bool applyWasOff = false;
    QPoint offCentre(-1, -1);
    WhenModal<OptionsDialog>([&](OptionsDialog* shown) {
        applyWasOff = !shown->ApplyButton()->isEnabled();
        // The difference of the two centres; the check below allows 2 pixels in total, since
        // halving odd sizes rounds.
        offCentre = shown->frameGeometry().center() - shown->screen()->availableGeometry().center();
        QTest::mouseClick(shown->OkButton(), Qt::LeftButton);  // nothing changed: OK still writes
    });
    EXPECT_EQ(OpenOptionsDialog(dialog), QDialog::Accepted);
    EXPECT_TRUE(applyWasOff);
    EXPECT_LE(offCentre.manhattanLength(), 2);  // on the screen, not over a parent
    EXPECT_FALSE(dialog.isVisible());
    // No control was touched, so the file must hold the default options, and the log shows their
    // effects: speed 0 gives "interval:500".
    EXPECT_EQ(ReadBytes(OptionFile()), BuildOptionsFile(GameOptions{}));
    EXPECT_EQ(log, (std::vector<std::string>{"music:off", "interval:500", "help:hide"}));
}

TEST_F(OptionsDialogTest, CancelAndTheCloseBoxOnlyClose) {
    OptionsDialog dialog(options, Folder(), Recorder());
    // The same dialog is opened twice, so the second round also starts with ticks the first one
    // left behind.
    for (const bool byCloseBox : {false, true}) {
        WhenModal<OptionsDialog>([&](OptionsDialog* shown) {
            QTest::mouseClick(shown->MusicBox(), Qt::LeftButton);
            QTest::mouseClick(shown->SpeedItem(2), Qt::LeftButton);
            if (byCloseBox) shown->close();
            else QTest::mouseClick(shown->CancelButton(), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.Open(), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
        // Opening reads the file, but neither a missing file nor a cancelled dialog may create
        // one.
        EXPECT_FALSE(std::filesystem::exists(OptionFile()));
        EXPECT_EQ(options, GameOptions{});
        EXPECT_TRUE(log.empty());
    }
}

TEST_F(OptionsDialogTest, OpeningRereadsTheFileAndPresets) {
    // Only the file has these values; the options member keeps its defaults, so whatever the
    // controls show must have been read on opening.
    ASSERT_TRUE(WriteOptionsFile(GameOptions{.MusicOn = 1, .AutoStepSpeed = 1, .DynamicHelpOn = 1}, Folder()));
    OptionsDialog dialog(options, Folder(), Recorder());
    dialog.GraphicsBox()->setChecked(true);  // left over from an earlier opening
    std::vector<bool> ticks;
    int speed = -1;
    bool applyEnabled = true;
    WhenModal<OptionsDialog>([&](OptionsDialog* shown) {
        for (QCheckBox* box : {shown->MusicBox(), shown->GraphicsBox(), shown->AutoSaveBox(), shown->DynamicHelpBox()})
            ticks.push_back(box->isChecked());
        speed = shown->SpeedItem(1)->isChecked() ? 1 : -1;
        applyEnabled = shown->ApplyButton()->isEnabled();
        // Ends the modal loop. Without it Open would not return.
        shown->reject();
    });
    dialog.Open();
    EXPECT_EQ(ticks, (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(speed, 1);
    EXPECT_FALSE(applyEnabled);
    // Reading happens on opening, so the options hold the file's values even though the dialog was
    // then rejected.
    EXPECT_EQ(options, (GameOptions{.MusicOn = 1, .AutoStepSpeed = 1, .DynamicHelpOn = 1}));
}

TEST_F(OptionsDialogTest, SlowHandEditedSpeedIsWrittenBackAsTheLastItem) {
    // The stream is a temporary, closed at the end of this statement, so the text is on the disk
    // before the dialog reads it. 3 is one past the last item's index, 2.
    std::ofstream(OptionFile(), std::ios::binary) << "SpeedAutoStep:\r\n3\r\n";
    OptionsDialog dialog(options, Folder(), Recorder());
    WhenModal<OptionsDialog>([](OptionsDialog* shown) { QTest::mouseClick(shown->OkButton(), Qt::LeftButton); });
    dialog.Open();
    EXPECT_EQ(options.AutoStepSpeed, 2);
    // The interval is the second effect, after the music. at() throws if the log is shorter, which
    // fails the test instead of reading past the end.
    EXPECT_EQ(log.at(1), "interval:1500");
    GameOptions back;
    // Read back through the options reader into a fresh object, so this checks the file and not
    // the value still in memory.
    ReadOptionsText(ReadBytes(OptionFile()), back);
    EXPECT_EQ(back.AutoStepSpeed, 2);
}

TEST_F(OptionsDialogTest, ABadCountIsShownAndTheDialogStillOpens) {
    // The text is encoded as CP1251, the file's own encoding, so that the bad word comes back
    // readable in the message. The count stands between two good entries to show how far reading
    // gets.
    std::ofstream(OptionFile(), std::ios::binary)
        << EncodeCp1251("Music:\r\nyes\r\nKolMusic:\r\nмного\r\nGraphic:\r\nyes\r\n").Bytes;
    OptionsDialog dialog(options, Folder(), Recorder());
    std::vector<std::pair<BoxKind, QString>> boxes;
    dialog.SetMessageFunction([&](QWidget*, BoxKind kind, const QString& text, bool) {
        boxes.emplace_back(kind, text);
        return Answer::Ok;
    });
    bool opened = false;
    WhenModal<OptionsDialog>([&](OptionsDialog* shown) {
        opened = true;
        shown->reject();
    });
    dialog.Open();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, BoxKind::Error);
    EXPECT_EQ(boxes[0].second, QString::fromStdString(OptionsNumberErrorMessage("много")));
    EXPECT_TRUE(opened);
    // Entries before the bad count are kept and those after it are not read: music is on, while
    // graphics stays at 0 although the file says yes.
    EXPECT_EQ(options.MusicOn, 1);
    EXPECT_EQ(options.GraphicsOn, 0);
}

TEST_F(OptionsDialogTest, ClosingTheHelpWindowTurnsTheHelpOffInTheFile) {
    options = GameOptions{.SoundCard = 1, .MusicOn = 1, .AutoStepSpeed = 1, .DynamicHelpOn = 1};
    gameVisible = true;
    OptionsDialog dialog(options, Folder(), Recorder());
    // TurnOffDynamicHelp must work from the options in force, not from the ticks on the screen;
    // expected has GraphicsOn at 0, so this pending tick must not slip into the file.
    dialog.GraphicsBox()->setChecked(true);  // a change never applied
    dialog.TurnOffDynamicHelp();
    const GameOptions expected{.SoundCard = 1, .MusicOn = 1, .AutoStepSpeed = 1};
    EXPECT_EQ(options, expected);
    EXPECT_EQ(ReadBytes(OptionFile()), BuildOptionsFile(expected));
    // Switching help off runs the whole set of effects, so music and the interval are sent again
    // with their present values.
    EXPECT_EQ(log, (std::vector<std::string>{"music:on", "interval:1000", "help:hide"}));
    EXPECT_FALSE(dialog.DynamicHelpBox()->isChecked());
    // The controls are brought into line with the options too, which leaves nothing to apply.
    EXPECT_FALSE(dialog.ApplyButton()->isEnabled());
}

}  // namespace
}  // namespace tg::ui
