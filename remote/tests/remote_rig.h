#pragma once
// A library session on simulated analysers: the simulator driver on a manual clock, a
// temporary documents folder, and the analyser (and optionally a second FTDI device)
// attached.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/usb/sim_driver.h"
#include "remote/remote_session.h"
#include "sim/analyser_plan_commands.h"
#include "sim/analyser_remote_commands.h"
#include "sim/analyser_sim.h"

namespace vorn::remote::test {

namespace fs = std::filesystem;

// A temporary documents folder for the test's lifetime.
class TempDocuments {
public:
  TempDocuments() {
    dir_ = fs::temp_directory_path() / ("vorn_remote_" + std::to_string(::getpid()) + "_" +
                                        std::to_string(counter_++));
    fs::create_directories(dir_);
    const char* old = std::getenv("XDG_DOCUMENTS_DIR");
    if (old) old_ = old;
    had_ = old != nullptr;
    setenv("XDG_DOCUMENTS_DIR", dir_.c_str(), 1);
  }
  ~TempDocuments() {
    if (had_) setenv("XDG_DOCUMENTS_DIR", old_.c_str(), 1);
    else unsetenv("XDG_DOCUMENTS_DIR");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& Path() const { return dir_; }

private:
  static inline int counter_ = 0;
  fs::path dir_;
  std::string old_;
  bool had_ = false;
};

struct RemoteRig {
  RemoteRig() : driver(clock) {
    InstallPlanCommands(sim);
    InstallRemoteCommands(sim);
    LoadAnalyserTables(sim, 41);
    driver.Attach(sim);
    session = std::make_unique<Session>(driver, clock);
  }

  TempDocuments docs;
  ManualClock clock;
  AnalyserSim sim;
  SimDriver driver;
  std::unique_ptr<Session> session;
};

}  // namespace vorn::remote::test
