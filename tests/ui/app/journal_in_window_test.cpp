// A whole game played through the game window (its keys, its buttons, its
// auto-turn, a save, a load, the January autosaves and the victory window)
// leaves one journal that replays exactly, month by month.
#include <QFileDialog>

#include <algorithm>
#include <csignal>
#include <sstream>

#include "sim/month_step.h"
#include "storage/journal_file.h"
#include "storage/journal_history.h"
#include "storage/journal_replay.h"
#include "storage/saved_game_format.h"
#include "storage/state_digest.h"
#include "tests/ui/app/game_app_fixture.h"
#include "tests/ui/dialogs/modal_driver.h"
#include "tools/sim_replay.h"
#include "ui/app/game_window.h"
#include "ui/app/journal_problems.h"
#include "ui/app/quit_signals.h"
#include "ui/chronicle/chronicle_window.h"
#include "ui/dialogs/victory_window.h"
#include "ui/game_screen/spin_edit_widget.h"

namespace tg::ui {

namespace {

namespace fs = std::filesystem;
using namespace journal;

// Counts the kinds of lines of a journal.
struct LineCounts {
    int Months = 0, Saves = 0, Loads = 0, Ends = 0, Partial = 0, AutoSaves = 0;
};
LineCounts Count(const Journal& j) {
    LineCounts c;
    for (const Line& line : j.Lines) {
        if (const auto* m = std::get_if<MonthLine>(&line)) {
            ++c.Months;
            c.Partial += m->Partial;
            c.AutoSaves += m->AutoSave.has_value();
        }
        c.Saves += std::holds_alternative<SaveLine>(line);
        c.Loads += std::holds_alternative<LoadLine>(line);
        c.Ends += std::holds_alternative<EndLine>(line);
    }
    return c;
}

Journal ReadJournal(const fs::path& path) { return ParseJournal(ReadJournalFile(path)); }

class JournalInWindowTest : public testing::GameAppTest {
protected:
    GameWindow& Game() { return app_->Game(); }

