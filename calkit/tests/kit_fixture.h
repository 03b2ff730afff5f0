/*
 * Gives each test its own empty folder, used for both kits and data, and helpers that write a kit
 * or raw text there and return the full path to hand to the dialog.
 */
#pragma once

#include <unistd.h>
// A temporary kits folder, test services and a state for the kit dialog tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/text_file.h"
#include "calkit/kit_file.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn::kit_test {

class KitFixture : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test programs running at the same time apart, and the suite and test
    // names separate the tests within one.
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("vorn_calkit_") + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" +
            info->name());
    // Clears what an interrupted run with the same process id may have left behind.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    state.folders.CalKitsFolder = dir_.string();
    state.folders.DataFolder = dir_.string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string WriteKit(const std::string& name, const KitFileContents& c) {
    EXPECT_TRUE(WriteFileReplacing(Path(name), WriteEditorKitFile(c)).ok);
    return Path(name);
  }
  std::string WriteText(const std::string& name, const std::string& text) {
    EXPECT_TRUE(WriteFileReplacing(Path(name), text).ok);
    return Path(name);
  }
  // The read result is dropped, so a failure shows only in the returned bytes.
  std::string Read(const std::string& path) {
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
  }

  std::filesystem::path dir_;
  VnaState state;
  TestServices ts;
};

}  // namespace vorn::kit_test
