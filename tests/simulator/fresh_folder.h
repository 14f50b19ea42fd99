// Runs a test inside a fresh empty folder: the simulator reads and writes its
// files in the working directory, as the game does. The folder carries the
// test's name and the process id, so concurrent runs never share one.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include <unistd.h>

namespace tg {

class FreshFolderTest : public ::testing::Test {
protected:
    explicit FreshFolderTest(std::string prefix, bool removeAfter = false)
        : prefix_(std::move(prefix)), removeAfter_(removeAfter) {}
    void SetUp() override {
        home_ = std::filesystem::current_path();
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  (prefix_ + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                   std::to_string(getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
    }
    void TearDown() override {
        std::filesystem::current_path(home_);
        if (removeAfter_) std::filesystem::remove_all(folder_);
    }
    std::filesystem::path home_, folder_;

private:
    std::string prefix_;
    bool removeAfter_;
};

}  // namespace tg