    // Types a value into a field as a player does: select what is there, type over it.
    void TypeInto(int field, const QString& text) {
        SpinEditWidget& widget = Game().FieldWidget(field);
        widget.setFocus();
        QTest::keyClick(&widget, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&widget, text);
    }
    void TypePolicy(const std::vector<int>& values) {
        for (std::size_t i = 0; i < values.size(); ++i) TypeInto(static_cast<int>(i + 1), QString::number(values[i]));
        Game().setFocus();
    }
    // The game window goes when the victory window has been closed.
    bool GameGoesOn() { return Game().isVisible() && CanPlayMonth(app_->State().City); }
    // Months by the three ways the window plays them: key N, the button, the auto-turn timer.
    void PlayMonths(int count) {
        for (int i = 0; i < count && GameGoesOn(); ++i) {
            if (i % 3 == 0) QTest::keyClick(&Game(), Qt::Key_N);
            else if (i % 3 == 1) Click(Game(), ButtonCentre(GameNextStep));
            else Game().PlayMonth();
        }
    }
    void SaveAs(const fs::path& file) {
        testing::WhenModal<QFileDialog>([file](QFileDialog* dialog) {
            dialog->selectFile(QString::fromStdString(file.string()));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QTest::keyClick(&Game(), Qt::Key_S);
    }
    // The main menu reads the options file again, whose autosave is off.
    void LeaveToMenuAndLoad(const fs::path& file) {
        Answers = {Answer::Yes};
        QTest::keyClick(&Game(), Qt::Key_Escape);
        app_->LoadGameFile(file.string());
        app_->State().Options.AutoSaveOn = 1;
    }
};

TEST_F(JournalInWindowTest, AGameThroughSavesLoadsAndItsEndReplaysExactly) {
    app_->State().Options.AutoSaveOn = 1;
    StartNewGame(QStringLiteral("Летописец"));
    TypePolicy({5, 6, 5, 6, 3, 4, 1, 4, 3, 10, 0, 3, 0, 10, 2, 0, 2});
    PlayMonths(200);

    const fs::path saved = folder_ / "середина.tgr";
    SaveAs(saved);
    ASSERT_TRUE(fs::exists(saved));
    ASSERT_TRUE(fs::exists(folder_ / "середина.tgj"));
    PlayMonths(30);  // played on, then given up for the save
    LeaveToMenuAndLoad(saved);
    EXPECT_TRUE(app_->State().Journal.ContinuedChain());
    PlayMonths(100);

    // The autosave of the last January, loaded again: the chain goes on
    // from the month cut at its autosave.
    LeaveToMenuAndLoad(folder_ / std::string(saved_game::AutoSaveName));
    EXPECT_TRUE(app_->State().Journal.ContinuedChain());

    bool victoryShown = false;
    std::size_t chronicleMonths = 0;
    testing::WhenModal<VictoryWindow>([&](VictoryWindow* window) {
        victoryShown = true;
        testing::WhenModal<ChronicleWindow>([&](ChronicleWindow* chronicle) {
            chronicleMonths = chronicle->View().History().Months().size();
            chronicle->close();
        });
        QTest::keyClick(window, Qt::Key_L);
        window->close();
    });
    PlayMonths(2000);
    ASSERT_FALSE(GameGoesOn()) << "the game did not end";

    const Journal journal = ReadJournal(folder_ / std::string(LiveName));
    ASSERT_TRUE(journal.Fault.empty()) << journal.Fault;
    EXPECT_TRUE(journal.Finished);
    const LineCounts counts = Count(journal);
    EXPECT_EQ(counts.Saves, 1);
    EXPECT_EQ(counts.Loads, 2);
    EXPECT_EQ(counts.Partial, 1);
    EXPECT_GT(counts.AutoSaves, 10);
    EXPECT_EQ(counts.Ends, 1);

    ReplayObserver quiet;
    const ReplayOutcome replay = ReplayJournal(journal, quiet);
    ASSERT_TRUE(replay.Agrees) << ReplayProblemText(replay);
    EXPECT_TRUE(replay.FromNewGame);
    ASSERT_TRUE(replay.End.has_value());
    EXPECT_EQ(replay.End->How, "finished");
    EXPECT_TRUE(victoryShown);
    EXPECT_EQ(StateDigest(replay.Final), StateDigest(app_->State().City));

    // The simulator's --replay says the same, as a player would run it.
    simtool::SimOptions replayOptions;
    replayOptions.Replay = (folder_ / std::string(LiveName)).string();
    replayOptions.Lines = simtool::SimOptions::Output::End;
    std::ostringstream printed, problems;
    EXPECT_EQ(simtool::RunReplay(replayOptions, printed, problems), 0) << problems.str();
    EXPECT_EQ(printed.str(), "{\"end\":\"finished\",\"score\":" + std::to_string(*replay.End->Score) + "}\n");

    // The chronicle the victory window showed is the whole game's.
    ChronicleHistory whole;
    ASSERT_TRUE(ReplayIntoHistory(journal, whole).Agrees);
    EXPECT_EQ(chronicleMonths, whole.Months().size());
}

TEST_F(JournalInWindowTest, ALoadWithoutTheSavesJournalStartsAJournalOfItsOwn) {
    StartNewGame(QStringLiteral("Безымянск"));
    PlayMonths(5);
    const fs::path saved = folder_ / "один.tgr";
    SaveAs(saved);
    ASSERT_TRUE(fs::remove(folder_ / "один.tgj"));
    Boxes.clear();
    LeaveToMenuAndLoad(saved);
    EXPECT_FALSE(app_->State().Journal.ContinuedChain());
    // Told once, at the load: the history and the hall are gone for this game.
    EXPECT_EQ(std::count(Boxes.begin(), Boxes.end(), QString::fromStdString(JournalNotKeptText())), 1);
    PlayMonths(3);

    const Journal journal = ReadJournal(folder_ / std::string(LiveName));
    ASSERT_TRUE(journal.Fault.empty()) << journal.Fault;
    ASSERT_FALSE(journal.Lines.empty());
    const auto& start = std::get<StartLine>(journal.Lines.front());
    EXPECT_EQ(start.From, StartLine::Kind::LoadedGame);
    EXPECT_EQ(start.File, "один.tgr");
    ReplayObserver quiet;
    const ReplayOutcome replay = ReplayJournal(journal, quiet);
    EXPECT_TRUE(replay.Agrees) << ReplayProblemText(replay);
    EXPECT_FALSE(replay.FromNewGame);
    EXPECT_EQ(replay.Months, 3);
}

// Every way out finishes the journal's gzip stream: leaving a loaded game
// for the menu, the end of the program, a signal that ends it.
TEST_F(JournalInWindowTest, EveryWayOutFinishesTheJournal) {
    const fs::path live = folder_ / std::string(LiveName);
    StartNewGame(QStringLiteral("Выходной"));
    PlayMonths(14);
    const fs::path saved = folder_ / "выход.tgr";
    SaveAs(saved);
    LeaveToMenuAndLoad(saved);
    ASSERT_TRUE(app_->State().Journal.ContinuedChain());
    PlayMonths(5);
    Answers = {Answer::Yes};
    QTest::keyClick(&Game(), Qt::Key_Escape);  // «Гл. меню», and yes
    JournalText text = ReadJournalFile(live);
    EXPECT_TRUE(text.Finished) << "left for the menu";
    EXPECT_EQ(text.Kind, TextFault::None);
    ReplayObserver quiet;
    EXPECT_TRUE(ReplayJournal(ParseJournal(text), quiet).Agrees);

    // A game in play when the program is told to end (SIGTERM): the signal
    // takes the program's own way out.
    StartNewGame(QStringLiteral("Сигнальный"));
    PlayMonths(3);
    ASSERT_FALSE(ReadJournalFile(live).Finished);
    bool quit = false;
    QuitOnSignals onSignal([&] {
        app_.reset();
        quit = true;
    });
    ASSERT_TRUE(onSignal.Watching());
    ::raise(SIGTERM);
    ASSERT_TRUE(QTest::qWaitFor([&] { return quit; }, 60'000));
    text = ReadJournalFile(live);
    EXPECT_TRUE(text.Finished) << "ended by a signal";
    EXPECT_EQ(text.Kind, TextFault::None);
    EXPECT_EQ(ParseJournal(text).Lines.size(), 4u);  // the start and three months
}

// L opens the chronicle over the game screen and over the victory window;
// it changes neither the game, nor its draws, nor its journal.
TEST_F(JournalInWindowTest, TheChronicleOpensWithLAndChangesNothing) {
    StartNewGame(QStringLiteral("Смотрин"));
    PlayMonths(40);
    const std::string before = StateDigest(app_->State().City);
    const std::uint64_t draws = app_->State().Rng.State();
    const std::string journal = app_->State().Journal.Bytes();
    std::size_t monthsShown = 0;
    testing::WhenModal<ChronicleWindow>([&](ChronicleWindow* window) {
        monthsShown = window->View().History().Months().size();
        QTest::keyClick(window, Qt::Key_Escape);
    });
    QTest::keyClick(&Game(), Qt::Key_L);
    EXPECT_EQ(monthsShown, 40u);
    EXPECT_EQ(StateDigest(app_->State().City), before);
    EXPECT_EQ(app_->State().Rng.State(), draws);
    EXPECT_EQ(app_->State().Journal.Bytes(), journal);
    EXPECT_TRUE(Game().isVisible());
}

}  // namespace

}  // namespace tg::ui
