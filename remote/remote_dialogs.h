#pragma once
// The methods that show one of the library's dialogs to the user. A dialog needs a
// user interface (a Qt application in the client's process); without one such a method
// answers kNoUserInterface and shows nothing. The dialogs themselves are registered by
// the library's user-interface layer.

#include <functional>
#include <string>

#include "remote/remote_session.h"

namespace vorn::remote {

// InsDiag: "Tests not performed" without an analyser; otherwise the diagnostics dialog,
// then "Tests completed" when its test run finished.
std::string InsDiag(Session& s);
// SelectSigGen: the signal-generator dialog, modally.
void SelectSigGen(Session& s);

// SelectKit "?": the kit dialog modally, showing the kit in use; "OK" once it is closed.
std::string ShowKitDialog(Session& s);
// SelectCal "?": the calibration dialog modally; "OK" once it is closed.
std::string ShowCalibrationDialog(Session& s);
// The kit dialog's "Cal Kit Editor" and "Elecronic Cal Kit": the session's kit editor and
// its module dialog "Zentrix Set Up", modally. Nothing shows without a user interface.
void ShowKitEditorDialog(Session& s);
void ShowEcalBoxDialog(Session& s);

// The dialogs of the user-interface layer; an empty one is not available.
struct DialogHooks {
  // Shows the diagnostics dialog modally; sets the session's DiagDone at the end of a
  // complete test run.
  std::function<void(Session&)> diagnostics;
  std::function<void(Session&)> signalGenerator;
  // The session's kit dialog and calibration dialog, modally.
  std::function<void(Session&)> kitDialog;
  std::function<void(Session&)> calibrationDialog;
  // The kit editor (kept with the session, its boxes and tables persist between showings)
  // and the module dialog, modally.
  std::function<void(Session&)> kitEditor;
  std::function<void(Session&)> ecalBox;
};
void SetDialogHooks(DialogHooks hooks);
const DialogHooks& InstalledDialogHooks();

}  // namespace vorn::remote
