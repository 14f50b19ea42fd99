// The help window offscreen: its properties, its first text, a rendered
// topic, the transparency control, the close box and the placement.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

#include "help/dinamik_help.h"
#include "look/fonts_and_colours.h"
#include "help/help_topic_view.h"
#include "tests/help/help_fixtures.h"

namespace tg {
namespace {

using test::P;

QTextBlock BlockAt(const TDinamikHelp& window, int index) {
    return window.TopicView->document()->findBlockByNumber(index);
}

// The character format of a block's text (of the block itself when empty).
QTextCharFormat CharsOf(const QTextBlock& block) {
    const QTextBlock::iterator it = block.begin();
    return it.atEnd() ? block.charFormat() : it.fragment().charFormat();
}

int Opacity255(const QWidget& window) { return qRound(window.windowOpacity() * 255); }

TEST(HelpWindow, Properties) {
    TDinamikHelp window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Динамическая подсказка"));
    EXPECT_EQ(window.size(), QSize(525, 357));
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::Window));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(window.testAttribute(Qt::WA_QuitOnClose));
    // Only read, never typed into: it must not take the game's keys.
    EXPECT_TRUE(window.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(window.TopicView->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(window.OpacityBar->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(Opacity255(window), 205);
    EXPECT_EQ(window.palette().color(QPalette::Window), window.palette().color(QPalette::Button));
    EXPECT_TRUE(window.autoFillBackground());
    EXPECT_FALSE(window.isVisible());  // the game shows it
}

TEST(HelpWindow, ScrollBarAlongTheTop) {
    TDinamikHelp window;
    window.show();
    QScrollBar& bar = *window.OpacityBar;
    EXPECT_EQ(bar.orientation(), Qt::Horizontal);
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 200);
    EXPECT_EQ(bar.value(), 50);
    EXPECT_EQ(bar.pageStep(), 0);
    EXPECT_EQ(bar.geometry(), QRect(0, 0, 525, 12));
    EXPECT_EQ(window.TopicView->geometry(), QRect(0, 12, 525, 357 - 12));
}

TEST(HelpWindow, ScrollBarSetsTheOpacity) {
    TDinamikHelp window;
    window.show();
    for (const int position : {0, 1, 50, 199}) {
        window.OpacityBar->setValue(position);
        EXPECT_EQ(Opacity255(window), 255 - position) << position;
    }
    window.OpacityBar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(Opacity255(window), 55);  // faint, never invisible
}

TEST(HelpWindow, ViewSettings) {
    TDinamikHelp window;
    const QTextEdit& view = *window.TopicView;
    EXPECT_TRUE(view.isReadOnly());
    EXPECT_EQ(view.frameShape(), QFrame::NoFrame);
    EXPECT_EQ(view.palette().color(QPalette::Base), QColor(192, 220, 192));
    EXPECT_EQ(view.palette().color(QPalette::Text), QColor(0, 0, 128));
    // The game's sans face, already resolved to its installed family.
    EXPECT_EQ(SansFaces(), (QStringList{"MS Sans Serif", "PT Sans", "DejaVu Sans"}));
    EXPECT_EQ(view.font().families(), SansFamilies());
    EXPECT_EQ(view.font().pixelSize(), 13);
    EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view.lineWrapMode(), QTextEdit::WidgetWidth);
}

TEST(HelpWindow, GreetsBeforeTheFirstTopic) {
    TDinamikHelp window;
    const QTextDocument& doc = *window.TopicView->document();
    ASSERT_EQ(doc.blockCount(), 4);
    EXPECT_EQ(BlockAt(window, 0).text(),
              QStringLiteral("Это окно динамической помощи. Здесь будут появляться подсказки по мере "));
    EXPECT_EQ(BlockAt(window, 1).text(),
              QStringLiteral("изменения ситуации. Если вы опытный игрок - можете отключить её в "));
    EXPECT_EQ(BlockAt(window, 2).text(), QStringLiteral("окне настроек."));
    EXPECT_EQ(BlockAt(window, 3).text(), QStringLiteral("Удачной игры!"));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(CharsOf(BlockAt(window, i)).foreground().color(), QColor(0, 0, 128));
        EXPECT_EQ(BlockAt(window, i).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    }
}

TEST(HelpWindow, RendersATopic) {
    TDinamikHelp window;
    window.ShowTopic({P("Заголовок", "bc"), P("жирный", "b"), P("первый", "b*"), P("второй", "b*"),
                      P("подчёркнуто", "u"), P("", "u"), P("снова", "u*"), P("тревога", "ur")});
    const QTextDocument& doc = *window.TopicView->document();
    ASSERT_EQ(doc.blockCount(), 8);

    const QTextBlock title = BlockAt(window, 0);
    EXPECT_EQ(title.text(), QStringLiteral("Заголовок"));
    EXPECT_EQ(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(CharsOf(title).fontWeight(), QFont::Bold);
    EXPECT_EQ(BlockAt(window, 1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(CharsOf(BlockAt(window, 1)).fontWeight(), QFont::Bold);
    EXPECT_EQ(CharsOf(BlockAt(window, 1)).foreground().color(), QColor(0, 0, 128));

    // A run of bullets is one round-bullet list; a plain paragraph ends it.
    const QTextList* list = BlockAt(window, 2).textList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(BlockAt(window, 3).textList(), list);
    EXPECT_EQ(BlockAt(window, 1).textList(), nullptr);
    EXPECT_EQ(BlockAt(window, 4).textList(), nullptr);
    EXPECT_NE(BlockAt(window, 6).textList(), nullptr);
    EXPECT_NE(BlockAt(window, 6).textList(), list);
    EXPECT_EQ(BlockAt(window, 7).textList(), nullptr);

    const QTextCharFormat underlined = CharsOf(BlockAt(window, 4));
    EXPECT_TRUE(underlined.fontUnderline());
    EXPECT_EQ(underlined.fontWeight(), QFont::Normal);
    EXPECT_EQ(BlockAt(window, 5).text(), QString());
    EXPECT_TRUE(CharsOf(BlockAt(window, 5)).fontUnderline());
    EXPECT_EQ(CharsOf(BlockAt(window, 7)).foreground().color(), QColor(255, 0, 0));
}

TEST(HelpWindow, OneParagraphPerLineEvenWithControlBytes) {
    TDinamikHelp window;
    window.ShowTopic({P("a\rb\x01" "c\td")});
    ASSERT_EQ(window.TopicView->document()->blockCount(), 1);
    EXPECT_EQ(BlockAt(window, 0).text(), QStringLiteral("a b c\td"));
}

TEST(HelpWindow, MissingTopicClearsTheView) {
    const test::TempFolder folder;
    const auto file = folder / "DinamikHelp.txt";
    test::WriteBytes(file, test::HelpFileBytes({"<8>", "[red]", "коррупция", "<end>"}));
    TDinamikHelp window;
    window.ShowHelpTopic(8, file);
    EXPECT_EQ(window.TopicView->toPlainText(), QStringLiteral("коррупция"));
    EXPECT_EQ(CharsOf(BlockAt(window, 0)).foreground().color(), QColor(255, 0, 0));
    window.ShowHelpTopic(9, file);
    EXPECT_TRUE(window.TopicView->document()->isEmpty());
    window.ShowHelpTopic(8, folder / "missing.txt");
    EXPECT_TRUE(window.TopicView->document()->isEmpty());
}

TEST(HelpWindow, CloseBoxEmitsClosedByPlayer) {
    TDinamikHelp window;
    int closed = 0;
    QObject::connect(&window, &TDinamikHelp::ClosedByPlayer, [&] { ++closed; });
    window.show();
    window.hide();  // the game hiding it is not the player closing it
    EXPECT_EQ(closed, 0);
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(window.isVisible());
}

TEST(HelpWindow, PlacementFillsTheStripLeftOfTheGame) {
    EXPECT_EQ(DinamikHelpPlacement(QRect(300, 40, 800, 600)), QRect(0, 40, 300, 600));
    EXPECT_EQ(DinamikHelpPlacement(QRect(560, 0, 800, 640)), QRect(0, 0, 560, 640));
    // Too narrow a strip: the minimum width, kept on the screen.
    EXPECT_EQ(DinamikHelpPlacement(QRect(120, 40, 800, 600)), QRect(0, 40, 200, 600));
    EXPECT_EQ(DinamikHelpPlacement(QRect(0, 40, 800, 600)), QRect(0, 40, 200, 600));
    EXPECT_EQ(DinamikHelpPlacement(QRect(-50, 40, 800, 600)), QRect(0, 40, 200, 600));
    // On a second screen the strip starts at that screen's edge.
    EXPECT_EQ(DinamikHelpPlacement(QRect(2320, 40, 800, 600), 1920), QRect(1920, 40, 400, 600));
}

// The game window opens centred; the help window goes into the strip left of
// it, and where that strip is too narrow but both fit, the pair is centred
// instead. On a screen too small for both, the help window lies over the
// game window as before.
TEST(HelpWindow, SideBySideWhereTheScreenAllows) {
    struct Case {
        QRect Screen;
        QSize Game;  // outer size, frame included
        QRect Help, GameAfter;
    };
    const Case cases[] = {
        {{0, 0, 1024, 768}, {800, 600}, {12, 84, 200, 600}, {212, 84, 800, 600}},
        {{0, 0, 1024, 768}, {804, 628}, {10, 70, 200, 628}, {210, 70, 804, 628}},
        {{0, 0, 1280, 1024}, {800, 600}, {0, 212, 240, 600}, {240, 212, 800, 600}},
        {{0, 0, 1920, 1080}, {800, 600}, {0, 240, 560, 600}, {560, 240, 800, 600}},
        {{0, 0, 800, 600}, {800, 600}, {0, 0, 200, 600}, {0, 0, 800, 600}},
        {{0, 0, 800, 600}, {804, 628}, {0, -14, 200, 628}, {-2, -14, 804, 628}},
        // A second screen, and a panel above the available area.
        {{1920, 40, 1024, 728}, {800, 600}, {1932, 104, 200, 600}, {2132, 104, 800, 600}},
    };
    for (const Case& c : cases) {
        const QRect centred(c.Screen.x() + (c.Screen.width() - c.Game.width()) / 2,
                            c.Screen.y() + (c.Screen.height() - c.Game.height()) / 2, c.Game.width(), c.Game.height());
        const HelpAndGamePlacement placed = SideBySidePlacement(c.Screen, centred);
        EXPECT_EQ(placed.Help, c.Help) << c.Screen.width() << "x" << c.Screen.height();
        EXPECT_EQ(placed.Game, c.GameAfter) << c.Screen.width() << "x" << c.Screen.height();
        if (c.Help.width() + c.Game.width() <= c.Screen.width()) {
            EXPECT_FALSE(placed.Help.intersects(placed.Game));
            EXPECT_TRUE(c.Screen.contains(placed.Help.united(placed.Game)));
        }
    }
}

TEST(HelpWindow, PlaceBesideAGameWindow) {
    QWidget game;
    game.setGeometry(350, 30, 800, 600);
    game.show();
    TDinamikHelp window;
    window.PlaceBeside(game);  // placed while hidden, as at the start of a game
    window.show();
    // The strip reaches the game window's frame, which starts left of its client area.
    const QRect gameFrame = game.frameGeometry();
    EXPECT_EQ(window.frameGeometry(), QRect(0, gameFrame.top(), gameFrame.left(), gameFrame.height()));
}

// Saves the window with a real topic to the file named by TG_HELP_SCREENSHOT,
// for looking at it; without the variable it only checks the picture's size.
TEST(HelpWindow, Screenshot) {
    TDinamikHelp window;
    window.ShowHelpTopic(8, TG_HELP_FILE);
    window.show();
    const QPixmap shot = window.grab();
    EXPECT_EQ(shot.size(), QSize(525, 357));
    EXPECT_EQ(shot.toImage().pixelColor(5, 200), QColor(192, 220, 192));
    if (const char* path = std::getenv("TG_HELP_SCREENSHOT")) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(path)));
    }
}

}  // namespace
}  // namespace tg
