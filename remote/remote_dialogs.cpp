#include "remote/remote_dialogs.h"

#include "remote/remote_methods.h"

namespace vorn::remote {
namespace {

DialogHooks& Hooks() {
  static DialogHooks hooks;
  return hooks;
}

}  // namespace

void SetDialogHooks(DialogHooks hooks) { Hooks() = std::move(hooks); }

std::string InsDiag(Session& s) {
  if (s.lib().InstrumentFound == 0) return "Tests not performed";
  if (!UserInterfaceAvailable() || !Hooks().diagnostics) return kNoUserInterface;
  s.lib().DiagDone = false;
  Hooks().diagnostics(s);
  return s.lib().DiagDone ? "Tests completed" : "Tests not performed";
}

void SelectSigGen(Session& s) {
  if (UserInterfaceAvailable() && Hooks().signalGenerator) Hooks().signalGenerator(s);
}

}  // namespace vorn::remote
