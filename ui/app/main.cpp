// Тихоград: the game. Runs in the per-user game folder (or, with --here, in
// the current directory), where it keeps its options, table and saves.
#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "ui/app/game_app.h"
#include "ui/app/game_folder.h"
#include "ui/app/main_window.h"
#include "ui/dialogs/message_box.h"

namespace {

constexpr char Usage[] =
    "Usage: tikhograd [--here] [--help] [--version]\n"
    "\n"
    "Тихоград, a city-management game: found a village in 1900 and govern it\n"
    "month by month until 2025.\n"
    "\n"
    "The game keeps its files (options, high scores, saves, help text, music) in\n"
    "$XDG_DATA_HOME/tikhograd (~/.local/share/tikhograd), which it creates and\n"
    "fills with the shipped files that are missing there.\n"
    "\n"
    "  --here      play in the current directory instead\n"
    "  --help      print this text\n"
    "  --version   print the version\n";

struct Arguments {
    bool Here = false;
    bool Help = false;
    bool Version = false;
    const char* Unknown = nullptr;
};

Arguments Parse(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--here") == 0) a.Here = true;
        else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) a.Help = true;
        else if (std::strcmp(argv[i], "--version") == 0) a.Version = true;
        else if (!a.Unknown) a.Unknown = argv[i];
    }
    return a;
}

// The folder to play in; a problem with it is told to the player, and the
// game then plays in the current directory.
std::filesystem::path ChooseFolder(bool here, const char* executable) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path self = fs::canonical("/proc/self/exe", ec);
    const fs::path shipped = tg::ui::FindShippedFiles(ec ? fs::absolute(executable) : self);
    const fs::path folder = here ? fs::current_path() : tg::ui::DefaultGameFolder();
    const tg::ui::FolderSetup setup = tg::ui::PrepareGameFolder(shipped, folder);
    if (setup.Problem.empty()) return folder;
    tg::ui::ShowMessageUtf8(nullptr, tg::BoxKind::Error,
                            setup.Problem + "\nИгра запущена в текущей папке " + fs::current_path().string() +
                                "; настройки, рекорды и сохранения будут храниться в ней.");
    return fs::current_path();
}

}  // namespace

int main(int argc, char** argv) {
    const Arguments args = Parse(argc, argv);
    if (args.Unknown) {
        std::fprintf(stderr, "tikhograd: unknown option \"%s\" (see --help)\n", args.Unknown);
        return 2;
    }
    if (args.Help || args.Version) {
        std::cout << (args.Help ? Usage : "Тихоград " TG_VERSION "\n");
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tikhograd"));
    QApplication::setQuitOnLastWindowClosed(false);
    const std::filesystem::path folder = ChooseFolder(args.Here, argv[0]);
    std::filesystem::current_path(folder);  // the game opens its files by relative name

    tg::ui::GameApp game(folder);
    game.StartUp();
    return app.exec();
}
