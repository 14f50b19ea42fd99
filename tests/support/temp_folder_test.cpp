// The tests' temporary folder: fresh and their own, removed with what was put
// in it and nothing outside it, and a folder it cannot make is told with why.
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

namespace tg::test {
namespace {

namespace fs = std::filesystem;

// TMPDIR set for the lifetime of the object, then as it was.
class TmpdirSetTo {
public:
    explicit TmpdirSetTo(const fs::path& value) {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        ::setenv("TMPDIR", value.c_str(), 1);
    }
    ~TmpdirSetTo() {
        if (old_) ::setenv("TMPDIR", old_->c_str(), 1);
        else ::unsetenv("TMPDIR");
    }
    TmpdirSetTo(const TmpdirSetTo&) = delete;
    TmpdirSetTo& operator=(const TmpdirSetTo&) = delete;

private:
    std::optional<std::string> old_;
};

TEST(TempFolder, EachIsAFreshEmptyFolderOfItsOwnUnderTmpdir) {
    const TempFolder base("base-");
    const TmpdirSetTo tmpdir(base.Path());
    const TempFolder one("one-"), other("one-");
    for (const TempFolder* folder : {&one, &other}) {
        EXPECT_EQ(folder->Path().parent_path(), base.Path());
        EXPECT_TRUE(folder->Path().filename().string().starts_with("one-")) << folder->Path();
        EXPECT_TRUE(fs::is_directory(folder->Path())) << folder->Path();
        EXPECT_TRUE(folder->Entries().empty()) << folder->Path();
    }
    EXPECT_NE(one.Path(), other.Path());
}

TEST(TempFolder, WhatCannotBeMadeFailsWithTheReason) {
    const TempFolder base("base-");
    std::ofstream(base / "a file") << "not a folder";
    struct Case {
        const char* What;
        fs::path Tmpdir;
        std::string Reason;
    };
    const Case cases[] = {
        {"a file", base / "a file", "Not a directory"},
        {"nothing there", base / "gone", "No such file or directory"},
    };
    for (const Case& c : cases) {
        const TmpdirSetTo tmpdir(c.Tmpdir);
        try {
            const TempFolder folder;
            ADD_FAILURE() << c.What << ": made " << folder.Path();
        } catch (const std::runtime_error& failure) {
            EXPECT_EQ(failure.what(), "cannot make a temporary folder in \"" + c.Tmpdir.string() + "\": " + c.Reason)
                << c.What;
        }
    }
    EXPECT_EQ(base.Entries(), std::vector<std::string>{"a file"});
}

// Files, folders within folders and links are all gone with it; what a link
// inside points at, outside the folder, stays as it was.
TEST(TempFolder, RemovesAllThatWasPutInItAndNothingALinkPointsAt) {
    const TempFolder outside("outside-");
    fs::create_directories(outside / "kept" / "deeper");
    std::ofstream(outside / "kept" / "deeper" / "file") << "outside";
    std::ofstream(outside / "kept file") << "outside";
    fs::path made;
    {
        const TempFolder folder;
        made = folder.Path();
        fs::create_directories(folder / "a" / "b");
        std::ofstream(folder / "a" / "b" / "file") << "inside";
        std::ofstream(folder / "top") << "inside";
        fs::create_directory_symlink(outside / "kept", folder / "link to a folder");
        fs::create_directory_symlink(outside / "kept", folder / "a" / "b" / "deep link");
        fs::create_symlink(outside / "kept file", folder / "link to a file");
        fs::create_symlink(folder / "nowhere", folder / "dangling");
        ASSERT_EQ(folder.Entries(),
                  (std::vector<std::string>{"a", "dangling", "link to a file", "link to a folder", "top"}));
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(made))) << made;
    EXPECT_TRUE(fs::is_regular_file(outside / "kept" / "deeper" / "file"));
    EXPECT_TRUE(fs::is_regular_file(outside / "kept file"));
}

}  // namespace
}  // namespace tg::test
