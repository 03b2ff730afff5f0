/*
 * Builds the parts of the calibration dialog and connects them to the program. Point readers and
 * instrument supply the controller, which runs the calibration and reaches the step dialogs
 * through a forwarder; the window shows the controller's state whenever it is synced. Construction
 * goes from the bottom up because later objects hold references to earlier ones, and the members
 * are declared in that order so that they are destroyed in reverse. Callbacks placed in the dialog
 * fields and the file-load host point back into these objects and are withdrawn in the destructor.
 */
#include "app/gui/calibration_tools.h"

#include <iterator>
#include <type_traits>

#include "app/gui/main_window.h"
#include "calibration/cal_types.h"
#include "calibration/calibration_controller.h"
#include "calibration/ecal_steps.h"
#include "calibration/gui/calibration_window.h"
#include "calibration/gui/step_dialog_windows.h"
#include "calibration/kit_term_computer.h"
#include "calfile/cal_file_host.h"
#include "calfile/loaded_controls.h"
#include "calkit/ecal_link.h"
#include "graph/graph_display.h"
#include "instrument/dialog_fields.h"
#include "instrument/point_stream.h"
#include "state/vna_state.h"
#include "sweep/point_readers.h"

namespace vorn {

CalibrationTools::CalibrationTools(ProgramParts parts, std::map<std::string, std::function<void()>>& hooks)
    : parts_(std::move(parts)) {
  // From here on parts_ is used, since the parameter has been moved from.
  VnaState& s = parts_.state;
  stream_ = std::make_unique<UsbLinkStream>(parts_.link);
  readers_ = std::make_unique<PointReaders>(s, *stream_, parts_.services);
  instrument_ = std::make_unique<LinkCalInstrument>(parts_.link, parts_.settings, parts_.uploader, *readers_);
  terms_ = std::make_unique<KitTermComputer>(s, parts_.prompter);

  // These callbacks are handed over before window_ exists, which is why they test it or pass a
  // pointer that may be null.
  CalWindowHooks h;
  h.SetCalButtonColour = [this](SchemeColour c) { PaintCalButton(c); };
  h.UpdateDisplayButtons = [this] { parts_.syncWindow(); };
  h.ShowIsoInfo = [this] { ShowIsoInfo(window_.get()); };
  h.Repaint = [this] {
    if (window_) window_->Sync();
  };
  h.Hide = [this] {
    if (window_) window_->hide();
  };
  // QtCalOtherSteps needs the controller and the controller the steps: the steps are
  // reached through this forwarder, made before either.
  struct Forward final : CalOtherSteps {
    // Null until the steps are made below, so the controller must not start a step from its
    // constructor.
    QtCalOtherSteps* to = nullptr;
    void TRL_IsolationCal() override { to->TRL_IsolationCal(); }
    void ShowMatchCal() override { to->ShowMatchCal(); }
    void ShowShortCal() override { to->ShowShortCal(); }
    void ShowOpenCal() override { to->ShowOpenCal(); }
    void ShowThruCalForm() override { to->ShowThruCalForm(); }
    void ConnectEcalWarning() override { to->ConnectEcalWarning(); }
    void Cal_with_Ecal(const std::string& m, const std::string& c) override { to->Cal_with_Ecal(m, c); }
  };
  static_assert(std::is_final_v<Forward>);
  forward_ = std::make_unique<Forward>();
  controller_ = std::make_unique<CalibrationController>(s, parts_.services, *instrument_, *terms_, h,
                                                        forward_.get(), &parts_.graph);
  CalibrationController* c = controller_.get();
  // The computer is made before the controller, so it gets a function that reads the tick box at
  // the time of asking instead of a value fixed now.
  terms_->SetEnhancedIsoTicked([c] { return c->Check3.Value; });
  steps_ = std::make_unique<QtCalOtherSteps>(*controller_, &parts_.prompter, s.colours, &parts_.window);
  // The downcast is valid because forward_ was filled with a Forward a few lines above.
  static_cast<Forward*>(forward_.get())->to = steps_.get();
  ecalLink_ = std::make_unique<EcalLink>(s, parts_.link, parts_.services);
  ecal_ = std::make_unique<DialogEcalCalibration>(*controller_, parts_.services, *ecalLink_);
  // The Ecal sequences need the controller and the link, and are made after the steps; these two
  // callbacks close the loop.
  steps_->connectEcalWarning = [this] { ecal_->ConnectEcalWarning(); };
  steps_->calWithEcal = [this](const std::string& mode, const std::string& conn) {
    ecal_->Cal_with_Ecal(mode, conn);
    // The sequence has changed the controller, and the window shows that only after a sync.
    if (window_) window_->Sync();
  };
  window_ = std::make_unique<CalibrationWindow>(*controller_, s.colours, &parts_.window);

  // A raw pointer into the controller, valid only as long as the controller lives.
  parts_.fields.CalibrationProgress = &controller_->ProgressBar1;
  parts_.fields.CalibrationText7 = [c](const std::string& text) { c->Text7.Caption = text; };
  hooks["SetCal"] = [this] { ShowDialog(); };

  // What a file load sets in the dialog after the read.
  CalFileHost& host = parts_.calHost;
  host.SelectCalTypeOption = [this](int option) {
    CalibrationController& d = LoadedController();
    // An option number without a row selects nothing. The row holds a pointer to member, so
    // d.*t->option is that type's option button in this controller.
    if (const CalTypeRow* t = CalTypeOfOptionNumber(option)) d.Select(d.*t->option);
  };
  host.SetCalButtons = [this] { LoadedController().SetCalButtons(); };
  host.RefreshCalibrationDialog = [this] { SyncWindow(); };
}

// The body runs before the members are destroyed, so none of these callbacks is left pointing at a
// controller or window that is gone.
CalibrationTools::~CalibrationTools() {
  parts_.fields.CalibrationProgress = nullptr;
  parts_.fields.CalibrationText7 = nullptr;
  parts_.calHost.SelectCalTypeOption = nullptr;
  parts_.calHost.SetCalButtons = nullptr;
  parts_.calHost.RefreshCalibrationDialog = nullptr;
}

CalibrationController& CalibrationTools::LoadedController() {
  if (!controller_->Loaded) controller_->Form_Load();
  return *controller_;
}

void CalibrationTools::SyncWindow() {
  if (window_) window_->Sync();
}

// Type, points index and frequency texts are optional: where the file load gives none, the dialog
// keeps what it has. The window is synced once, after the last box is written.
void CalibrationTools::ShowLoadedControls(const LoadedControls& c) {
  CalibrationController& d = LoadedController();
  // "Enhanced isolation" cleared, then ticked for an enhanced-isolation calibration,
  // which needs no isolation step.
  d.SetCheck(d.Check3, false);
  if (c.EnhancedIsoCheck) {
    d.SetCheck(d.Check3, true);
    d.Iso_Cal.Enabled = false;
  }
  d.Text4.Caption = c.KitBoxP1;
  d.Text5.Caption = c.KitBoxP2;
  if (const CalTypeRow* t = c.CalTypeOption ? CalTypeOfOptionNumber(*c.CalTypeOption) : nullptr)
    d.Select(d.*t->option);
  d.Text6.Caption = c.LevelText;
  if (c.PointsListIndex) d.SelectPoints(*c.PointsListIndex);
  if (c.FreqTexts) {
    d.Text1.Caption = (*c.FreqTexts)[0];
    d.Text2.Caption = (*c.FreqTexts)[1];
    d.Text3.Caption = (*c.FreqTexts)[2];
  }
  // The CW time box can be edited only while the CW box is ticked, so both follow the same flag.
  d.Text7.Enabled = c.CWCheck;
  d.SetCheck(d.Check2, c.CWCheck);
  SyncWindow();
}

void CalibrationTools::ShowDialog() {
  // Lit while the dialog is open; plain again however it closed.
  if (parts_.lightButton) parts_.lightButton("SetCal", true);
  // The lines below rely on this call returning only after the dialog has closed; otherwise the
  // button would go plain while it is still open.
  ShowCalibrationDialog(*window_, *controller_);
  if (parts_.lightButton) parts_.lightButton("SetCal", false);
  parts_.syncWindow();
}

bool CalibrationTools::OnCommand(const std::string&) {
  // "SetCal" goes through the program's launcher, which runs the hook.
  return false;
}

void CalibrationTools::SchemeWindows(std::vector<SchemeWindow>& walk) {
  walk.push_back({SchemeOrder::Calibration, window_.get(), {}, {}});
  // The step dialogs are kept for the run: each recolours itself in its place.
  auto step = [this](SchemeOrder order, StepDialog d) {
    // The entry is used after this function has returned, so the inner function copies d. It has
    // no window pointer, and the callback does the recolouring instead.
    return SchemeWindow{order, nullptr, [this, d] { steps_->ApplyScheme(d); }, {}};
  };
  walk.push_back(step(SchemeOrder::ThruCal, StepDialog::ThruCalForm));
  walk.push_back(step(SchemeOrder::ShortCal, StepDialog::ShortCal));
  walk.push_back(step(SchemeOrder::MatchCal, StepDialog::MatchCal));
  walk.push_back(step(SchemeOrder::OpenCal, StepDialog::OpenCal));
}

void CalibrationTools::Refresh() {
  // A hidden window is skipped here, whereas SyncWindow updates it whether shown or not.
  if (window_->isVisible()) window_->Sync();
}

void CalibrationTools::PaintCalButton(SchemeColour colour) {
  // The button knows two states, so a colour other than ButtonOn turns it plain.
  if (parts_.lightButton) parts_.lightButton("SetCal", colour == SchemeColour::ButtonOn);
}

}  // namespace vorn
