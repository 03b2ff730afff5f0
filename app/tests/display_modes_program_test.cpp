// The main window's display modes in the running program (offscreen): what "Data",
// "Data + Memory" and "Mem Math" do to the markers' trace choice and to the Save
// Measurements dialog's "Apply memory math" box; the Max and Min trace hold of the
// Memory Set Up dialog building up sweep by sweep in "Data + Memory"; and the mode
// buttons lighting the mode a read status file put in force, at start-up and on
// File > Load Cal and Status.

#include <QApplication>
#include <QCheckBox>
#include <QAction>
#include <QDialog>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/gui/marker_limit_tools.h"
#include "app/gui/program.h"
#include "demo_program_rig.h"
#include "markers/marker_tools.h"
#include "setup/memory_traces.h"
#include "simulated_program.h"

namespace vorn::test {
namespace {

template <class T>
T& ToolsOf(Program& p) {
  for (const auto& t : p.Tools())
    if (auto* found = dynamic_cast<T*>(t.get())) return *found;
  throw std::runtime_error("no such tool group");
}

// Memory Set Up: the channel's corrected data stored as its memory trace.
void StoreMemory(Program& p, int channelIndex) {
  p.OnCommand("SetMemory");
  MemorySetupController& memory = ToolsOf<MarkerLimitTools>(p).Memory();
  memory.SelectChannel(channelIndex);
  memory.StoreData_Click();
  memory.Command1_Click();
  ASSERT_TRUE(p.State().display.MemoryPresent);
}

struct DisplayModes : DemoProgramRig {
  // "Apply memory math" of the Save Measurements dialog as the user meets it: opened
  // from the File menu, looked at, closed.
  bool ApplyMemoryMathTickable() {
    int seen = -1;
    RunDrivingModals("SaveMeasurements", [&seen](QDialog& d) {
      for (auto* box : d.findChildren<QCheckBox*>())
        if (box->text() == "Apply memory math") seen = box->isEnabled() ? 1 : 0;
      d.reject();
    });
    EXPECT_NE(seen, -1) << "no \"Apply memory math\" box";
    return seen == 1;
  }
};

TEST_F(DisplayModes, TheModeButtonsResetTheMarkersTraceAndGateApplyMemoryMath) {
  VnaState& s = program->State();
  StoreMemory(*program, 4);
  // Every marker shown (a redraw puts a marker that is not shown back on the data).
  s.markers.MarkersOn = true;
  for (MarkerSetupEntry& row : s.markers.MarkerSetup) row.Shown = true;
  TraceMarkersController& traceMarkers = ToolsOf<MarkerLimitTools>(*program).Markers().traceMarkers;
  struct Case {
    const char* button;
    const char* mode;
    bool markersBackOnData;
    bool memoryMathTickable;
  };
  // Each case changes what "Apply memory math" showed after the one before.
  const Case cases[] = {
      {"DataMemButton", "Data+", false, false},
      {"MemMathButton", "Memory+", true, true},
      {"DataButton", "Data", true, false},
      {"MemMathButton", "Memory+", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Every marker on the memory trace, as the Trace Markers dialog's buttons leave them.
    for (auto& channel : s.markers.MarkerTable)
      for (int m = 0; m < kMarkersPerChannel; ++m) channel[m].Trace = 1;
    for (DialogControl& b : traceMarkers.MkTrace) b.Caption = "Memory";
    program->OnCommand(c.button);
    EXPECT_EQ(s.display.TraceDisplayMode, c.mode);
    for (const auto& channel : s.markers.MarkerTable)
      for (int m = 0; m < kMarkersPerChannel; ++m) EXPECT_EQ(channel[m].Trace, c.markersBackOnData ? 0 : 1) << m;
    for (const DialogControl& b : traceMarkers.MkTrace) EXPECT_EQ(b.Caption, c.markersBackOnData ? "Data" : "Memory");
    EXPECT_EQ(ApplyMemoryMathTickable(), c.memoryMathTickable);
  }
}

// The memory trace of channel 1 (S21, LogMag, shown alone) in dB, point by point.
std::vector<double> MemoryDb(const VnaState& s) {
  std::vector<double> db;
  for (int p = 1; p <= s.plan.NumPoints; ++p)
    db.push_back(20.0 * std::log10(std::abs(std::complex<double>(s.arrays.MemoryTrace(1, p, 0),
                                                                  s.arrays.MemoryTrace(1, p, 1)))));
  return db;
}

TEST_F(DisplayModes, MaxAndMinHoldBuildUpSweepBySweep) {
  VnaState& s = program->State();
  s.display.ChannelLayout = "one";
  s.display.DisplayChannels[0].Parameter = "S21";
  s.display.DisplayChannels[0].GraphType = "LogMag";
  ASSERT_GE(MeasureSweeps(*program, 1), 1);
  StoreMemory(*program, 0);
  program->OnCommand("DataMemButton");
  ASSERT_EQ(s.display.TraceDisplayMode, "Data+");
  struct Case {
    const char* name;
    int hold;           // the Trace Hold option: 1 "Max ", 2 "Min"
    double offsetDb;    // what the memory is moved by after each sweep
  } cases[] = {{"Max", 1, -6.0}, {"Min", 2, 6.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolsOf<MarkerLimitTools>(*program).Memory().SelectHold(c.hold);
    // After each whole sweep the memory is moved 6 dB away from the data; the sweep's
    // hold must have brought it back to the data before the next sweep ends.
    std::vector<double> held;  // the memory as the last sweep's hold left it
    int sweeps = 0, last = 0, checked = 0;
    long yields = 0;
    Program* p = program.get();
    // Demo sweeps take the analyser's time: on the manual clock every yield is a millisecond.
    auto* manual = dynamic_cast<ManualClock*>(p->Svc().clock);
    p->Pump().onYield = [&] {
      if (++yields > 5'000'000) throw std::runtime_error("the demo sweep never ends");
      if (manual) manual->Advance(1);
      const int n = s.run.PointCountAll;
      const bool sweepEnded = n < last;
      last = n;
      if (!sweepEnded || !s.run.Measuring) return;
      ++sweeps;
      const std::vector<double> now = MemoryDb(s);
      if (!held.empty()) {
        ++checked;
        int followed = 0;
        for (size_t i = 0; i < now.size(); ++i)
          if (std::abs(now[i] - held[i]) < 3.0) ++followed;
        EXPECT_EQ(followed, static_cast<int>(now.size())) << "after sweep " << sweeps;
      }
      held = now;
      const double k = std::pow(10.0, c.offsetDb / 20.0);
      for (int q = 1; q <= s.plan.NumPoints; ++q)
        for (int part = 0; part < 2; ++part) s.arrays.MemoryTrace(1, q, part) *= k;
      if (sweeps >= 4) p->Controls().StopMeasurement_Click();
    };
    p->Controls().StartMeasurement_Click();
    p->Pump().onYield = nullptr;
    EXPECT_EQ(checked, 3);
  }
}

// A status file with a memory trace drawn in "Data + Memory", read at start-up or by
// File > Load Cal and Status: the main window lights "Data + Memory".
struct DisplayModesOnLoad : SimulatedProgram {
  DisplayModesOnLoad() : SimulatedProgram("vorn_display_modes_") {}

  static bool Lit(Program& p, const char* button) {
    const QColor on = SchemeColoursOf(p.State().colours).buttonOn;
    return p.Window().Control(button)->palette().color(QPalette::Button) == on;
  }
  static void ExpectLit(Program& p, const char* button) {
    const MainWindowController& m = p.Controls();
    EXPECT_EQ(m.DataButton.Colour == SchemeColour::ButtonOn, std::string(button) == "DataButton");
    EXPECT_EQ(m.DataMemButton.Colour == SchemeColour::ButtonOn, std::string(button) == "DataMemButton");
    EXPECT_EQ(m.MemMathButton.Colour == SchemeColour::ButtonOn, std::string(button) == "MemMathButton");
    for (const char* b : {"DataButton", "DataMemButton", "MemMathButton"})
      EXPECT_EQ(Lit(p, b), std::string(b) == button) << b;
  }
};

TEST_F(DisplayModesOnLoad, TheModeButtonsShowTheModeTheFileRead) {
  const std::string status = (folders.DataFolder() / "DefCal.cal").string();
  {
    auto p = StartProgram();
    StoreMemory(*p, 4);
    p->OnCommand("DataMemButton");
    ExpectLit(*p, "DataMemButton");
    // File > Exit, answered Yes, writes the status the next start reads.
    int ends = 0;
    p->endProgram = [&ends] { ++ends; };
    prompter.answers = {MsgResult::Yes};
    p->Window().MenuItem("Exit")->trigger();
    EXPECT_EQ(ends, 1);
    ASSERT_TRUE(fs::exists(status));
  }
  // The start-up reads it as the last calibration.
  prompter.shown.clear();
  auto p = StartProgram();
  EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(p->State().display.TraceDisplayMode, "Data+");
  ExpectLit(*p, "DataMemButton");
  // And so does File > Load Cal and Status.
  p->OnCommand("DataButton");
  ExpectLit(*p, "DataButton");
  prompter.files = {status};
  p->OnCommand("LoadCal");
  EXPECT_EQ(p->State().display.TraceDisplayMode, "Data+");
  ExpectLit(*p, "DataMemButton");
}

}  // namespace
}  // namespace vorn::test
