#include "app/shell_commands.h"

#include "base/text_file.h"
#include "instrument/usb_link.h"

namespace vorn {

ShellCommands::ShellCommands(VnaState& state, UsbLink& link, CalFilePort& cal, const Services& services,
                             ShellHooks hooks, DateTimeSource dateTime)
    : state_(state), link_(link), cal_(cal), svc_(services), hooks_(std::move(hooks)),
      dateTime_(std::move(dateTime)) {}

void ShellCommands::Exit_Click() {
  Timer(svc_.timers.Timer1, false);
  if (!svc_.prompter || svc_.prompter->Message(kExitQuestion, kExitTitle, MsgButtons::YesNo,
                                               MsgIcon::None) != MsgResult::Yes) {
    Timer(svc_.timers.Timer1, true);
    return;
  }
  state_.run.Measuring = false;
  state_.run.ExitRequested = true;
  Call(hooks_.hideUpdating);
  if (hooks_.showClosing) hooks_.showClosing(true);
  // During an acquisition START shuts down when its loop has returned.
  if (state_.run.MeasIdle) ShutDownProgram();
}

void ShellCommands::ShutDownProgram() {
  state_.run.SweepStatusText = "Sweep Off";
  if (!state_.run.InDemoMode) {
    link_.CloseUSB();
    if (stateLoaded_) cal_.SaveDefaultCal(state_);
  }
  const std::string logFile = state_.folders.DiagnosticPath + SystemLogFileName(state_.id.SerialNumber);
  const auto [date, time] = dateTime_ ? dateTime_() : LocalDateTime();
  const std::string panel5 = svc_.status ? svc_.status->Panel(5) : std::string();
  const std::string line = ShutdownLogLine(panel5, date, time);
  // The Diagnostic folder is made when it has gone; a second failure loses the line
  // (said on stderr) and the program ends all the same.
  AppendToLogFile(logFile, line, true);
  Call(hooks_.endProgram);
}

void ShellCommands::ReStart_Click() {
  Prompter* ui = svc_.prompter;
  if (!ui) return;
  if (state_.run.InDemoMode) {
    ui->Message(kNotInDemoText, {}, MsgButtons::OK, MsgIcon::None);
    return;
  }
  if (ui->Message(kRestartQuestion, kRestartTitle, MsgButtons::YesNo, MsgIcon::None) != MsgResult::Yes) return;
  Timer(svc_.timers.Timer1, false);
  Timer(svc_.timers.Timer2, false);
  if (ui->Message(kReconnectText, kRestartTitle, MsgButtons::OKCancel, MsgIcon::None) != MsgResult::OK) {
    Timer(svc_.timers.Timer1, true);
    Timer(svc_.timers.Timer2, true);
    return;
  }
  Call(hooks_.stopMeasurement);
  link_.CloseUSB();
  state_.run.Restarting = true;
  Call(hooks_.rerunStartup);
}

bool ShellCommands::QueryUnload() {
  if (!state_.run.InDemoMode && svc_.prompter &&
      svc_.prompter->Message(kCloseQuestion, {}, MsgButtons::YesNo, MsgIcon::None) != MsgResult::Yes)
    return false;
  // A loop yielding below this event stops at its next yield, leaving the analyser idle,
  // and the link closes after it.
  state_.run.Measuring = false;
  closePending_ = true;
  if (state_.run.MeasIdle) EndAfterClose();
  return true;
}

void ShellCommands::EndAfterClose() {
  if (!closePending_) return;
  closePending_ = false;
  link_.CloseUSB();
  Call(hooks_.endProgram);
}

}  // namespace vorn
