// A whole game played through the game window (its keys, its buttons, its
// auto-turn, a save, a load, the January autosaves and the victory window)
// leaves one journal that replays exactly, month by month.
#include <QFileDialog>
#include <QLabel>

#include <algorithm>
#include <csignal>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "sim/month_step.h"
#include "storage/journal_file.h"
#include "storage/journal_history.h"
#include "storage/journal_replay.h"
#include "storage/record_file.h"
#include "storage/record_file_read.h"
#include "storage/saved_game_format.h"
#include "storage/state_digest.h"
#include "tests/ui/app/game_app_fixture.h"
#include "tests/ui/dialogs/modal_driver.h"
#include "simulator/sim_replay.h"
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

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
    ASSERT_TRUE(journal.Outcome) << journal.Outcome.Text;
    EXPECT_TRUE(journal.Finished);
    const LineCounts counts = Count(journal);
    EXPECT_EQ(counts.Saves, 1);
    EXPECT_EQ(counts.Loads, 2);
    EXPECT_EQ(counts.Partial, 1);
    EXPECT_GT(counts.AutoSaves, 10);
    EXPECT_EQ(counts.Ends, 1);

    ReplayObserver quiet;
    const ReplayOutcome replay = ReplayJournal(journal, quiet);
    ASSERT_TRUE(replay.Outcome) << replay.Outcome.Text;
    EXPECT_TRUE(replay.FromNewGame);
    ASSERT_TRUE(replay.End.has_value());
    EXPECT_EQ(replay.End->How, journal::GameEnd::Finished);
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
    ASSERT_TRUE(ReplayIntoHistory(journal, whole).Outcome);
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
    ASSERT_TRUE(journal.Outcome) << journal.Outcome.Text;
    ASSERT_FALSE(journal.Lines.empty());
    const auto& start = std::get<StartLine>(journal.Lines.front());
    EXPECT_EQ(start.From, StartLine::Kind::LoadedGame);
    EXPECT_EQ(start.File, "один.tgr");
    ReplayObserver quiet;
    const ReplayOutcome replay = ReplayJournal(journal, quiet);
    EXPECT_TRUE(replay.Outcome) << replay.Outcome.Text;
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
    EXPECT_TRUE(text.Outcome) << text.Outcome.Text;
    ReplayObserver quiet;
    EXPECT_TRUE(ReplayJournal(ParseJournal(text), quiet).Outcome);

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
    EXPECT_TRUE(text.Outcome) << text.Outcome.Text;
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

// The autosave the step into 2025 made, loaded again: the finished city is
// on screen to be looked at and is told to be over; N, the button and the
// automatic turn play nothing, the table and the journals stay as they
// were, and L shows the game's chronicle.
TEST_F(JournalInWindowTest, AFinishedGamesAutosaveIsOnlyLookedAt) {
    app_->State().Options.AutoSaveOn = 1;
    StartNewGame(QStringLiteral("Итог"));
    testing::WhenModal<VictoryWindow>([](VictoryWindow* window) { window->close(); });
    PlayMonths(2000);
    ASSERT_EQ(app_->State().City.Year, 2025) << "the game did not finish";
    const fs::path autoSave = folder_ / std::string(saved_game::AutoSaveName);
    ASSERT_TRUE(fs::exists(autoSave));
    const fs::path table = folder_ / "Top7.top", live = folder_ / std::string(LiveName),
                   autoSaveJournal = folder_ / "AutoSave.tgj";
    const std::string tableBefore = ReadBytes(table), liveBefore = ReadBytes(live);
    const std::string autoSaveJournalBefore = ReadBytes(autoSaveJournal);

    Boxes.clear();
    app_->LoadGameFile(autoSave.string());
    ASSERT_TRUE(Game().isVisible());
    const QString over = QStringLiteral(
        "Эта игра окончена: город встретил 2025 год, и ходов в ней больше нет. Её летопись можно открыть клавишей L.");
    EXPECT_EQ(Boxes, std::vector<QString>{over});
    EXPECT_FALSE(Game().AutoTurnBox().isEnabled());
    EXPECT_FALSE(Game().AutoTurnBox().isChecked());
    EXPECT_FALSE(Game().PlayMinutesTimer().isActive());
    EXPECT_EQ(app_->State().Journal.Bytes(), autoSaveJournalBefore) << "the chronicle is the autosave's journal";
    const std::string loaded = StateDigest(app_->State().City);
    {
        testing::ModalWatch watch;  // no victory window, nor anything else
        QTest::keyClick(&Game(), Qt::Key_N);
        Click(Game(), ButtonCentre(GameNextStep));
        Game().PlayMonth();  // as the auto-turn timer would
        EXPECT_EQ(watch.Seen, 0);
    }
    EXPECT_EQ(Boxes, (std::vector<QString>{over, over, over})) << "N and the button are told, the timer is not";
    EXPECT_EQ(StateDigest(app_->State().City), loaded);
    EXPECT_EQ(ReadBytes(table), tableBefore);
    EXPECT_EQ(ReadBytes(live), liveBefore);
    EXPECT_EQ(ReadBytes(autoSaveJournal), autoSaveJournalBefore);

    std::size_t monthsShown = 0;
    testing::WhenModal<ChronicleWindow>([&](ChronicleWindow* window) {
        monthsShown = window->View().History().Months().size();
        window->close();
    });
    QTest::keyClick(&Game(), Qt::Key_L);
    EXPECT_EQ(monthsShown, 1500u) << "1900 to 2024; the cut month is not in it";

    // Without its journal the finished game has no chronicle, and is told so.
    Answers = {Answer::Yes};
    QTest::keyClick(&Game(), Qt::Key_Escape);
    fs::remove(autoSaveJournal);
    Boxes.clear();
    app_->LoadGameFile(autoSave.string());
    EXPECT_EQ(Boxes, std::vector<QString>{QStringLiteral(
                         "Эта игра окончена: город встретил 2025 год, и ходов в ней больше нет. Её летопись "
                         "недоступна: журнала игры рядом с этим сохранением нет, или он с ним не сходится.")});
    EXPECT_TRUE(app_->State().Journal.Bytes().empty());
}

