#pragma once
// The start-up sequence (the main window's load step): folders, defaults, the search
// for the analyser or demo mode, the identity check, the initialisation, the timers,
// identity and version, the start-up entry of the system log, the factory calibration,
// the last calibration and the final settings. Re-Start runs it again with Restarting
// set, which skips the window scaling.

#include <functional>
#include <string>

#include "app/cal_file_port.h"
#include "app/default_settings.h"
#include "app/system_log.h"
#include "instrument/dialog_fields.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

class UsbLink;
class InstrumentTableReader;
class SettingsCommands;
class DemoEmulator;

inline constexpr const char* kAnalyserDescription = "VornVNA Series Analyzer";
inline constexpr const char* kSecondSlotDescription = "FT240X USB FIFO";
inline constexpr const char* kNoInstrumentText =
    "No instrument found. Check USB and power leads. Click ignore for demo mode.";
inline constexpr const char* kVnaControlTitle = "VNA Control";
inline constexpr const char* kGoingDemoText = "Going into demo mode.";
inline constexpr const char* kWrongInstrumentText =
    "Wrong instrument connected. This software operates with the VornVNA 506 instrument. Aborting.";
inline constexpr const char* kFailedToRespondText = "Instrument Failed to Respond";
inline constexpr const char* kAbortingLoadTitle = "Aborting - Load form";

// The windows the start-up shows and the steps of other subsystems it runs. Every hook
// does nothing by default.
class StartupWindow : public DefaultsWindow {
public:
  virtual void CreateImageWriter() {}
  virtual void ScaleFormToScreen() {}
  virtual void SetBusyPointer(bool /*busy*/) {}
  virtual void SetDefaultScheme() {}
  virtual void ShowMainWindow() {}
  virtual void ShowInitialising(bool /*shown*/) {}
  // The Select Demo window, modal; it leaves its choice in DemoChoice.
  virtual void ShowSelectDemo() {}
  virtual void ShowHardwareInfoText(const std::string&) {}
  virtual void FillMarkerDialog() {}
  virtual void Timer1Tick() {}
};

enum class StartupOutcome {
  Ready,         // instrument or demo mode
  NoInstrument,  // "Instrument Failed to Respond": the window stays up without one
  EndProgram,    // Abort, wrong instrument, a failure of the first steps or of the demo data
};

struct StartupParts {
  VnaState& state;
  UsbLink& link;
  InstrumentTableReader& tables;
  SettingsCommands& settings;
  DemoEmulator& demo;
  Services svc;
  DialogFields fields;
  StartupWindow& window;
  CalFilePort& cal;
  DateTimeSource dateTime = LocalDateTime;
};

class StartupSequence {
public:
  explicit StartupSequence(StartupParts parts) : p_(std::move(parts)) {}

  // Form_Load.
  StartupOutcome Run();

  const std::string& LogFile() const { return logFile_; }
  // The last calibration and display state were loaded (or defaulted) by this run.
  bool LastCalLoaded() const { return lastCalLoaded_; }
  bool SmoothRefused() const { return smoothRefused_; }
  void SetSmoothRefused(bool on) { smoothRefused_ = on; }

private:
  // Steps 1 to 21 (error handling A).
  StartupOutcome FirstSteps();
  // Steps 22 to 32 (error handling B); `withLog` false leaves the log entry out.
  void LastSteps(bool withLog);
  bool SearchAnalyser();  // false: Abort
  void EnterDemoMode();
  bool IdentityCheck();   // false: wrong instrument
  void InitInstrument();
  bool DemoDataFailed() const;

  StartupParts p_;
  std::string logFile_;
  bool smoothRefused_ = false;
  bool lastCalLoaded_ = false;
};

}  // namespace vorn
