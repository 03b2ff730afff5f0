#include "remote/gui/remote_utility_windows.h"

#include "base/date_time_text.h"
#include "calkit/gui/kit_editor_view.h"
#include "calkit/kit_editor_controller.h"
#include "measfiles/gui/meas_files_views.h"
#include "measfiles/save_meas.h"
#include "mixer/gui/analyser_mixer_windows.h"
#include "platform/qt/qt_aux_graph.h"

#include "remote/remote_capture.h"
#include "remote/remote_phase_meter.h"
#include "remote/remote_power_tests.h"
#include "remote/remote_sot.h"
#include "trigger_capture/gui/chart_aux_graph.h"
#include "trigger_capture/gui/save_on_trigger_view.h"
#include "utilities/gui/amp_test_views.h"
#include "utilities/gui/phase_meter_view.h"
#include "utilities/gui/signal_generator_view.h"
#include "utilities/signal_generator_controller.h"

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

// The library's long-lived dialogs on the session's analyser link and state, each made at
// its first showing and kept with the session, so their settings persist between showings.
struct LibraryWindows final : SessionWindows {
  explicit LibraryWindows(Session& s) : s_(s) {}
  AnalyserMixerWindows& Mixer() {
    if (!mixer_)
      mixer_ = std::make_unique<AnalyserMixerWindows>(s_.state(), s_.services(), s_.link(), s_.plan(), s_.settings());
    return *mixer_;
  }
  SignalGeneratorController& SignalGenerator() {
    if (!sigGen_) {
      SigGenPorts ports;
      ports.state = &s_.state();
      ports.link = &s_.link();
      ports.plan = &s_.plan();
      ports.svc = s_.services();
      sigGen_ = std::make_unique<SignalGeneratorController>(ports);
    }
    return *sigGen_;
  }
  // The editor draws its thru loss on the plot its window holds.
  NewCalKitView& KitEditor() {
    if (!editorView_) {
      auto* graph = new QtAuxGraph();
      editor_ = std::make_unique<NewCalKitController>(s_.state(), s_.services(), graph);
      editorView_ = std::make_unique<NewCalKitView>(*editor_, graph);
    }
    return *editorView_;
  }

private:
  Session& s_;
  std::unique_ptr<AnalyserMixerWindows> mixer_;
  std::unique_ptr<SignalGeneratorController> sigGen_;
  std::unique_ptr<NewCalKitController> editor_;
  std::unique_ptr<NewCalKitView> editorView_;  // goes before the editor it mirrors
};

LibraryWindows* WindowsOf(Session& s) {
  if (!s.windows()) s.windows() = std::make_unique<LibraryWindows>(s);
  return dynamic_cast<LibraryWindows*>(s.windows().get());
}

void ShowMixerChooser(Session& s) {
  LibraryWindows* windows = WindowsOf(s);
  if (!windows) return;
  // The library's chooser loads with the system's button colours and looks for no LO
  // source.
  ColourRoles& colours = s.state().colours;
  colours.ButtonColour = kSystemColourButtonFace;
  colours.ButtonOnColour = kSystemColourButtonShadow;
  windows->Mixer().Windows().OpenMixerChooser();
}

}  // namespace

void ShowSignalGeneratorWindow(Session& s) {
  if (LibraryWindows* windows = WindowsOf(s)) ShowSignalGeneratorDialog(windows->SignalGenerator(), nullptr);
}

void ShowKitEditorWindow(Session& s) {
  if (LibraryWindows* windows = WindowsOf(s)) windows->KitEditor().ShowDialog(true);
}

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
