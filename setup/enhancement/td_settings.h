#pragma once
// The time-domain settings: "Time Domain Options" (displayed time range, dc termination,
// window) and the "TDR Sweep settings" calculator of the harmonic sweep the transform
// needs, which writes its plan into the calibration dialog's sweep frame.

#include <cstdint>
#include <functional>
#include <string>

#include "controls/dialog_control.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

inline constexpr const char* kTdOptionsCaption = "Time Domain Options";
inline constexpr const char* kTdOptionsTitle = "TD Options";
inline constexpr const char* kT2BeforeT1Text = "T2 must greater than T1";

struct TdOptionsLinks {
  std::function<void(int16_t mode)> RedrawGraph;
  std::function<void(bool on)> DomainButtonOn;  // the main window's "Time Domain" button
  std::function<void()> Changed;
};

class TdOptionsController {
public:
  TdOptionsController(VnaState& state, const Services& services, TdOptionsLinks links = {});

  // First use: the first-load texts; then only shown and hidden.
  void EnsureLoaded();
  void Show();
  // The T1 / T2 boxes as other parts write them: any change selects "Enter T1, T2".
  void SetText1(const std::string& t);
  void SetText2(const std::string& t);
  // "Apply".
  void Command1_Click();
  // "Close Window".
  void Command2_Click();
  // The close box: hidden, the temperature timer enabled again.
  bool QueryUnload();
  // Option buttons: 1 "Rectangular", 2 "Hanning", 3 "Kaiser Bessel", 4 "Full",
  // 5 "Enter T1, T2", 6 "Auto", 7 "Open circuit", 8 "Short circuit", 9 "Resitive".
  void SelectOption(int k);
  TdOptionsLinks& Links() { return links_; }

  DialogControl Form{kTdOptionsCaption};
  bool Visible = false;
  DialogControl Option4{"Full"}, Option5{"Enter T1, T2"};
  std::string Text1, Text2;  // T1 (ns), T2 (ns)
  DialogControl Option6{"Auto", "Check to select automatic selection (typical)"};
  DialogControl Option7{"Open circuit", "Check if termination is open circuit"};
  DialogControl Option8{"Short circuit", "Check if termination is short circuit"};
  DialogControl Option9{"Resitive", "Check if termination is resistive (enter value below)"};
  std::string Text3;  // "Resistive termination value"
  DialogControl Option1{"Rectangular", "Check to apply Rectangular window filtering to time domain data"};
  DialogControl Option2{"Hanning", "Check to apply Hanning window filtering to time domain data"};
  DialogControl Option3{"Kaiser Bessel", "Check to apply Kaiser Bessel window filtering to time domain data"};
  std::string Text4;  // "Kaiser Bessel window order"
  DialogControl Command1{"Apply"}, Command2{"Close Window"};

private:
  void Sync() {
    if (links_.Changed) links_.Changed();
  }
  void SetTimes(double t1, double t2);

  VnaState& state_;
  Services svc_;
  TdOptionsLinks links_;
  bool loaded_ = false;
};

inline constexpr const char* kTdrSweepCaption = "TDR Sweep settings";
inline constexpr const char* k4096WarningText =
    "Warning: 4096 points will significantly slow TD computation time. Consider using fewer points.";
inline constexpr const char* kStartTooHighText =
    "Start frequency is too high for the number of points chosen. Value adjusted.";
inline constexpr const char* kCalculateFirstText = "Please click on calculate range first. No changes made.";

struct TdrSweepLinks {
  // The calibration dialog's sweep frame: start, stop and step boxes (MHz texts) and the
  // index of its points list.
  std::function<void(const std::string& start, const std::string& stop, const std::string& step, int pointsIndex)>
      CalibrationSweepFrame;
  // The enhancement dialog's "Eff dielectric" and "Velocity factor" boxes.
  std::function<void(const std::string& dielectric, const std::string& velocity)> EnhancementDielectric;
  std::function<void()> TdrOptsButtonPlain;  // the calibration dialog's "TDR Opts" button
  std::function<void()> Changed;
};

class TdrSweepController {
public:
  TdrSweepController(VnaState& state, const Services& services, TdrSweepLinks links = {});

  void Show();
  void SelectPoints(int points);  // 512, 1024, 2048, 4096
  void SelectDielectric(bool dielectric);
  // "Calculate range".
  void CalculateRange_Click();
  // "Apply parameters to calibration window".
  void ApplyParameters_Click();
  // "Exit" and the close box.
  void Exit_Click();
  // The other windows this dialog writes; the program sets them once its dialogs exist.
  TdrSweepLinks& Links() { return links_; }

  DialogControl Form{kTdrSweepCaption};
  bool Visible = false;
  DialogControl Frame1{"Select number of sweep points"};
  DialogControl Option512{"512"}, Option1024{"1024"}, Option2048{"2048"}, Option4096{"4096"};
  std::string StartText = "8.300781";  // "Enter start freq (MHz)"
  std::string StopText = "8500.000";   // "Enter stop freq (MHz)"
  DialogControl OptionDielectric{"Effective dielectri constant"}, OptionVelocity{"Velocity factor"};
  std::string DielectricText = "1.0", VelocityText = "1.0";
  DialogControl DielectricBox, VelocityBox;
  std::string RangeNs = "125.0", Metres = "37.475", ResolutionPs = "122.0";
  DialogControl CalculateRange{"Calculate range"};
  DialogControl ApplyParameters{"Apply parameters to calibration window"};
  DialogControl Exit{"Exit"};

  double StartHz = 0.0, StopHz = 0.0;
  int32_t Points = 0;
  bool RangeCalculated = false;

private:
  void Sync() {
    if (links_.Changed) links_.Changed();
  }
  int SelectedPoints() const;

  VnaState& state_;
  Services svc_;
  TdrSweepLinks links_;
};

}  // namespace vorn
