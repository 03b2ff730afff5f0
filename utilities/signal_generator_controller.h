#pragma once
// The analyser as a signal source, without its widgets: a CW output on port 1 or 2
// from one plan record of its own, and a stepped sweep of up to 1001 records that the
// analyser runs by itself with a fixed dwell per point.

#include <functional>
#include <string>

#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

class UsbLink;
class PlanUploader;

inline constexpr int kCwPointAddress = 300287;
inline constexpr int kSweepListAddress = 300544;

struct SigGenPorts {
  VnaState* state = nullptr;
  UsbLink* link = nullptr;
  PlanUploader* plan = nullptr;
  Services svc;
  std::function<void(bool)> busyPointer;
};

class SignalGeneratorController {
public:
  explicit SignalGeneratorController(const SigGenPorts& ports) : p_(ports) {}

  // CW frame
  std::string Text1 = "1000.0000";  // Freq (MHz)
  std::string Text2 = "0.0";        // Level (dBm)
  std::string Command3Caption = "ON";
  bool Option1 = true, Option2 = false;  // Port 1, Port 2
  // Sweep frame
  std::string Text3 = "1000", Text4 = "2000", Text5 = "101", Text6 = "500", Text7 = "0.0";
  std::string Command5Caption = "Sweep off";
  bool Option3 = true, Option4 = false;
  bool SweepPortEnabled = true;
  bool Visible = false;

  int CwOutputOn = 1;
  int SweepPoints = 0;
  int SweepDwell = 0;  // us
  bool SweepRunning = false;
  bool SweepPlanLoaded = false;
  bool Loaded = false;

  void Form_Load();
  void Apply_Click();   // Command1
  void Toggle_Click();  // Command3
  void Load_Click();    // Command4
  void Sweep_Click();   // Command5
  void Close_Click();   // Command2 and Command6: hides
  // The window's close box: the closing steps, then the dialog is gone (the next
  // showing loads it again).
  void QueryUnload();

private:
  bool Library() const { return p_.state->IsLibrary(); }
  bool Demo();
  void TimerOn(bool on);
  void SourceBand(bool high);
  void GoToCwRecord();
  void StopSweep();
  void SetSweepPortEnabled(const std::string& text) { SweepPortEnabled = text == "ON"; }

  SigGenPorts p_;
};

}  // namespace vorn
