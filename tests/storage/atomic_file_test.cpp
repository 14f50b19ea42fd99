#include "storage/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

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
    const FileWriteResult second = WriteFileAtomically(dir / "a.bin", std::string(5000, 'x'));
    ASSERT_TRUE(second) << second.Error.message();
    EXPECT_EQ(second.Path, dir / "a.bin");
    EXPECT_EQ(ReadAll(dir / "a.bin"), std::string(5000, 'x'));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.bin"});
}

TEST(StorageAtomicFile, KeepsTheModeOfTheFileItReplaces) {
    TempFolder dir;
    ASSERT_TRUE(WriteFileAtomically(dir / "a.bin", "first"));
    ASSERT_EQ(::chmod((dir / "a.bin").c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(dir / "a.bin", "second"));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "a.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(StorageAtomicFile, AFolderThatDoesNotExistIsReported) {
    TempFolder dir;
    const FileWriteResult r = WriteFileAtomically(dir / "missing" / "a.bin", "x");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Error, std::errc::no_such_file_or_directory);
    EXPECT_TRUE(dir.Entries().empty());
}

TEST(StorageAtomicFile, AFailedRenameLeavesTheTargetAndNoTemporaryFile) {
    TempFolder dir;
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

    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const FileWriteResult r = WriteFileAtomically(dir / "a.bin", std::string(5000, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(r);
    EXPECT_EQ(r.Error, std::errc::file_too_large);
    EXPECT_EQ(ReadAll(dir / "a.bin"), old);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.bin"});
}

}  // namespace
}  // namespace tg
