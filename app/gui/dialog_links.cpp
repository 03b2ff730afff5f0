#include "app/gui/dialog_links.h"

#include <string>

#include "app/gui/calibration_tools.h"
#include "app/gui/marker_limit_tools.h"
#include "app/gui/setup_output_tools.h"
#include "calibration/cal_types.h"
#include "calibration/calibration_controller.h"
#include "calkit/gui/kit_dialogs.h"
#include "setup/enhancement/enhancement_dialog.h"
#include "setup/enhancement/td_settings.h"

namespace vorn {

void LinkToolDialogs(CalibrationTools& calibration, SetupOutputTools& setup, MarkerLimitTools& markers,
                     KitDialogs& kits) {
  CalibrationTools* cal = &calibration;
  SetupOutputTools* out = &setup;
  MarkerLimitTools* mk = &markers;
  // A box of the enhancement dialog written from elsewhere (loading the dialog first).
  const auto enhancementBox = [out](std::string EnhancementController::*box) {
    return [out, box](const std::string& text) {
      EnhancementController& e = out->Enhancement();
      e.EnsureLoaded();
      e.*box = text;
      out->SyncViews();
    };
  };

  // The calibration dialog's plan entry and Apply Cal.
  CalWindowHooks& h = calibration.Controller().Hooks();
  h.ShowTdrSettings = [out] { out->ShowTdrSweep(); };
  h.TdrOptsTimes = [out](const std::string& t1, const std::string& t2) {
    TdOptionsController& td = out->TdOptions();
    td.EnsureLoaded();
    td.SetText1(t1);
    td.SetText2(t2);
    out->SyncViews();
  };
  h.EnhanceLevelText = enhancementBox(&EnhancementController::Text2);
  h.EnhanceCWTimeText = enhancementBox(&EnhancementController::Text3);
  h.EnhanceRefPlaneText = [out](const std::string& text) {
    EnhancementController& e = out->Enhancement();
    e.EnsureLoaded();
    e.Ref.TimeInput = text;
    out->SyncViews();
  };
  h.MemoryOff = [mk] {
    MemorySetupController& m = mk->Memory();
    if (!m.Loaded()) m.Form_Load();
    m.SelectHold(0);
    mk->SyncViews();
  };

  // A new active channel (the display dialog's Apply, a click on another pane): the
  // enhancement dialog's plane boxes show that channel's plane, which its Apply stores.
  const auto showRefPlane = [out](int unitIndex, const std::string& valueText) {
    EnhancementController& e = out->Enhancement();
    e.EnsureLoaded();
    e.Ref.ListRefPlaneInput = unitIndex;
    e.Ref.TimeInput = valueText;
    out->SyncViews();
  };
  markers.Display().links.ShowRefPlane = showRefPlane;
  markers.Markers().links.ShowRefPlane = showRefPlane;

  // "TDR Sweep settings" writes the sweep frame; "Exit" gives "TDR Opts" its plain colour.
  TdrSweepLinks& tdr = setup.TdrSweep().Links();
  tdr.CalibrationSweepFrame = [cal](const std::string& start, const std::string& stop, const std::string& step,
                                    int pointsIndex) {
    CalibrationController& d = cal->LoadedController();
    d.Text1.Caption = start;
    d.Text2.Caption = stop;
    d.Text3.Caption = step;
    d.SelectPoints(pointsIndex);
    cal->SyncWindow();
  };
  tdr.TdrOptsButtonPlain = [cal] {
    cal->LoadedController().Command2.Colour = SchemeColour::Button;
    cal->SyncWindow();
  };

  // The enhancement dialog's Apply writes the level into the calibration dialog.
  setup.Enhancement().Links().CalibrationLevelText = [cal](const std::string& text) {
    cal->LoadedController().Text6.Caption = text;
    cal->SyncWindow();
  };

  // The kit dialog: kit names, the type a kit without thru data cannot make, and the
  // "Enhanced isolation" box a kit file frees again.
  KitFormLinks& k = kits.KitForm().Links();
  k.CalibrationText4 = [cal](const std::string& name) { cal->LoadedController().Text4.Caption = name; };
  k.CalibrationText5 = [cal](const std::string& name) { cal->LoadedController().Text5.Caption = name; };
  k.CalibrationNonInsertable = [cal] {
    const CalibrationController& d = cal->LoadedController();
    return CalTypeOf(d.SelectedKind()).dialogRules.needsKitThru;
  };
  k.CalibrationSelectInsertable = [cal] {
    CalibrationController& d = cal->LoadedController();
    d.Select(d.Option5);
  };
  k.CalibrationEnhancedIsoEnabled = [cal](bool on) { cal->LoadedController().Check3.Enabled = on; };
  k.CalibrationRefresh = [cal] { cal->SyncWindow(); };
  // The module's standards as the kit: "Enhanced isolation" ticked and locked.
  if (EcalBoxController* box = kits.EcalBox()) {
    box->Links().CalibrationLockEnhancedIso = [cal] {
      CalibrationController& d = cal->LoadedController();
      d.SetCheck(d.Check3, true);
      d.Check3.Enabled = false;
      cal->SyncWindow();
    };
  }
}

}  // namespace vorn
