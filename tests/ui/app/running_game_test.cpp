// One game per game folder. With the real program: a second start on a
// folder that a game plays in shows its box, writes nothing there and calls
// the running game forward. In this process: the call raises the window the
// player plays in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "help/dinamik_help.h"
#include "storage/file_lock.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/app/game_app_fixture.h"
#include "ui/app/game_folder.h"
#include "ui/app/game_window.h"
#include "ui/app/running_game.h"

extern char** environ;

namespace tg::ui {
namespace {

namespace fs = std::filesystem;

constexpr int Patience = 60'000;  // ms: however busy the machine

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Everything a program could change in a folder: each entry's inode, size,
// time of change and bytes (by their hash).
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
        struct stat info {};
        ::lstat(e.path().c_str(), &info);
        const QByteArray bytes = QByteArray::fromStdString(e.is_regular_file() ? Read(e.path()) : std::string{});
        entries[e.path().lexically_relative(folder).string()] =
            std::to_string(info.st_ino) + " " + std::to_string(info.st_size) + " " +
            std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + " " +
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16).toStdString();
    }
    return entries;
}

// A program started with an environment of its own, its output in a file.
class Program {
public:
    Program(std::vector<std::string> args, const std::vector<std::string>& env, const fs::path& dir,
            const fs::path& log)
        : log_(log) {
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> e = env;
        for (std::string& v : e) envp.push_back(v.data());
        envp.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
    }
    ~Program() {
        if (Running()) ::kill(pid_, SIGKILL);
        Wait();
    }
    bool Running() { return pid_ > 0 && !ended_ && !Ended(); }
    // The exit status once it ends (within Patience), else -1.
    int Wait() {
        if (!QTest::qWaitFor([this] { return Ended(); }, Patience)) return -1;
        return ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    void Kill() {
        ::kill(pid_, SIGKILL);
        Wait();
    }
    std::string Output() const { return Read(log_); }

private:
    bool Ended() {
        if (!ended_ && pid_ > 0 && ::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
        return ended_ || pid_ <= 0;
    }
    fs::path log_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

// A home of its own, and a runtime folder where the games listen; this
// process looks there too.
class RunningGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_ / "home");
        fs::create_directories(root_ / "here");
        fs::create_directories(root_ / "run");
        fs::permissions(root_ / "run", fs::perms::owner_all);
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) oldRuntime_ = old;
        setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
    }
    void TearDown() override {
        if (oldRuntime_) setenv("XDG_RUNTIME_DIR", oldRuntime_->c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
    }

    fs::path DefaultFolder() const { return root_ / "home" / ".local/share/tikhograd"; }

    std::unique_ptr<Program> Start(const std::string& name, std::vector<std::string> args,
                                   std::vector<std::string> env = {}, const std::string& path = "/usr/bin:/bin") {
        args.insert(args.begin(), TG_GAME_PROGRAM);
        env.push_back("HOME=" + (root_ / "home").string());
        env.push_back("XDG_RUNTIME_DIR=" + (root_ / "run").string());
        env.push_back("PATH=" + path);
        env.push_back("LANG=C.UTF-8");
        env.push_back("QT_QPA_PLATFORM=offscreen");
        for (const char* pass : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* value = std::getenv(pass)) env.push_back(std::string(pass) + "=" + value);
        return std::make_unique<Program>(std::move(args), env, root_ / "here", root_ / (name + ".log"));
    }

    // A game that plays in `folder` once it answers a call.
    bool Answers(const fs::path& folder, Program& game) {
        return QTest::qWaitFor([&] { return !game.Running() || CallRunningGame(folder, std::chrono::seconds(60)).empty(); },
                               Patience) &&
               game.Running();
    }

    // Short: the socket's whole path must fit in a socket address.
    const test::TempFolder temp_{"rg"};
    const fs::path root_ = temp_.Path();
    std::optional<std::string> oldRuntime_;
};

// What a second start leaves undone that a first start would do: a shipped
// file gone missing and a killed write's temporary file.
void LeaveWorkForASecondStart(const fs::path& folder) {
    fs::remove(folder / "DinamikHelp.txt");
    std::ofstream(folder / "Город.tgr.tmp999999999-0") << "a write cut short";
}

