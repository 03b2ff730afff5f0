#pragma once
// The save-on-trigger controller on a program state with test services, a recording
// graph and a data folder of its own (removed afterwards).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/services.h"
#include "trigger_capture/save_on_trigger_controller.h"

namespace vorn::sot_test {

struct DialogFixture : ::testing::Test {
  DialogFixture() {
    dir = std::filesystem::temp_directory_path() /
          ("vorn_sot_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    state.folders.DataFolder = dir.string();
  }
  ~DialogFixture() override { std::filesystem::remove_all(dir); }

  std::filesystem::path dir;
  VnaState state;
  TestServices ts;
  Services svc = ts.Get();
  RecordingCaptureGraph graph;
  SaveOnTriggerController sot{state, svc, graph, nullptr};
};

}  // namespace vorn::sot_test
