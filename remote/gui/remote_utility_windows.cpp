#include "remote/gui/remote_utility_windows.h"

#include "base/date_time_text.h"
#include "measfiles/gui/meas_files_views.h"
#include "measfiles/save_meas.h"
#include "mixer/gui/analyser_mixer_windows.h"

#include "remote/remote_capture.h"
#include "remote/remote_phase_meter.h"
#include "remote/remote_power_tests.h"
#include "remote/remote_sot.h"
#include "trigger_capture/gui/chart_aux_graph.h"
#include "trigger_capture/gui/save_on_trigger_view.h"
#include "utilities/gui/amp_test_views.h"
#include "utilities/gui/phase_meter_view.h"

namespace vorn::remote {
namespace {

// The hidden save-on-trigger dialog, modally; its graph draws on the view's chart while
// it shows.
void ShowSaveOnTrigger(Session& s) {
  RemoteCapture& capture = s.capture();
  ChartAuxGraph chart;
  capture.Graph().target = &chart;
  {
    SaveOnTriggerView view(capture.Dialog(), chart);
    capture.Dialog().Show();
    view.Sync();
    view.exec();
    capture.Dialog().Command1_Click();
  }
  capture.Graph().target = nullptr;
}

// The views hand their graph and printer to the dialogs; both go with the view.
void ShowP1dB(Session& s) {
  RemoteAmpTests& tests = s.ampTests();
  ShowGainCompressionDialog(tests.P1dB(), nullptr);
  tests.P1dB().SetGraph(nullptr);
  tests.P1dB().SetPrinter(nullptr);
}

void ShowAmPm(Session& s) {
  RemoteAmpTests& tests = s.ampTests();
  ShowAmPmDialog(tests.AmPm(), nullptr);
  tests.AmPm().SetGraph(nullptr);
  tests.AmPm().SetPrinter(nullptr);
}

void ShowPhaseMeter(Session& s) {
  PhaseMeterController& d = s.phaseMeter().Dialog();
  d.SetSettingsFolder(s.state().folders.DataFolder);
  ShowPhaseMeterDialog(d, nullptr);
}

// The measurement-file dialog on the session's data, modally; a new one each time.
void ShowSaveMeasurements(Session& s) {
  SaveMeasController dialog(s.state(), s.prompter(), LocalDateTime);
  dialog.Form_Load();
  SaveMeasView view(dialog);
  view.RunModal();
}

// The system's button-shadow colour.
constexpr int32_t kSystemColourButtonShadow = SystemColour(16);

// The library's mixer windows on the session's analyser link, made at the first
// SelectMixerFrm and kept with the session, so the selections persist between showings.
struct LibraryMixerWindows final : SessionWindows {
  explicit LibraryMixerWindows(Session& s) : mixer(s.state(), s.services(), s.link(), s.plan(), s.settings()) {}
  AnalyserMixerWindows mixer;
};

void ShowMixerChooser(Session& s) {
  if (!s.windows()) s.windows() = std::make_unique<LibraryMixerWindows>(s);
  auto* mixer = dynamic_cast<LibraryMixerWindows*>(s.windows().get());
  if (!mixer) return;
  // The library's chooser loads with the system's button colours and looks for no LO
  // source.
  ColourRoles& colours = s.state().colours;
  colours.ButtonColour = kSystemColourButtonFace;
  colours.ButtonOnColour = kSystemColourButtonShadow;
  mixer->mixer.Windows().OpenMixerChooser();
}

}  // namespace

void InstallUtilityWindows() {
  SetSotDialogHook(ShowSaveOnTrigger);
  PowerTestDialogHooks hooks;
  hooks.p1dB = ShowP1dB;
  hooks.amPm = ShowAmPm;
  hooks.saveMeas = ShowSaveMeasurements;
  hooks.mixer = ShowMixerChooser;
  SetPowerTestDialogHooks(std::move(hooks));
  SetPhaseMeterDialogHook(ShowPhaseMeter);
}

}  // namespace vorn::remote
