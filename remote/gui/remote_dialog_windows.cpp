#include "remote/gui/remote_dialog_windows.h"

#include "remote/gui/remote_utility_windows.h"

#include "base/date_time_text.h"
#include "calibration/gui/calibration_window.h"
#include "calibration/gui/step_dialog_windows.h"
#include "calkit/gui/ecal_box_view.h"
#include "calkit/gui/kit_form_view.h"
#include "instrument/gui/self_test_view.h"
#include "instrument/point_stream.h"
#include "instrument/self_test_controller.h"
#include "platform/qt/qt_prompter.h"
#include "remote/gui/save_load_window.h"
#include "remote/remote_calibration.h"
#include "remote/remote_dialogs.h"
#include "remote/remote_kits.h"
#include "sweep/point_readers.h"

namespace vorn::remote {
namespace {

// The diagnostics dialog on the session's analyser, modally; a run through every test
// sets DiagDone.
void ShowDiagnostics(Session& s) {
  UsbLinkStream stream(s.link());
  PointReaders readers(s.state(), stream, s.services());
  DiagnosticsHooks hooks = MakeDiagnosticsHooks(s.state(), s.plan(), stream, s.prompter());
  hooks.readPointRaw8 = [&readers](RawPoint16& v, int bw, int lowFreq, int point) {
    return readers.ReadPointRaw8(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11],
                                 v[12], v[13], v[14], v[15], bw, lowFreq, point);
  };
  hooks.dateTime = LocalDateTime;
  hooks.testsFinished = [&s] { s.lib().DiagDone = true; };
  DiagnosticsTestsController dialog(s.state(), s.link(), s.services(), hooks);
  DiagnosticsTestsView view(dialog);
  dialog.Show();
  view.RunModal();
}

// The session's kit dialog "Calibration Kit Parameters", modally until it is closed.
void ShowKitWindow(Session& s) {
  CalKitFormView view(s.kitDialogs().kitForm);
  view.ShowDialog(true);
}

// The session's module dialog "Zentrix Set Up", modally until "Exit".
void ShowEcalBoxWindow(Session& s) {
  EcalBoxView view(s.kitDialogs().ecalBox);
  view.ShowDialog(true);
}

// The session's hidden calibration dialog shown modally until it is closed, with the step
// dialogs and the information box of a shown dialog; hidden again afterwards.
void ShowCalibrationWindow(Session& s) {
  RemoteCalibration& cal = s.calibration();
  CalibrationController& dialog = cal.Dialog();
  CalibrationWindow window(dialog, s.state().colours);
  QtCalOtherSteps steps(dialog, &s.prompter(), s.state().colours, &window);
  cal.view.steps = &steps;
  cal.view.hide = [&window] { window.hide(); };
  cal.view.repaint = [&window] { window.Sync(); };
  cal.view.isoInfo = [&window] { ShowIsoInfo(&window); };
  struct Lent {
    RemoteCalibration& cal;
    ~Lent() { cal.view = {}; }
  } lent{cal};
  ShowCalibrationDialog(window, dialog);
}

}  // namespace

void InstallDialogWindows() {
  DialogHooks hooks;
  hooks.diagnostics = ShowDiagnostics;
  hooks.signalGenerator = ShowSignalGeneratorWindow;
  hooks.kitDialog = ShowKitWindow;
  hooks.calibrationDialog = ShowCalibrationWindow;
  hooks.kitEditor = ShowKitEditorWindow;
  hooks.ecalBox = ShowEcalBoxWindow;
  SetDialogHooks(std::move(hooks));
  SetLibraryFileDialog([](const FileDialogSpec& spec, bool save) -> std::optional<std::string> {
    QtPrompter prompter;
    return save ? prompter.SaveFile(spec) : prompter.OpenFile(spec);
  });
  InstallSaveLoadWindow();
  InstallUtilityWindows();
}

}  // namespace vorn::remote
