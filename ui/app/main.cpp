// Тихоград: the game. Runs in the per-user game folder (or, with --here, in
// the current directory), where it keeps its options, table and saves.
#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ui/app/command_line.h"
#include "ui/app/desktop_setup.h"
#include "ui/app/folder_choice.h"
#include "ui/app/game_app.h"
#include "ui/app/game_folder.h"
#include "ui/app/manual_opener.h"
#include "ui/app/quit_signals.h"
#include "ui/app/running_game.h"
#include "submit/hall_address.h"
#include "ui/dialogs/message_box.h"

namespace {

namespace fs = std::filesystem;

// The program's own file, so that an installed game finds what it ships.
fs::path Executable(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::canonical("/proc/self/exe", ec);
    if (!ec) return self;
    self = fs::absolute(argv0, ec);
    return ec ? fs::path(argv0) : self;
}

// Every problem goes to stderr for a terminal and into a box for the player.
void Tell(const std::string& problem) {
    std::fprintf(stderr, "tikhograd: %s\n", problem.c_str());
    tg::ui::ShowMessageUtf8(nullptr, tg::BoxKind::Error, problem);
}

void Tell(const QString& problem) { Tell(problem.toStdString()); }

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> answered = tg::ui::AnswerWithoutDisplay(argc, argv)) return *answered;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tikhograd"));
    QApplication::setQuitOnLastWindowClosed(false);
    const tg::ui::CommandLine line = tg::ui::ParseCommandLine(QCoreApplication::arguments());
    if (!line.Error.isEmpty()) {
        std::fprintf(stderr, "tikhograd: %s (see --help)\n", line.Error.toLocal8Bit().constData());
        return 2;
    }
    tg::ui::LoadQtRussianTexts(app);
    QApplication::setWindowIcon(tg::ui::GameIcon());

    const fs::path shipped = tg::ui::FindShippedFiles(Executable(argv[0]));
    const tg::ui::FolderChoice choice = tg::ui::ChooseGameFolder(line.Here, shipped);
    for (const std::string& problem : choice.Problems) Tell(problem);
    if (choice.Folder.empty()) return 1;

    // The game folder's copy of the manual, else the one the game ships.
    const std::vector<fs::path> manual{choice.Folder, shipped};
    if (line.Manual) {
        const QString problem = tg::ui::OpenManual(manual, tg::ui::OpenInDesktopBrowser);
        if (problem.isEmpty()) return 0;
        Tell(problem);
        return 1;
    }
    // Another game plays in this folder: this one writes nothing there.
    if (choice.Busy) return tg::ui::MeetRunningGame(choice.Folder, tg::ui::RunningGameBoxes());
    // Listening before the windows are built: a second game started meanwhile waits for its answer.
    const tg::ui::RunningGameListener listener(choice.Folder);
    if (!listener.Problem().empty())
        std::fprintf(stderr, "tikhograd: второй Тихоград, запущенный в этой папке, не сможет показать эту игру: %s\n",
                     listener.Problem().c_str());
    tg::ui::ManualKey f1(manual, tg::ui::ShowMessage);
    app.installEventFilter(&f1);

    tg::ui::GameApp game(choice.Folder);
    game.StartUp();
    // The command line's hall wins over the folder's Hall.txt, which is then not read.
    if (line.Hall) {
        game.SetHall(line.Hall);
    } else {
        tg::submit::HallFile hall = tg::submit::ReadHallFile(choice.Folder);
        if (!hall.Outcome) Tell(hall.Outcome.Text);
        game.SetHall(std::move(hall.Address));
    }
    // A signal leaves through the same door as the menu: `game` then finishes its journal.
    tg::ui::QuitOnSignals quitOnSignals;
    return app.exec();
}