// A second game of the same city and score: the first one's record file
// and journal are kept as ".1" before the second takes their names, the
// victory window says so, and the journal beside the new record is the new
// game's.
TEST_F(JournalInWindowTest, ASecondGameOfTheSameScoreKeepsTheFirstOnesRecord) {
    const auto playToTheEnd = [this] {
        app_->State().Rng = Generator(SteppingClock(0, 1000), 7);  // the same game both times
        app_->State().Options.AutoSaveOn = 1;  // under which that game lives to 2025
        StartNewGame(QStringLiteral("Дубль"));
        testing::WhenModal<VictoryWindow>([](VictoryWindow* window) {
            QTest::mouseRelease(window->PictureWidget(), Qt::LeftButton, {}, QPoint(20, 20));
        });
        PlayMonths(2000);
        return app_->Victory().ScoreLabel()->text().toInt();
    };
    const std::int32_t score = playToTheEnd();
    ASSERT_EQ(app_->State().City.Year, 2025) << "the game did not finish";
    const fs::path record = folder_ / RecordFileName("Дубль", score);
    const fs::path journal = folder_ / RecordJournalFileName("Дубль", score);
    ASSERT_TRUE(fs::exists(record));
    ASSERT_TRUE(fs::exists(journal));
    // The first game's files, made into another game's: one figure more, its own journal.
    RecordFileValues other = ReadRecordFile(ReadBytes(record)).Values;
    ++other.Tally.TerrorCount;
    Generator keys;
    const std::string otherRecord =
        BuildRecordFile(other.Chronicle, other.Tally, other.CityName, other.Score, other.Stage, keys);
    std::ofstream(record, std::ios::binary) << otherRecord;
    const std::string otherJournal = ReadBytes(folder_ / std::string(LiveName));  // a journal unlike the next game's
    std::ofstream(journal, std::ios::binary) << otherJournal;

    Boxes.clear();
    ASSERT_EQ(playToTheEnd(), score);
    const fs::path keptRecord = folder_ / ("Дубль" + std::to_string(score) + ".1.txt");
    const fs::path keptJournal = folder_ / ("Дубль" + std::to_string(score) + ".1.tgj");
    EXPECT_EQ(ReadBytes(keptRecord), otherRecord);
    EXPECT_EQ(ReadBytes(keptJournal), otherJournal);
    const QString kept = QString::fromStdString("Файл другой игры с тем же именем сохранён как \"" +
                                                keptRecord.filename().string() + "\", а её журнал — как \"" +
                                                keptJournal.filename().string() + "\".");
    EXPECT_EQ(std::count_if(Boxes.begin(), Boxes.end(), [&](const QString& box) { return box.contains(kept); }), 1);

    // The new record and the journal beside it are of the second game, and agree.
    const RecordFileRead written = ReadRecordFile(ReadBytes(record));
    ASSERT_TRUE(written);
    EXPECT_EQ(written.Values.Tally, app_->State().City.Tally);
    const Journal second = ReadJournal(journal);
    ReplayObserver quiet;
    const ReplayOutcome replay = ReplayJournal(second, quiet);
    ASSERT_TRUE(replay.Outcome) << replay.Outcome.Text;
    ASSERT_TRUE(replay.End.has_value());
    EXPECT_EQ(replay.End->Score, score);
    EXPECT_EQ(StateDigest(replay.Final), StateDigest(app_->State().City));
}

}  // namespace

}  // namespace tg::ui