struct Second {
    const char* Name;
    bool Here;           // both started with --here in the same directory
    const char* Answer;  // to the box
};

void PrintTo(const Second& s, std::ostream* out) { *out << s.Name; }

class SecondStart : public RunningGameTest, public ::testing::WithParamInterface<Second> {};

TEST_P(SecondStart, ShowsTheBoxWritesNothingAndCallsTheRunningGame) {
    const Second& s = GetParam();
    const fs::path folder = s.Here ? root_ / "here" : DefaultFolder();
    fs::create_directories(folder);
    std::ofstream(folder / "Journal.tgj") << "the first game's journal";
    const std::vector<std::string> args = s.Here ? std::vector<std::string>{"--here"} : std::vector<std::string>{};
    const std::unique_ptr<Program> first = Start("first", args);
    ASSERT_TRUE(Answers(folder, *first)) << first->Output();
    LeaveWorkForASecondStart(folder);
    const std::map<std::string, std::string> before = Snapshot(folder);

    const std::unique_ptr<Program> second = Start("second", args, {std::string("TG_RUNNING_GAME_ANSWER=") + s.Answer});
    EXPECT_EQ(second->Wait(), 0) << second->Output();
    const std::string told = second->Output();
    EXPECT_NE(told.find("box: " + RunningGameText(folder)), std::string::npos) << told;
    EXPECT_EQ(told.find("Не удалось показать"), std::string::npos) << told;
    EXPECT_EQ(Snapshot(folder), before);
    EXPECT_TRUE(first->Running());
}

INSTANTIATE_TEST_SUITE_P(OneFolder, SecondStart,
                         ::testing::Values(Second{"ComesForward", false, "yes"}, Second{"Quits", false, "no"},
                                           Second{"HereComesForward", true, "yes"}),
                         [](const ::testing::TestParamInfo<Second>& info) { return std::string(info.param.Name); });

// A holder of the folder that does not listen (a game that could not, or one
// of an older version): the call fails, and the box says so.
TEST_F(RunningGameTest, AHolderThatDoesNotAnswerIsTold) {
    fs::create_directories(DefaultFolder());
    FileLock held;
    ASSERT_TRUE(held.Take(DefaultFolder() / FolderLockName, FileLock::Wait::NotAtAll));
    const std::map<std::string, std::string> before = Snapshot(DefaultFolder());
    const std::unique_ptr<Program> second = Start("second", {}, {"TG_RUNNING_GAME_ANSWER=yes"});
    EXPECT_EQ(second->Wait(), 1) << second->Output();
    EXPECT_NE(second->Output().find("box: Не удалось показать запущенную игру: она не ждёт вызова"), std::string::npos)
        << second->Output();
    EXPECT_EQ(Snapshot(DefaultFolder()), before);
}

// A killed game lets go of its folder at once; the next game takes it and its
// address, where the killed one's socket was left behind.
TEST_F(RunningGameTest, AKilledGamesFolderIsFreeForTheNext) {
    std::unique_ptr<Program> first = Start("first", {});
    ASSERT_TRUE(Answers(DefaultFolder(), *first)) << first->Output();
    first->Kill();
    ASSERT_TRUE(fs::is_socket(RunningGameAddress(DefaultFolder())));
    LeaveWorkForASecondStart(DefaultFolder());
    const std::unique_ptr<Program> next = Start("next", {});
    ASSERT_TRUE(Answers(DefaultFolder(), *next)) << next->Output();
    EXPECT_TRUE(fs::exists(DefaultFolder() / "DinamikHelp.txt"));  // it did its start's work
    const std::unique_ptr<Program> third = Start("third", {}, {"TG_RUNNING_GAME_ANSWER=no"});
    EXPECT_EQ(third->Wait(), 0);
    EXPECT_NE(third->Output().find("Тихоград уже запущен"), std::string::npos) << third->Output();
}

