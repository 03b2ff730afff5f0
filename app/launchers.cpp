#include "app/launchers.h"

#include "app/system_log.h"

namespace vorn {

bool MayOpenHardwareInfo(const VnaState& state, Prompter& prompter) {
  if (state.run.MeasIdle) return true;
  prompter.Message("Stop Sweep First", "VNA Hardware Info", MsgButtons::OK, MsgIcon::Exclamation);
  return false;
}

std::string SystemLogPath(const VnaState& state) {
  return state.folders.DataPath + SystemLogFileName(state.id.SerialNumber);
}

std::string UsersManualPath(const VnaState& state) { return state.folders.InstallPath + "UsersManual.pdf"; }

}  // namespace vorn
