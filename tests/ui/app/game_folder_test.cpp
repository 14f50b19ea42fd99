#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "ui/app/game_folder.h"

namespace tg::ui {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

TEST(GameFolder, FilledWithWhatIsMissingAndThePlayersFilesKept) {
    const fs::path root = fs::path(::testing::TempDir()) / ("folder-" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path shipped = root / "share", folder = root / "home" / "tikhograd";
    Write(shipped / "Option.txt", "shipped options");
    Write(shipped / "DinamikHelp.txt", "help");
    Write(shipped / "images" / "menu.png", "picture");
    Write(folder / "Option.txt", "the player's own options");

    const FolderSetup setup = PrepareGameFolder(shipped, folder);
    EXPECT_TRUE(setup.Problem.empty()) << setup.Problem;
    EXPECT_EQ(Read(folder / "Option.txt"), "the player's own options");
    EXPECT_EQ(Read(folder / "DinamikHelp.txt"), "help");
    EXPECT_EQ(Read(folder / "images" / "menu.png"), "picture");
    EXPECT_EQ(setup.Copied.size(), 2u);
    EXPECT_TRUE(PrepareGameFolder(shipped, folder).Copied.empty());  // the second start copies nothing
    fs::remove_all(root);
}

TEST(GameFolder, AFolderThatCannotBeMadeIsReported) {
    const fs::path root = fs::path(::testing::TempDir()) / ("blocked-" + std::to_string(getpid()));
    fs::remove_all(root);
    Write(root / "file", "a file where the folder should go");
    const FolderSetup setup = PrepareGameFolder(root, root / "file" / "tikhograd");
    EXPECT_FALSE(setup.Problem.empty());
    fs::remove_all(root);
}

TEST(GameFolder, FollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", "/data/here", 1);
    EXPECT_EQ(DefaultGameFolder(), fs::path("/data/here/tikhograd"));
    setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the standard says
    EXPECT_NE(DefaultGameFolder(), fs::path("relative/tikhograd"));
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace tg::ui
