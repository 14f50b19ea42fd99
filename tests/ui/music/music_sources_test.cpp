// The committed .mid files are what their note data builds: the music is
// rebuilt from assets/music/tracks into a folder of its own and compared
// byte for byte, so a source edited without rebuilding (or a file edited
// by hand) fails here.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

extern char** environ;

namespace tg {
namespace {

namespace fs = std::filesystem;

const fs::path Music = fs::path(TG_ASSETS_DIR) / "music";

bool IsExecutable(const fs::path& file) {
    std::error_code error;
    return fs::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
}

// Debian's python3 first; else the first on PATH. Empty when there is none.
fs::path FindPython() {
    if (IsExecutable("/usr/bin/python3")) return "/usr/bin/python3";
    const char* path = std::getenv("PATH");
    std::string rest = path != nullptr ? path : "";
    for (std::size_t start = 0; start <= rest.size();) {
        const std::size_t colon = std::min(rest.find(':', start), rest.size());
        const fs::path candidate = fs::path(rest.substr(start, colon - start)) / "python3";
        if (colon > start && IsExecutable(candidate)) return candidate;
        start = colon + 1;
    }
    return {};
}

// Exit status of the program, or -1 when it could not be started or died.
int RunProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> MidiFilesIn(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".mid") {
            names.insert(entry.path().filename().string());
        }
    }
    return names;
}

TEST(MusicSources, RebuildGivesTheCommittedFiles) {
    const fs::path python = FindPython();
    if (python.empty()) GTEST_SKIP() << "python3 is not installed: the music cannot be rebuilt here";
    const test::TempFolder out;
    ASSERT_EQ(RunProgram({python.string(), "-B", (Music / "build.py").string(), "--out", out.Path().string()}), 0)
        << "build.py failed";
    const std::set<std::string> built = MidiFilesIn(out.Path());
    EXPECT_EQ(built, MidiFilesIn(Music)) << "every committed .mid has its source in tracks/, and back";
    for (const std::string& name : built) {
        EXPECT_TRUE(ReadAll(out.Path() / name) == ReadAll(Music / name))
            << name << " differs from what tracks/ builds: run assets/music/build.py";
    }
}

TEST(MusicSources, BuildRefusesAFolderThatIsNotThere) {
    const fs::path python = FindPython();
    if (python.empty()) GTEST_SKIP() << "python3 is not installed: the music cannot be rebuilt here";
    const test::TempFolder folder;
    const fs::path missing = folder / "none";
    EXPECT_EQ(RunProgram({python.string(), "-B", (Music / "build.py").string(), "--out", missing.string()}), 1);
    EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
}  // namespace tg
