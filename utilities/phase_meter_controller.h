#pragma once
// The phase meter without its widgets: the receivers tuned to one frequency with the
// source parked, a reading every 200 ms of the phase difference between the ports, the
// port levels (dBV or dBm) and their ratio; Normalise, the port-1 level calibration and
// the settings file.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/services.h"
#include "state/vna_state.h"
#include "instrument/plan_records.h"
#include "utilities/amp_test_support.h"

namespace vorn {

class UsbLink;
class PlanUploader;
class SettingsCommands;

inline constexpr const char* kPhaseMeterSettingsName = "PhMSettings.dat";
inline constexpr const char* kPhaseMeterHeader = "PhM04 Settings";

struct PhaseMeterPorts {
  VnaState* state = nullptr;
  UsbLink* link = nullptr;
  PlanUploader* plan = nullptr;
  SettingsCommands* settings = nullptr;
  Services svc;
  Timer* readingTimer = nullptr;
  // Where "PhMSettings.dat" and the status files live.
  std::filesystem::path settingsFolder;
};

// The six items of the settings and status files.
struct PhaseMeterSettings {
  int listIndex = 6;
  int bandwidthIndex = 6;
  double freqMHz = 12.0;
  double phaseOffset = 0.0;
  float port1Correction = 0.0f;
};
std::string PhaseMeterSettingsText(const PhaseMeterSettings& s);
// False (and out unchanged) unless the header and all five numbers are there and both
// indices are 0..10.
bool ParsePhaseMeterSettings(const std::string& bytes, PhaseMeterSettings& out);

class PhaseMeterController {
public:
  explicit PhaseMeterController(const PhaseMeterPorts& ports) : p_(ports) {}

  // Controls
  std::string Caption = "Phase meter utility";
  std::string Text1 = "12";  // frequency (MHz)
  std::vector<std::string> BandwidthList;
  int BandwidthListIndex = 6;
  std::string PhaseText = "---", Port1Text = " --", Port2Text = " --", RatioText = " --";
  bool RefPort1 = true, RefMinusPort1 = false;
  bool UnitsDbV = true, UnitsDbm = false;
  std::string NormaliseCaption = "Normalise", CalibrateCaption = "Calibrate";
  bool Visible = false;

  // State
  bool NormaliseRequest = false, CalibrateRequest = false;
  double PhaseOffset = 0.0;
  float Port1Correction = 0.0f;
  int SavedBandwidthIndex = 0;
  int SensIndex = 0;
  std::vector<RxSensEntry> RxSensTable;

  void Form_Load();
  void PhaseMeterInitialise();
  // Both stop at the first command the link fails to send and answer false then;
  // SetPhaseMeterFreq keeps its answer in FreqSent.
  bool SetPhaseMeterFreq(double f, int bandwidth);
  bool SetPhMBandwidth(int bandwidth);
  bool FreqSent = false;
  int Check_ADCon();
  // Both levels in dBm (no correction, no dBV shift); false when the reply came short.
  bool GetPortLevels(float& port1, float& port2);
  void CalPort1Level();
  void LoadRXSensitivity();
  void SavePhaseMeterSettings();

  void Set_Click();        // Command1
  void Normalise_Click() { NormaliseRequest = true; }
  void Calibrate_Click() { CalibrateRequest = true; }
  void Exit_Click();       // Command3 and the window's close box
  void SaveStatus_Click();
  void LoadStatus_Click();
  void Timer1_Timer();     // the reading tick

  // One reading as the tick takes it, filling the four boxes. Strict (the remote
  // library's readings on request): a short reply or no usable sensitivity row for the
  // set frequency ends it before anything changes; otherwise both read as no signal.
  // Busy: a reading is already under way (its calibration prompts are open).
  enum class ReadingResult { Ok, NoSignal, ShortReply, NoSensitivity, Busy };
  ReadingResult TakeReading(bool strict);
  void SetReadingTimer(Timer* timer) { p_.readingTimer = timer; }
  void StopReadingTimer() {
    if (p_.readingTimer) p_.readingTimer->SetEnabled(false);
  }
  void SetSettingsFolder(const std::filesystem::path& folder) { p_.settingsFolder = folder; }
  // The labels of the level boxes and the units: the library's build names the unit.
  bool LibraryLabels() const { return p_.state != nullptr && p_.state->IsLibrary(); }

private:
  struct Reading {
    double i1 = 0, q1 = 0, i2 = 0, q2 = 0;
  };
  bool Read(Reading& r);
  double LevelDbm(double i, double q) const;
  std::string Decimals(double v, bool phase) const;
  PhaseMeterSettings Current() const;
  void Apply(const PhaseMeterSettings& s);
  FileDialogSpec StatusDialog() const;

  PhaseMeterPorts p_;
  bool inTick_ = false;
};

}  // namespace vorn
