/*
 * Checks on a real file system that a file is replaced whole or not at all, and that leftovers of
 * dead writers can be cleared away. The first tests write through WriteFileAtomically, then read
 * the target and list the folder, where a stray temporary file would show as an extra entry. The
 * later ones build file names around a process id, of a living process or of a child that has
 * exited, since the clean-up decides by that id. The last test joins both halves by killing a
 * child in its writing loop.
 */
#include "storage/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <algorithm>
#include <string>

#include "tests/storage/storage_fixtures.h"

namespace tg {
namespace {

using test::ReadAll;
using test::TempFolder;

TEST(StorageAtomicFile, WritesANewFileAndReplacesAnOldOneLeavingNothingElse) {
    TempFolder dir;
    ASSERT_TRUE(WriteFileAtomically(dir / "a.bin", "first"));
    EXPECT_EQ(ReadAll(dir / "a.bin"), "first");
    const Outcome second = WriteFileAtomically(dir / "a.bin", std::string(5000, 'x'));
    ASSERT_TRUE(second) << second.Error.message();
    EXPECT_EQ(second.Path, dir / "a.bin");
    EXPECT_EQ(ReadAll(dir / "a.bin"), std::string(5000, 'x'));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.bin"});
}

TEST(StorageAtomicFile, KeepsTheModeOfTheFileItReplaces) {
    TempFolder dir;
    ASSERT_TRUE(WriteFileAtomically(dir / "a.bin", "first"));
    // A mode that new files do not usually get, so finding it afterwards means it was taken over
    // from the old file.
    ASSERT_EQ(::chmod((dir / "a.bin").c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(dir / "a.bin", "second"));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "a.bin").c_str(), &st), 0);
    // The mask drops the file type bits, which st_mode holds as well.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(StorageAtomicFile, AFolderThatDoesNotExistIsReported) {
    TempFolder dir;
    const Outcome r = WriteFileAtomically(dir / "missing" / "a.bin", "x");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Error, std::errc::no_such_file_or_directory);
    // The missing parent folder is not created on the way.
    EXPECT_TRUE(dir.Entries().empty());
}

TEST(StorageAtomicFile, AFailedRenameLeavesTheTargetAndNoTemporaryFile) {
    TempFolder dir;
    // A file cannot be renamed onto a folder, so the write gets as far as its last step and fails
    // there, with the temporary file already made.
    std::filesystem::create_directory(dir / "a.bin");
    test::WriteAll(dir / "a.bin" / "inside", "kept");
    EXPECT_FALSE(WriteFileAtomically(dir / "a.bin", "x"));
    EXPECT_EQ(ReadAll(dir / "a.bin" / "inside"), "kept");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.bin"});
}

// A disk that fills up in the middle of the write: the old file stays whole.
TEST(StorageAtomicFile, AWriteCutShortLeavesTheOldFileWhole) {
    TempFolder dir;
    const std::string old(300, 'o');
    ASSERT_TRUE(WriteFileAtomically(dir / "a.bin", old));

    // The limit lives only inside the lambda, so it covers the write and not the checks after it.
    // The old 300 bytes fit under 1000; the new 5000 do not.
    const Outcome r = [&] {
        const test::FileSizeLimit full(1000);
        return WriteFileAtomically(dir / "a.bin", std::string(5000, 'n'));
    }();

    EXPECT_FALSE(r);
    EXPECT_EQ(r.Error, std::errc::file_too_large);
    EXPECT_EQ(ReadAll(dir / "a.bin"), old);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.bin"});
}