// The manual needs no folder of its own: it opens beside a running game.
TEST_F(RunningGameTest, TheManualOpensBesideARunningGame) {
    const char* xvfb = "/usr/bin/xvfb-run";
    if (::access(xvfb, X_OK) != 0) GTEST_SKIP() << "no xvfb-run: the offscreen platform opens no browser";
    const std::unique_ptr<Program> first = Start("first", {});
    ASSERT_TRUE(Answers(DefaultFolder(), *first)) << first->Output();
    const fs::path browser = root_ / "browser", opened = root_ / "opened";
    fs::create_directories(browser);
    std::ofstream(browser / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$*\" > '" << opened.string() << ".tmp' && mv '"
                                        << opened.string() << ".tmp' '" << opened.string() << "'\n";
    fs::permissions(browser / "xdg-open", fs::perms::owner_all);
    const std::map<std::string, std::string> before = Snapshot(DefaultFolder());

    std::vector<std::string> args{"-a", TG_GAME_PROGRAM, "--manual"};
    args.insert(args.begin(), xvfb);
    std::vector<std::string> env{"HOME=" + (root_ / "home").string(), "XDG_RUNTIME_DIR=" + (root_ / "run").string(),
                                 "PATH=" + browser.string() + ":/usr/bin:/bin", "LANG=C.UTF-8"};
    Program manual(args, env, root_ / "here", root_ / "manual.log");
    EXPECT_EQ(manual.Wait(), 0) << manual.Output();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(opened); }, Patience)) << manual.Output();
    EXPECT_EQ(Read(opened), "file://" + (DefaultFolder() / "Help.html").string() + "\n");
    EXPECT_EQ(manual.Output().find("Тихоград уже запущен"), std::string::npos) << manual.Output();
    EXPECT_EQ(Snapshot(DefaultFolder()), before);
}

// In this process: the call reaches the listener, the player's window comes
// forward, and only then is the call answered.
class CalledForward : public testing::GameAppTest {
protected:
    void SetUp() override {
        testing::GameAppTest::SetUp();
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) oldRuntime_ = old;
        run_ = folder_.parent_path() / (folder_.filename().string() + "-run");
        fs::create_directories(run_);
        fs::permissions(run_, fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", run_.c_str(), 1);
    }
    void TearDown() override {
        if (oldRuntime_) setenv("XDG_RUNTIME_DIR", oldRuntime_->c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(run_);
        testing::GameAppTest::TearDown();
    }

    // Another program's window has the keyboard (here: a window of this one
    // that is then hidden, which leaves none of ours active).
    static void LookAway() {
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(testing::BecomesActive(other));
        other.hide();
    }

    // The call, from another thread, as a second program makes it.
    std::string Call() {
        std::future<std::string> answer =
            std::async(std::launch::async, [this] { return CallRunningGame(folder_, std::chrono::seconds(60)); });
        // The listener answers from this thread's event loop, which runs while we wait.
        if (!QTest::qWaitFor([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                             Patience * 2))
            return "the call never returned";
        return answer.get();
    }

    fs::path run_;
    std::optional<std::string> oldRuntime_;
};

TEST_F(CalledForward, TheMainMenuComesForward) {
    const RunningGameListener listener(folder_);
    ASSERT_EQ(listener.Problem(), "");
    app_->Main().showMinimized();
    LookAway();
    ASSERT_NE(QApplication::activeWindow(), &app_->Main());
    EXPECT_EQ(Call(), "");
    EXPECT_FALSE(app_->Main().isMinimized());
    EXPECT_EQ(QApplication::activeWindow(), &app_->Main());
}

TEST_F(CalledForward, TheCityScreenComesForwardNotTheHelpBesideIt) {
    const RunningGameListener listener(folder_);
    StartNewGame();
    ASSERT_TRUE(app_->Game().isVisible());
    ASSERT_TRUE(app_->Help().isVisible());
    LookAway();
    ASSERT_NE(QApplication::activeWindow(), &app_->Game());
    EXPECT_EQ(Call(), "");
    EXPECT_EQ(QApplication::activeWindow(), &app_->Game());
}

TEST_F(CalledForward, NoListenerNoAnswer) {
    EXPECT_EQ(Call(), "она не ждёт вызова");
    int calls = 0;
    {
        const RunningGameListener listener(folder_, [&calls] { ++calls; });
        EXPECT_EQ(Call(), "");
        EXPECT_EQ(calls, 1);
    }
    EXPECT_FALSE(fs::exists(RunningGameAddress(folder_)));  // a game that ends takes its socket away
    EXPECT_EQ(Call(), "она не ждёт вызова");
}

}  // namespace
}  // namespace tg::ui
