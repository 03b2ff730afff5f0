#pragma once
// File > Exit, the shut-down, Tools > Re-Start Program and the closing of the main
// window, with the shut-down line of the system log.

#include <functional>

#include "app/cal_file_port.h"
#include "app/system_log.h"
#include "platform/services.h"
#include "state/vna_state.h"

namespace vorn {

class UsbLink;

inline constexpr const char* kExitQuestion = "Close Program and Exit?";
inline constexpr const char* kExitTitle = "VornVNA 3 Control Exit";
inline constexpr const char* kRestartTitle = "Re-Start Program";
inline constexpr const char* kRestartQuestion =
    "This will re-start the program and any Cal data will be lost. Continue?";
inline constexpr const char* kReconnectText = "Disconnect and re-connect the USB lead. Click OK when Ready";
inline constexpr const char* kNotInDemoText = "This function is not available in demo mode.";
inline constexpr const char* kCloseQuestion =
    "This will exit the program without saving the current calibration. Continue? ";

struct ShellHooks {
  std::function<void()> stopMeasurement;     // the STOP command
  std::function<void(bool)> showClosing;     // the "Closing" window
  std::function<void()> hideUpdating;        // the "Enhancement Update" window
  std::function<void()> rerunStartup;        // the start-up sequence, on the same window
  std::function<void()> endProgram;          // ends the program
};

class ShellCommands {
public:
  ShellCommands(VnaState& state, UsbLink& link, CalFilePort& cal, const Services& services,
                ShellHooks hooks, DateTimeSource dateTime = LocalDateTime);

  // Whether the start-up reached the loading of the last calibration, so that the
  // state in force is one worth carrying to the next run. Without it File > Exit keeps
  // the "DefCal.cal" a user had.
  void SetStateLoaded(bool loaded) { stateLoaded_ = loaded; }

  void Exit_Click();
  void ShutDownProgram();
  void ReStart_Click();
  // The window is closing: false keeps it open. Otherwise the program ends without
  // saving: at once when no acquisition runs, else once START's loop, told to stop, has
  // returned (EndAfterClose).
  bool QueryUnload();
  // START's loop has returned: if the window was closed meanwhile, the link closes and
  // the program ends.
  void EndAfterClose();
  const ShellHooks& Hooks() const { return hooks_; }

private:
  void Call(const std::function<void()>& f) const {
    if (f) f();
  }
  void Timer(Timer* t, bool on) const {
    if (t) t->SetEnabled(on);
  }

  VnaState& state_;
  UsbLink& link_;
  CalFilePort& cal_;
  Services svc_;
  ShellHooks hooks_;
  DateTimeSource dateTime_;
  bool stateLoaded_ = false;
  bool closePending_ = false;
};

}  // namespace vorn