// A process id that no process has now: a child that has come and gone.
pid_t GonePid() {
    const pid_t child = ::fork();
    // _exit skips the exit handlers and stream buffers copied from the parent, which would
    // otherwise run or be written twice. The waitpid below matters too: until it is reaped, an
    // ended child still holds its id.
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(StorageStaleTemporaryFiles, TheGamesOwnPatternIsRecognisedExactly) {
    struct Case {
        const char* Name;
        std::optional<pid_t> Owner;
    };
    // The last ".tmp" counts, so "x.tmp.tmp7-8" belongs to 7. Refused are an empty stem, a process
    // id of zero, leading zeros, signs, and anything after the second number. That number may
    // reach 4294967295, the largest 32-bit value, and not one more.
    const Case cases[] = {
        {"Игра.tgr.tmp123-0", 123},  {"Top7.top.tmp4194304-17", 4194304}, {"a.tmp1-4294967295", 1},
        {"a-b.tmp5-6", 5},           {"x.tmp.tmp7-8", 7},
        {"Игра.tgr", std::nullopt},  {".tmp5-0", std::nullopt},        {"a.tmp-0", std::nullopt},
        {"a.tmp5-", std::nullopt},   {"a.tmp5", std::nullopt},         {"a.tmp05-0", std::nullopt},
        {"a.tmp0-0", std::nullopt},  {"a.tmp5-01", std::nullopt},      {"a.tmp5-0x", std::nullopt},
        {"a.tmp5-0.bak", std::nullopt}, {"a.TMP5-0", std::nullopt},    {"a.tmp+5-0", std::nullopt},
        {"a.tmp5-4294967296", std::nullopt}, {"a.tmp99999999999-0", std::nullopt}, {"a.tmp5-6-7", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(TemporaryFileOwner(c.Name), c.Owner) << c.Name;
    // The name maker and the recogniser must agree, or the clean-up would pass over the game's own
    // files.
    EXPECT_EQ(TemporaryFileOwner(TemporaryFileName("Игра.tgr", 321, 4).string()), 321);
}

TEST(StorageStaleTemporaryFiles, OnlyFilesOfGoneProcessesGoAndNothingElseIsTouched) {
    TempFolder dir;
    const std::string gone = std::to_string(GonePid());
    const std::string mine = std::to_string(::getpid());
    const std::vector<std::string> go = {"X.tgr.tmp" + gone + "-0", "Option.txt.tmp" + gone + "-12",
                                         "Top7.top.tmp" + gone + "-3", "Город.tgr.tmp" + gone + "-7"};
    // Files of two living processes, this one and process 1, then ordinary files and near misses
    // that carry the dead id but break the pattern.
    const std::vector<std::string> stay = {"X.tgr.tmp" + mine + "-0", "X.tgr.tmp1-0", "X.tgr",
                                           "X.tgr.tmp" + gone + "-", "X.tgr.tmp0" + gone + "-0",
                                           "X.tgr.tmp" + gone + "-0.bak", ".tmp" + gone + "-0", "Top7.top"};
    for (const auto& name : go) test::WriteAll(dir / name, "half");
    for (const auto& name : stay) test::WriteAll(dir / name, "mine");
    // This folder and the link below match the pattern and name a dead process, yet must stay: the
    // clean-up removes regular files only.
    std::filesystem::create_directory(dir / ("Y.tgr.tmp" + gone + "-0"));
    std::filesystem::create_symlink(dir / "X.tgr", dir / ("Z.tgr.tmp" + gone + "-1"));

    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.Path()), go.size());
    std::vector<std::string> expected = stay;
    expected.push_back("Y.tgr.tmp" + gone + "-0");
    expected.push_back("Z.tgr.tmp" + gone + "-1");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Entries(), expected);
    for (const auto& name : stay) EXPECT_EQ(ReadAll(dir / name), "mine") << name;
    // A folder that does not exist counts as nothing removed and is no error.
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir / "no-such-folder"), 0u);
}

// A writer killed at any moment: after the clean-up nothing of its temporary
// files is left, and the target is the old file or a new one, whole.
TEST(StorageStaleTemporaryFiles, AWriterKilledMidWayLeavesNothingAfterTheCleanUp) {
    TempFolder dir;
    const std::string first(3000, 'a');
    ASSERT_TRUE(WriteFileAtomically(dir / "X.tgr", first));
    for (int round = 0; round < 5; ++round) {
        // The pipe tells the parent when the child is well into its writing, which a fixed delay
        // could not promise.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // Each round writes its own letter, "b" to "f", at the old length of 3000, so a
            // mixture of two versions would show in the letters.
            const std::string bytes(3000, static_cast<char>('b' + round));
            // The loop has no end, so the child leaves it only by being killed and never runs on
            // into the test framework.
            for (int n = 0;; ++n) {
                WriteFileAtomically(dir / "X.tgr", bytes);
                if (n == 3) (void)!::write(ready[1], "x", 1);
            }
        }
        ::close(ready[1]);
        char got = 0;
        // If the child died early this would return 0 and not hang, because the parent has closed
        // its own writing end.
        ASSERT_EQ(::read(ready[0], &got, 1), 1);  // it is writing by now
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        // The child must be reaped before the clean-up; until then its id still exists and its
        // temporary file would be taken for a living writer's.
        int status = 0;
        ::waitpid(child, &status, 0);
        RemoveStaleTemporaryFiles(dir.Path());
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"X.tgr"}) << "round " << round;
        const std::string now = ReadAll(dir / "X.tgr");
        EXPECT_EQ(now.size(), 3000u);
        // No byte differs from the first, so the content comes from a single write.
        EXPECT_EQ(now.find_first_not_of(now[0]), std::string::npos);
    }
}

}  // namespace
}  // namespace tg
