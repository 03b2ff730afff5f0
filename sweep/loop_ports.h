#pragma once
// What the measurement loops use of the rest of the program, as narrow interfaces: the
// USB link, the collectors, the moving averages, the settings commands, the limit test
// and the graph, the main window and save on trigger. The program plugs in the real
// parts (loop_adapters.h); tests plug in recording fakes.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/services.h"

namespace vorn {

// The link primitives a loop calls.
class LoopLink {
public:
  virtual ~LoopLink() = default;
  virtual void SendUSB(const std::string& command) = 0;
  virtual std::string ReadUSB(int32_t n) = 0;
  virtual int32_t USBQueueCount() = 0;
  virtual void PurgeUSB() = 0;
  // The alive test: sets NoResponse.
  virtual void CheckInstrument() = 0;
  virtual void WaitMs(int32_t ms) = 0;
};

enum class CollectorKind { S11, S21, S11S21, All12Term, AllUT, AllTRL };

// The collector of a calibration type: one call takes the points that have started to
// arrive (up to its batch) and advances the loop's point counter. False when a point
// came short (the analyser stopped sending inside it); the loop then ends the
// measurement as on a time-out.
class LoopCollectors {
public:
  virtual ~LoopCollectors() = default;
  virtual bool Collect(CollectorKind kind) = 0;
};

// The four program-wide moving averages, A to D (0 to 3), created on first use.
class LoopAveragers {
public:
  virtual ~LoopAveragers() = default;
  virtual void Init(int slot, int numPoints, int numAverages) = 0;
};

// The settings routines the loops call between sweeps and at the end.
class LoopSettings {
public:
  virtual ~LoopSettings() = default;
  virtual void SetTriggerMode() = 0;
  virtual void SetCWTime(bool on, float ms) = 0;
  virtual void SetIFBandwidth() = 0;
  virtual void SetPort1LevelPlan(int levelPlanByte) = 0;
  virtual void RestartAveraging() = 0;
  virtual void ApplyPendingSettings() = 0;
  virtual void SetIdlePoint() = 0;
};

// The limit test and the master redraw of the graph.
class LoopGraph {
public:
  virtual ~LoopGraph() = default;
  // mode: "S11", "S21", "S121" or "ALL".
  virtual void LimitTest(std::string_view mode) = 0;
  virtual void RedrawGraph(bool flag) = 0;
  // A redraw of the sweep that waits for its frame (sweep_frames.h) is drawn: once the
  // frame is due, or at once.
  virtual void DrawHeldRedraw(bool /*now*/) {}
};

// What the loops use of the main window and its dialogs.
class LoopMainWindow {
public:
  virtual ~LoopMainWindow() = default;
  // STOP's handler, also run by the loops as a method.
  virtual void StopMeasurement_Click() = 0;
  // Hides the end-of-sweep notice "Updating at end of sweep".
  virtual void HideUpdating() = 0;
  // The memory set-up's trace hold is "Off" (MemoryPara.Holdoff).
  virtual bool MemoryHoldOff() = 0;
  // Shows the Calibration dialog modally; returns when it is closed.
  virtual void ShowCalibrationDialog() = 0;
};

// The save-on-trigger subsystem.
class SaveOnTrigger {
public:
  virtual ~SaveOnTrigger() = default;
  // Prepares a capture; START calls it when armed in a triggered mode.
  virtual void CaptureSweepInit() = 0;
  // Adds 1 to SaveonTrigCount and copies the sweep just measured into the capture set.
  virtual void CaptureSweep() = 0;
};

// Everything a loop works with besides VnaState and the platform services.
struct LoopPorts {
  LoopLink& link;
  LoopCollectors& collectors;
  LoopAveragers& averagers;
  LoopSettings& settings;
  LoopGraph& graph;
  LoopMainWindow& window;
  SaveOnTrigger& sot;
};

}  // namespace vorn
