/*
 * Shows the library's dialogs through a process-wide set of hooks that the user-interface layer
 * installs. Each method first checks that a user interface and its own hook exist, then calls the
 * hook with the session; the hook carries the dialog's work, and state such as DiagDone comes back
 * through the session.
 */
#include "remote/remote_dialogs.h"

#include "remote/remote_kits.h"
#include "remote/remote_methods.h"

namespace vorn::remote {
namespace {

DialogHooks& Hooks() {
  static auto& hooks = *new DialogHooks;  // never ended: calls may run at exit
  return hooks;
}

}  // namespace

// Replaces the whole set, so a member left empty makes that dialog unavailable even if it was
// installed before.
void SetDialogHooks(DialogHooks hooks) { Hooks() = std::move(hooks); }
const DialogHooks& InstalledDialogHooks() { return Hooks(); }

std::string InsDiag(Session& s) {
  if (s.lib().InstrumentFound == 0) return "Tests not performed";
  if (!UserInterfaceAvailable() || !Hooks().diagnostics) return kNoUserInterface;
  // Cleared first, so that a run completed earlier can't be reported for a dialog the user closes
  // early.
  s.lib().DiagDone = false;
  Hooks().diagnostics(s);
  return s.lib().DiagDone ? "Tests completed" : "Tests not performed";
}

void SelectSigGen(Session& s) {
  if (UserInterfaceAvailable() && Hooks().signalGenerator) Hooks().signalGenerator(s);
}

std::string ShowKitDialog(Session& s) {
  if (!UserInterfaceAvailable() || !Hooks().kitDialog) return kNoUserInterface;
  // The boxes show the kit in use, whichever method set it.
  s.kitDialogs().kitForm.Form_Load();
  Hooks().kitDialog(s);
  return "OK";
}

std::string ShowCalibrationDialog(Session& s) {
  if (!UserInterfaceAvailable() || !Hooks().calibrationDialog) return kNoUserInterface;
  Hooks().calibrationDialog(s);
  return "OK";
}

void ShowKitEditorDialog(Session& s) {
  if (UserInterfaceAvailable() && Hooks().kitEditor) Hooks().kitEditor(s);
}

void ShowEcalBoxDialog(Session& s) {
  if (UserInterfaceAvailable() && Hooks().ecalBox) Hooks().ecalBox(s);
}

}  // namespace vorn::remote
