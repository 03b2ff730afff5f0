#pragma once
// The main window's measurement handlers without the window: START, STOP and "Sweep and
// Calibration", the controls they set (trigger buttons, the "Save  on trigger" check
// box, the START and STOP colours, the "Updating" notice) and the redraw timer's tick.
// The main window's view mirrors the control fields into its widgets and forwards the
// clicks; tests drive the handlers directly.

#include "platform/services.h"
#include "state/vna_state.h"
#include "sweep/loop_ports.h"
#include "sweep/measurement_loops.h"

namespace vorn {

enum class ButtonColourRole { ButtonColour, ButtonOnColour };

// What the handlers need of the window besides the control fields.
class MainWindowHooks {
public:
  virtual ~MainWindowHooks() = default;
  // Repaints the "Updating" notice after it was hidden.
  virtual void RepaintUpdating() {}
  // The memory set-up dialog's trace hold is "Off".
  virtual bool MemoryHoldOff() { return true; }
  // Shows the Calibration dialog modally.
  virtual void ShowCalibrationDialog() {}
  // The control fields changed (START, STOP, "Sweep and Calibration"): the view shows
  // them before the loop runs on.
  virtual void ControlsChanged() {}
};

// The parts the loops work with, besides the window, which the controller is.
struct MeasurementPorts {
  LoopLink& link;
  LoopCollectors& collectors;
  LoopAveragers& averagers;
  LoopSettings& settings;
  LoopGraph& graph;
  SaveOnTrigger& sot;
};

class MeasurementController final : public LoopMainWindow {
public:
  MeasurementController(VnaState& state, const MeasurementPorts& ports, const Services& services,
                        MainWindowHooks& hooks);

  // START: runs the loop of the calibration in force and returns when it has ended.
  void StartMeasurement_Click();
  // STOP: asks the running loop to stop; sends nothing.
  void StopMeasurement_Click() override;
  // "Sweep and Calibration": while measuring, stops and opens the Calibration dialog
  // when the loop has ended; otherwise opens it at once.
  void SetCal_Click();
  // The redraw timer's tick.
  void Timer4_Tick();

  // LoopMainWindow
  void HideUpdating() override;
  bool MemoryHoldOff() override { return hooks_.MemoryHoldOff(); }
  void ShowCalibrationDialog() override { hooks_.ShowCalibrationDialog(); }

  // Shows "Updating at end of sweep" (the Average button and the enhancement dialog do
  // this when they hold a change during a measurement).
  void ShowUpdating() { UpdatingVisible = true; }

  // Controls.
  bool TrigButtonsEnabled = true;   // "Auto", "+Ext", "-Ext", "Manual"
  bool SaveOnTrigCheckEnabled = true;
  ButtonColourRole StartColour = ButtonColourRole::ButtonColour;
  ButtonColourRole StopColour = ButtonColourRole::ButtonOnColour;
  bool UpdatingVisible = false;

  MeasurementLoops& Loops() { return loops_; }

private:
  void IdleColours();

  VnaState& state_;
  SaveOnTrigger& sot_;
  Services svc_;
  MainWindowHooks& hooks_;
  MeasurementLoops loops_;
};

inline constexpr const char* kUpdatingTitle = "Enhancement Update";
inline constexpr const char* kUpdatingText = "Updating at end of sweep";
inline constexpr uint32_t kRedrawTimerMs = 300;

}  // namespace vorn
