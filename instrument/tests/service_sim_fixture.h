/*
 * Gives service tests an open link to a simulated analyser and a private folder tree on disk. The
 * simulator gets its plan and service commands first, the driver is then attached to it, and the
 * link talks through that driver. The tests share the state object with the link, so folder paths
 * and flags set during set-up are what the tools under test see. The folders are removed again
 * after each test.
 */
#pragma once
// The link on the simulated analyser with its service commands, test services and a
// temporary folder tree for the files the service tools write.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "instrument/usb_link.h"
#include "platform/services.h"
#include "platform/usb/sim_driver.h"
#include "sim/analyser_plan_commands.h"
#include "sim/analyser_service.h"
#include "sim/analyser_sim.h"

namespace vorn::test {

struct ServiceSimFixture : ::testing::Test {
  TestServices ts;
  // Members are built in this order and destroyed in reverse: the service needs the analyser and
  // planSide, and the link takes the state, driver and services declared before it.
  VnaState state;
  AnalyserSim analyser;
  AnalyserPlanSide planSide = InstallPlanCommands(analyser);
  sim::AnalyserService service{analyser, *planSide.plan};
  SimDriver drv{ts.clock};
  Services svc = ts.Get();
  UsbLink link{state, drv, svc};
  std::filesystem::path dir;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id, suite and test name keep tests that run in parallel out of each other's folders.
    dir = std::filesystem::temp_directory_path() /
          (std::string("vorn_service_") + std::to_string(::getpid()) + "_" + info->test_suite_name() +
           "_" + info->name());
    // Clears what an aborted run with the same name may have left behind.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Diagnostic");
    state.folders.DataFolder = dir.string();
    state.folders.DataPath = dir.string() + "/";
    state.folders.DiagnosticFolder = (dir / "Diagnostic").string();
    state.folders.DiagnosticPath = (dir / "Diagnostic").string() + "/";
    // The analyser must be attached before the link looks for it by name.
    drv.Attach(analyser);
    ASSERT_EQ(link.OpenUSB("VornVNA Series Analyzer"), "OK");
    state.run.InstrumentConnected = true;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  static std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Names of the files in a folder.
  static std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.is_regular_file()) names.push_back(e.path().filename().string());
    return names;
  }
  int CommandsNamed(const std::string& name) const {
    int n = 0;
    for (const auto& c : analyser.Commands()) n += c.command == name;
    return n;
  }
};

}  // namespace vorn::test
