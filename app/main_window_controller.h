#pragma once
// The main window without its widgets: the measurement, trigger and display controls
// as fields (caption, enabled, colour role), their handlers, and the public operations
// other parts call (UpdateTrigButtons, UpdateDisplayButtons, StopMeasurement_Click).
// START and STOP run through the measurement controller of the sweep engine.

#include <functional>
#include <string>

#include "controls/dialog_control.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

class MeasurementController;
class SettingsCommands;
class ShellCommands;
class UsbLink;

inline constexpr const char* kNoDataInMemoryText = "No Data in Memory";
inline constexpr const char* kAveragesAtOneText = "Averages currently set to 1";
inline constexpr const char* kSmoothRefusedText =
    "Using a large number of sweep points, please stop sweep first.";
inline constexpr const char* kSotAveragingText = "Save on Trigger not available with averaging switched on.";
inline constexpr const char* kSotFreeRunText =
    "The save on trigger option only operates with one of the triggered modes (not free running).";
inline constexpr const char* kSotTargetTitle = "Sweeps to capture";
inline constexpr const char* kSotTargetPrompt =
    "The target number of sweeps to capture is set in the Utilities menu. You can change it here now.";

// What the handlers do to other windows and subsystems. Every hook may be empty.
struct MainWindowPorts {
  std::function<void(int16_t)> redrawGraph;            // RedrawGraph
  std::function<void()> resetMarkerTraceButtons;       // ResetMarkerTraceButtons
  std::function<void(bool)> applyMemoryMathEnabled;    // Save Measurements: "Apply memory math"
  std::function<void(bool)> showUpdating;              // "Enhancement Update"
  std::function<void(bool)> showUpdating2;             // "Enhancement Updating"
  std::function<void(bool)> showClosing;               // "Closing"
  std::function<void(int)> showSaveonTrigTarget;       // the save-on-trigger dialog's target box
  std::function<void()> showSaveonTrigForm;            // Utilities > Save on trigger ...
  std::function<void()> syncView;                      // the view copies the fields
};

class MainWindowController {
public:
  MainWindowController(VnaState& state, MeasurementController& measurement, SettingsCommands& settings,
                       UsbLink& link, ShellCommands& shell, const Services& services, MainWindowPorts ports);

  void StartMeasurement_Click();
  void StopMeasurement_Click();
  void AutoTrigButon_Click() { TriggerMode(0); }
  void PosExtTrigButton_Click() { TriggerMode(1); }
  void NegExtTrigButton_Click() { TriggerMode(2); }
  void ManTriggerButton_Click() { TriggerMode(4); }
  void TrigButton_Click();
  void UpdateTrigButtons();
  void DataButton_Click();
  void DataMemButton_Click();
  void MemMathButton_Click();
  void UpdateDisplayButtons();
  void AverButton_Click();
  void SmoothButton_Click();
  // The box's value has changed already when this runs (the view sets SaveonTrig.Value).
  void SaveonTrig_Click();
  void SaveonTrigSettings_Click();

  // Copies the measurement controller's control states into the fields.
  void SyncMeasurementControls();
  const MainWindowPorts& Ports() const { return ports_; }

  bool SmoothRefused = false;
  bool SaveonTrigTargetAsked = false;

  DialogControl StartMeasurement{"START"}, StopMeasurement{"STOP"};
  DialogControl AutoTrigButon{"Auto"}, PosExtTrigButton{"+Ext"}, NegExtTrigButton{"-Ext"},
      ManTriggerButton{"Manual"}, TrigButton{"Trigger"};
  DialogControl DataButton{"Data"}, DataMemButton{"Data + Memory"}, MemMathButton{"Mem Math"};
  DialogControl AverButton{"Average"}, SmoothButton{"Smooth"};
  DialogControl SaveonTrig{"Save  on trigger"};

private:
  void TriggerMode(int mode);
  void SetSaveonTrigBox(bool ticked);
  void Redraw() {
    if (ports_.redrawGraph) ports_.redrawGraph(-1);
  }
  void Sync() {
    if (ports_.syncView) ports_.syncView();
  }
  static void Hook(const std::function<void(bool)>& f, bool on) {
    if (f) f(on);
  }

  VnaState& state_;
  MeasurementController& measurement_;
  SettingsCommands& settings_;
  UsbLink& link_;
  ShellCommands& shell_;
  Services svc_;
  MainWindowPorts ports_;
  int saveonTrigDepth_ = 0;
};

}  // namespace vorn
