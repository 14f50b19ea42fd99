// Runs a test inside a fresh empty folder of its own, removed after it: the
// simulator reads and writes its files in the working directory, as the game
// does.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "tests/support/temp_folder.h"

namespace tg {

class FreshFolderTest : public ::testing::Test {
protected:
    explicit FreshFolderTest(std::string_view prefix) : temp_(prefix) {}
    void SetUp() override { std::filesystem::current_path(folder_); }
    void TearDown() override { std::filesystem::current_path(home_); }

    const std::filesystem::path home_ = std::filesystem::current_path();
    const test::TempFolder temp_;
    const std::filesystem::path folder_ = temp_.Path();
};

}  // namespace tg
