// Choosing the folder to play in, as an ordinary user would meet it: a game
// folder that cannot be searched, a current directory that is gone.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "storage/file_lock.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/app/ordinary_user.h"
#include "ui/app/folder_choice.h"
#include "ui/app/game_folder.h"
#include "ui/app/shipped_manifest.h"

namespace tg::ui {
namespace {

namespace fs = std::filesystem;

struct Situation {
    const char* Name;
    bool Here;
    bool FolderSearchable;  // the game folder, when it is used
    bool CurrentExists;     // the directory the game is started in
    bool Shipped;           // the installation is whole
    // The lock file of the folder played in: "" none yet, "held" by another
    // game, "folder" a folder in its place, "read-only" one the game cannot open.
    const char* Lock;
    const char* PlaysIn;    // "folder", "current" or "" (nowhere); "(busy)" after it: another game plays there
    std::vector<const char*> Told;
};

void PrintTo(const Situation& s, std::ostream* out) { *out << s.Name; }

class FolderChoiceTest : public ::testing::TestWithParam<Situation> {};

std::string Sha256(const std::string& text) {
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toHex().toStdString();
}

TEST_P(FolderChoiceTest, PlaysWhereItCanAndSaysWhy) {
    const Situation& s = GetParam();
    const test::TempFolder temp("choice-");
    const fs::path& root = temp.Path();
    const fs::path shipped = root / "share", data = root / "data", folder = data / "tikhograd", current = root / "current";
    fs::create_directories(shipped);
    std::ofstream(shipped / "DinamikHelp.txt") << "help";
    if (s.Shipped) std::ofstream(shipped / CurrentManifestName) << Sha256("help") << "  DinamikHelp.txt\n";
    for (const fs::path& p : {root, data, folder, current}) {
        fs::create_directories(p);
        ASSERT_TRUE(testing::GiveToOrdinaryUser(p.string()));
    }
    const std::string plays = s.PlaysIn;
    const fs::path playedIn = plays.starts_with("folder") ? folder : current;
    const fs::path lockFile = playedIn / FolderLockName;
    FileLock held;  // this process is the other game; the child's own open of the file does not share its lock
    const std::string lock = s.Lock;
    if (lock == "held") {
        ASSERT_TRUE(held.Take(lockFile, FileLock::Wait::NotAtAll));
    }
    if (lock == "folder") fs::create_directory(lockFile);
    if (lock == "read-only") {
        std::ofstream(lockFile) << "";
        fs::permissions(lockFile, fs::perms::owner_read);
    }
    if (!lock.empty()) {
        ASSERT_TRUE(testing::GiveToOrdinaryUser(lockFile.string()));
    }
    if (!s.FolderSearchable) fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_write);

    const std::string result = testing::RunAsOrdinaryUser([&] {
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        std::error_code ec;
        fs::current_path(current, ec);
        if (!s.CurrentExists) fs::remove(current, ec);
        const FolderChoice choice = ChooseGameFolder(s.Here, shipped);
        const fs::path now = fs::current_path(ec);
        std::string line = choice.Folder == folder ? "folder" : choice.Folder == current ? "current" : choice.Folder.string();
        // A busy folder is not gone into; any other is, and it is held.
        if (choice.Busy) line += " (busy)";
        const bool moved = choice.Busy ? now == current : choice.Folder.empty() || now == choice.Folder;
        line += moved ? "|" : "|not there|";
        if (!choice.Folder.empty() && !choice.Busy && choice.Lock.Held() != lock.empty()) line += "held wrongly|";
        for (const std::string& problem : choice.Problems) line += problem + "|";
        return line;
    });
    EXPECT_EQ(result.substr(0, result.find('|')), s.PlaysIn) << result;
    EXPECT_EQ(result.find("not there"), std::string::npos) << result;
    for (const char* told : s.Told) EXPECT_NE(result.find(told), std::string::npos) << told << "\n" << result;
    if (s.Told.empty()) {
        EXPECT_EQ(result.find("|", result.find('|') + 1), std::string::npos) << result;
    }
    EXPECT_EQ(result.find("held wrongly"), std::string::npos) << result;
    if (s.Told.empty()) {
        // filled as it should be; another game's folder is left as it is
        EXPECT_EQ(fs::exists(playedIn / "DinamikHelp.txt"), lock != "held");
    }
    fs::permissions(folder, fs::perms::owner_all);
}

INSTANTIATE_TEST_SUITE_P(
    Start, FolderChoiceTest,
    ::testing::Values(
        Situation{"fine", false, true, true, true, "", "folder", {}},
        Situation{"unsearchable", false, false, true, true, "", "current",
                  {"Нет доступа к папке игры", "Игра запущена в текущей папке"}},
        Situation{"nowhere", false, false, false, true, "", "",
                  {"Нет доступа к папке игры", "Текущая папка", "не может быть запущена"}},
        Situation{"here", true, true, true, true, "", "current", {}},
        Situation{"here-gone", true, true, false, true, "", "", {"Текущая папка", "не может быть запущена"}},
        Situation{"not-installed", false, true, true, false, "", "folder", {"Не найдены файлы, поставляемые с игрой"}},
        Situation{"held", false, true, true, true, "held", "folder (busy)", {}},
        Situation{"here-held", true, true, true, true, "held", "current (busy)", {}},
        Situation{"unsearchable-current-held", false, false, true, true, "held", "current (busy)",
                  {"Нет доступа к папке игры"}},
        // The lock cannot be had: the game plays without it, and says so.
        Situation{"lock-is-a-folder", false, true, true, true, "folder", "folder",
                  {"Не удалось занять папку игры", "tikhograd.lock: это папка, а не файл", "не запускайте два сразу"}},
        Situation{"lock-read-only", false, true, true, true, "read-only", "folder",
                  {"Не удалось занять папку игры", "tikhograd.lock: нет доступа"}},
        Situation{"current-lock-is-a-folder", false, false, true, true, "folder", "current",
                  {"Нет доступа к папке игры", "Игра запущена в текущей папке", "Не удалось занять папку игры"}}),
    [](const ::testing::TestParamInfo<Situation>& info) {
        std::string name = info.param.Name;
        for (char& c : name)
            if (c == '-') c = '_';
        return name;
    });

}  // namespace
}  // namespace tg::ui
