#pragma once
// What the calibration dialog calls outside itself: the analyser (commands, waits,
// settings and the point readers), the error-term computation of each calibration type,
// the steps of the thru, isolation and TRL/TRM standards with their small step dialogs
// and the electronic calibration module, and the main window's controls it writes.
// Each is an interface, so the remote library drives the dialog hidden and tests put
// recording fakes or the simulated analyser behind it.

#include <cstdint>
#include <functional>
#include <string>

#include "controls/dialog_control.h"

namespace vorn {

class GraphPort;
class PlanUploader;
class PointReaders;
class SettingsCommands;
class UsbLink;

// The analyser as the calibration dialog uses it.
class CalInstrument {
public:
  virtual ~CalInstrument() = default;
  virtual void SendUSB(const std::string& command) = 0;
  // The alive test; true when the analyser answered.
  virtual bool CheckInstrument() = 0;
  virtual void WaitMs(int32_t ms) = 0;
  // Stops an acquisition sweep: "O", 5 ms, the reply up to "XX" (2 s at most), purge.
  virtual void StopCalSweep() = 0;
  virtual void LoadFreqSweep() = 0;
  virtual void SetIdlePoint() = 0;
  virtual void SetIFBandwidth() = 0;
  virtual void SetIFBandwidth(int index) = 0;
  virtual void SetCWTime(bool on, float ms) = 0;
  virtual void ForceCalCWTime() = 0;
  virtual void RestoreCWTime() = 0;
  virtual void RestartAveraging() = 0;
  // The point readers; false when the point came short.
  virtual bool ReadPointFwd(double& s11Re, double& s11Im, double& s21Re, double& s21Im, int bw,
                            int lowFreq) = 0;
  virtual bool ReadPointRev(double& s22Re, double& s22Im, double& s12Re, double& s12Im, int bw,
                            int lowFreq) = 0;
  virtual bool ReadPointBoth(double& s11Re, double& s11Im, double& s21Re, double& s21Im,
                             double& s12Re, double& s12Im, double& s22Re, double& s22Im, int bw,
                             int lowFreq, int point) = 0;
};

// The analyser behind the USB link, its settings commands, plan upload and readers.
class LinkCalInstrument final : public CalInstrument {
public:
  LinkCalInstrument(UsbLink& link, SettingsCommands& settings, PlanUploader& plan,
                    PointReaders& readers)
      : link_(link), settings_(settings), plan_(plan), readers_(readers) {}
  void SendUSB(const std::string& command) override;
  bool CheckInstrument() override;
  void WaitMs(int32_t ms) override;
  void StopCalSweep() override;
  void LoadFreqSweep() override;
  void SetIdlePoint() override;
  void SetIFBandwidth() override;
  void SetIFBandwidth(int index) override;
  void SetCWTime(bool on, float ms) override;
  void ForceCalCWTime() override;
  void RestoreCWTime() override;
  void RestartAveraging() override;
  bool ReadPointFwd(double& s11Re, double& s11Im, double& s21Re, double& s21Im, int bw,
                    int lowFreq) override;
  bool ReadPointRev(double& s22Re, double& s22Im, double& s12Re, double& s12Im, int bw,
                    int lowFreq) override;
  bool ReadPointBoth(double& s11Re, double& s11Im, double& s21Re, double& s21Im, double& s12Re,
                     double& s12Im, double& s22Re, double& s22Im, int bw, int lowFreq,
                     int point) override;

private:
  UsbLink& link_;
  SettingsCommands& settings_;
  PlanUploader& plan_;
  PointReaders& readers_;
};

// The error terms of each calibration type from the measured standards and the kit
// models. Each returns true when it computed the terms; false when it cannot (Apply Cal
// then stops before any flag changes).
class CalTermComputer {
public:
  virtual ~CalTermComputer() = default;
  virtual bool Compute_OnePortTerms() = 0;
  virtual bool Compute_ResponseTerms() = 0;
  virtual bool Compute_S11S21Terms() = 0;
  virtual bool Compute_TwoKitTerms() = 0;
  virtual bool Compute_ThruStdTerms() = 0;
  virtual bool Compute_UnknownThruTerms() = 0;
  virtual bool Compute_TRLTerms() = 0;
  // True when a refusal has been shown to the user with its reason already.
  virtual bool ShowsItsRefusals() const { return false; }
};

// Stands in until the computations are wired: every one reports itself missing.
class MissingTermComputer final : public CalTermComputer {
public:
  bool Compute_OnePortTerms() override { return false; }
  bool Compute_ResponseTerms() override { return false; }
  bool Compute_S11S21Terms() override { return false; }
  bool Compute_TwoKitTerms() override { return false; }
  bool Compute_ThruStdTerms() override { return false; }
  bool Compute_UnknownThruTerms() override { return false; }
  bool Compute_TRLTerms() override { return false; }
};

// One of the small step dialogs (MatchCal, ShortCal, OpenCal, ThruCalForm): its two
// buttons, and which of its two positions were measured since the dialog last started
// afresh. The step dialogs' controller sets and answers the marks; the captions only show
// them (their texts differ between the program, the library and after an Apply Cal), so
// nothing reads "measured or not" from a caption. Kept with the calibration dialog, as the
// library's shown window makes its step dialogs anew at every showing.
enum class StepDialog { OpenCal, ShortCal, MatchCal, ThruCalForm };

// The captions of a step dialog's two measure buttons (ThruCalForm: of its one); a null
// caption leaves the button's as it is.
struct StepDialogCaptions {
  const char* first = nullptr;
  const char* second = nullptr;
};

// The captions of positions not measured, as a dialog loads them (the library's "Load
// Cal" names one port a position; "Through Cal" measures with its first button only).
StepDialogCaptions NotMeasuredCaptions(StepDialog d, bool library);

struct StepDialogButtons {
  DialogControl Command1, Command2;
  bool Measured1 = false, Measured2 = false;
  bool BothMeasured() const { return Measured1 && Measured2; }
  // The dialog starts afresh, as it loads, as a type is chosen or a file read and after
  // Apply Cal: its buttons captioned, no position measured.
  void Restart(StepDialogCaptions c) {
    if (c.first) Command1.Caption = c.first;
    if (c.second) Command2.Caption = c.second;
    Measured1 = Measured2 = false;
  }
};

// The step dialogs, the module's sequence and the remote library's TRL isolation step.
// Without them (nullptr in the dialog) a step that needs one ends as aborted.
class CalOtherSteps {
public:
  virtual ~CalOtherSteps() = default;
  virtual void TRL_IsolationCal() = 0;  // the remote library's TRL isolation step
  // Shows MatchCal, ShortCal or OpenCal modally; returns when the user closed it.
  virtual void ShowMatchCal() = 0;
  virtual void ShowShortCal() = 0;
  virtual void ShowOpenCal() = 0;
  virtual void ShowThruCalForm() = 0;
  virtual void ConnectEcalWarning() = 0;
  virtual void Cal_with_Ecal(const std::string& calMode, const std::string& connType) = 0;
};

// The main window's controls and dialogs that the calibration dialog writes; an empty
// entry is skipped.
struct CalWindowHooks {
  std::function<void(SchemeColour)> SetCalButtonColour;  // "Sweep and Calibration"
  std::function<void()> UpdateDisplayButtons;             // Form1.UpdateDisplayButtons
  std::function<void()> MemoryOff;                        // MemoryPara "Off" option
  std::function<void()> LimitsCheckOff;                   // LimitsSet "Show Limits" unticked
  std::function<void(const std::string&)> EnhanceLevelText;    // EnhancePara Text2
  std::function<void(const std::string&)> EnhanceCWTimeText;   // EnhancePara Text3
  std::function<void(const std::string&)> EnhanceRefPlaneText; // EnhancePara TimeInput
  std::function<void(const std::string&, const std::string&)> TdrOptsTimes;  // TDR_Opts T1, T2
  std::function<void()> ShowTdrSettings;  // "TDR Sweep settings", modal
  std::function<void()> ShowIsoInfo;      // "Enhanced isolation cal information", modal
  std::function<void()> Repaint;          // the dialog repainted (plan entry step 9)
  std::function<void()> Hide;             // the dialog hidden
};

}  // namespace vorn
