#pragma once
// A session on the simulated synthesizer: manual clock, simulator driver, scripted
// prompter and pump, recording progress and panel, and the class working on it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "platform/usb/sim_driver.h"
#include "siggen/include/synvex01_vorn.h"
#include "siggen/synth_panel_controller.h"
#include "siggen/synth_session.h"
#include "sim/synth_sim.h"

namespace vorn::test {

// "50 0B 00 9A"
inline std::string Hex(const std::string& bytes) {
  std::string out;
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, out.empty() ? "%02X" : " %02X", c);
    out += b;
  }
  return out;
}

struct SynthRig {
  ManualClock clock;
  SimDriver drv{clock};
  SynthSim sim;
  ScriptedPrompter prompter;
  ScriptedEventPump pump;
  RecordingProgress progress;
  RecordingSynthPanel panel;
  SynthSession s{drv, &clock};
  Synvex_01_vorn synth{s};

  SynthRig() {
    drv.Attach(sim);
    s.prompter = &prompter;
    s.pump = &pump;
    s.progress = &progress;
    s.panel = &panel;
  }

  // FND on the simulator, then a clean log.
  void Find() {
    ASSERT_EQ(synth.FND(), 1234);
    Forget();
  }
  void Forget() {
    drv.ClearCalls();
    sim.ClearCommands();
    prompter.shown.clear();
    panel.events.clear();
  }
  // Every command the synthesizer received, as hex, in order.
  std::vector<std::string> Received() const {
    std::vector<std::string> out;
    for (const SimCommandRecord& r : sim.Commands()) out.push_back(Hex(r.command + r.args));
    return out;
  }
  // The bytes of every driver write, as hex.
  std::vector<std::string> Writes() const {
    std::vector<std::string> out;
    for (const SimDriverCall& c : drv.Calls())
      if (c.call == SimCall::Write) out.push_back(Hex(c.text));
    return out;
  }
};

struct SynthFixture : ::testing::Test, SynthRig {};

// The rig with the control panel wired in, as the library runs it.
struct PanelRig : SynthRig {
  SynthPanelController p{s};
  PanelRig() {
    s.panel = &p;
    s.controller = &p;
  }
  // FND, the panel loaded, then a clean log.
  void FindAndLoad() {
    Find();
    p.EnsureLoaded();
    Forget();
  }
};

struct PanelFixture : ::testing::Test, PanelRig {};

// A panel fixture with a folder of its own for plan files (one per test and process,
// as tests may run in parallel), which is the session's plan folder.
struct PlanFolderFixture : PanelFixture {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("siggen_" + std::to_string(::getpid()) + "_" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  PlanFolderFixture() {
    std::filesystem::create_directories(dir);
    s.planFolder = dir.string();
  }
  ~PlanFolderFixture() override { std::filesystem::remove_all(dir); }
  // Writes a file into the folder; its full path.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }
};

}  // namespace vorn::test
