/*
 * Carries marker settings between the dialog's controls and the MarkerSetup table. Form_Load
 * copies the table into the controls, and Command2_Click copies them back, redraws the graph and
 * then syncs the set-up. Selecting a marker also refreshes that marker's point in the table at
 * once, without waiting for Apply. Setters such as SelectActiveOption and SetRefCheck do nothing
 * when the value is unchanged; otherwise they store it and run the click handling, which keeps
 * exclusive boxes exclusive.
 */
#include "markers/markers_set_controller.h"

#include "base/text_number.h"
#include "markers/marker_tables.h"
#include "setup/display_setup.h"

namespace vorn {

// All three arguments are held by reference, so they must outlive the dialog, and link entries
// filled in after construction are still seen.
MarkersSetController::MarkersSetController(VnaState& state, GraphPort& graph, MarkerLinks& links)
    : s_(state), graph_(graph), links_(links) {
  Form.Caption = "Markers Set Up";
  Form.Visible = false;
  for (int k = 0; k < 8; ++k) {
    const std::string n = std::to_string(k + 1);
    ActiveOption[k].Caption = "Marker " + n;
    ShowCheck[k].Caption = "Marker " + n;
    RefCheck[k].Caption = "Ref";
    if (k < 4) {
      ActiveOption[k].ToolTip = "Check to make marker " + n + " the active marker";
      ShowCheck[k].ToolTip = "Check to display marker";
      RefCheck[k].ToolTip = "Check to make marker " + n + " the reference marker and enable delta marker";
    }
  }
  Option1.Caption = "On";
  Option2.Caption = "Off";
  Text1.ToolTip = "Enter freq (or time) where active marker will be placed";
  Option13.Caption = "MHz";
  Option14.Caption = "ns";
  Check9.Caption = "add -3 dB band";
  Check10.Caption = "add -6 dB band";
  Check11.Caption = "add +3 dB band";
  Check12.Caption = "add +6 dB band";
  Check9.ToolTip = "Check to place MKs 2 & 3 on -3 dB bandwidth";
  Check10.ToolTip = "Check to place MKs 2 & 3 on -6 dB bandwidth";
  Check11.ToolTip = "Check to place MKs 2 & 3 on +3 dB bandwidth";
  Check12.ToolTip = "Check to place MKs 2 & 3 on +6 dB bandwidth";
  Command3.Caption = "Find";
  Command3.ToolTip = "Click to place marker at peak";
  Command4.Caption = "Find";
  Command4.ToolTip = "Click to place marker at minimum";
  Label2.Caption = "Ch 1, measuring S11";
  Command2.Caption = "Apply";
  Command1.Caption = "Close";
  FrameActive.Caption = "Active Marker";
  FrameMarkers.Caption = "Markers";
  FrameDisplay.Caption = "Display Markers";
  FramePlace.Caption = "Place Active Marker";
  FramePeak.Caption = "Peak search";
  FrameMin.Caption = "Min search";
  FrameChannel.Caption = "Current active channel";
  SearchLabel.Caption = "Active channel search";
}

int MarkersSetController::SelectedActiveMarker() const {
  for (int k = 0; k < 8; ++k)
    if (ActiveOption[k].Value) return k + 1;
  return 0;
}

void MarkersSetController::WriteStimulus(int point, bool timeMode) {
  Text1.Caption = PointStimulusText(s_, point, timeMode);
  Option13.Enabled = !timeMode;
  Option14.Enabled = timeMode;
  Option13.Value = !timeMode;
  Option14.Value = timeMode;
}

void MarkersSetController::UpdateRefMkCheckBoxes() {
  for (auto& r : RefCheck) r.Enabled = true;
  const int k = SelectedActiveMarker();
  // The active marker cannot be its own reference. The box is only disabled here and keeps its
  // tick until Command2_Click clears it.
  if (k >= 1) RefCheck[k - 1].Enabled = false;
}

void MarkersSetController::UpdateActiveChannelLabel() { Label2.Caption = ActiveChannelLabel(s_.display); }

void MarkersSetController::ActiveOption_Click(int marker) {
  const bool tm = MarkerTimeMode(s_);
  auto& e = s_.markers.MarkerSetup[marker - 1];
  // MarkerSetup may hold an older point than the marker table, so the entry is refreshed before
  // its stimulus is shown. ActiveChannel counts from 1, the accessor from 0.
  e.Point = GetMarkerPoint(s_, s_.display.ActiveChannel - 1, marker - 1);
  WriteStimulus(e.Point, tm);
  UpdateRefMkCheckBoxes();
}

void MarkersSetController::SelectActiveOption(int marker) {
  if (marker < 1 || marker > 8 || ActiveOption[marker - 1].Value) return;
  for (int k = 0; k < 8; ++k) ActiveOption[k].Value = k == marker - 1;
  ActiveOption_Click(marker);
}

void MarkersSetController::SetRefCheck(int marker, bool ticked) {
  if (marker < 1 || marker > 8 || RefCheck[marker - 1].Value == ticked) return;
  RefCheck[marker - 1].Value = ticked;
  RefCheck_Click(marker);
}

void MarkersSetController::RefCheck_Click(int marker) {
  // Unticking leaves the other boxes alone, so having no reference is allowed. While Form_Load
  // fills the dialog, ticks are taken from the table as they are, without clearing one another.
  if (!RefCheck[marker - 1].Value || loading_) return;
  for (int k = 0; k < 8; ++k)
    if (k != marker - 1) RefCheck[k].Value = false;
}

void MarkersSetController::SetBandCheck(DialogControl& box, bool ticked) {
  if (box.Value == ticked) return;
  box.Value = ticked;
  BandCheck_Click(box);
}

// Exclusive only within the peak pair and within the minimum pair, and both boxes of a pair may be
// off. The partner's Value is written directly, so its own click handling does not run.
void MarkersSetController::BandCheck_Click(DialogControl& box) {
  if (!box.Value) return;
  if (&box == &Check9) Check10.Value = false;
  if (&box == &Check10) Check9.Value = false;
  if (&box == &Check11) Check12.Value = false;
  if (&box == &Check12) Check11.Value = false;
}

void MarkersSetController::SelectDisplayOn(bool on) {
  Option1.Value = on;
  Option2.Value = !on;
}

void MarkersSetController::SelectUnit(bool mhz) {
  Option13.Value = mhz;
  Option14.Value = !mhz;
}

void MarkersSetController::Form_Load() {
  loaded_ = true;
  loading_ = true;
  for (auto* b : {&Check9, &Check10, &Check11, &Check12}) b->Value = false;
  Option13.Value = true;
  Option14.Value = false;
  Option2.Value = false;
  SelectActiveOption(1);
  for (auto& r : RefCheck) r.Value = false;
  SelectDisplayOn(s_.markers.MarkersOn);
  const bool tm = MarkerTimeMode(s_);
  int b = 1;  // with no entry active the box shows the first point of the sweep
  for (int k = 1; k <= 8; ++k) {
    auto& e = s_.markers.MarkerSetup[k - 1];
    if (e.Active) {
      // If several entries are flagged active, the last one ends up selected and supplies the
      // point for the text box.
      SelectActiveOption(k);
      e.Point = GetMarkerPoint(s_, s_.display.ActiveChannel - 1, k - 1);
      b = e.Point;
    }
    if (e.Shown) ShowCheck[k - 1].Value = true;
    if (e.Reference) SetRefCheck(k, true);
  }
  // Needed even after the selections above: SelectActiveOption returns early for an option that is
  // already selected, which would leave old text and units in place.
  WriteStimulus(b, tm);
  loading_ = false;
}

void MarkersSetController::Command2_Click() {
  auto& m = s_.markers;
  m.MarkersOn = Option1.Value;
  if (!m.MarkersOn)
    for (auto& e : m.MarkerSetup) e.Shown = false;
  const bool tm = !Option13.Value;
  int k = SelectedActiveMarker();
  if (k < 1) k = 1;  // an option is always selected once the dialog was filled
  // Both boxes are set before the loop below copies them, so the applied marker is shown whenever
  // markers are on and is never stored as reference.
  ShowCheck[k - 1].Value = true;
  RefCheck[k - 1].Value = false;
  for (auto& e : m.MarkerSetup) e.Active = false;
  const int16_t p = StimulusToPoint(s_, Val(Text1.Caption), tm);
  // Writes back the stimulus of the point actually taken: with a 1 MHz start and 0.5 MHz steps, a
  // typed 2.3 becomes point 4 and the box reads 2.5000.
  WriteStimulus(p, tm);
  m.MarkerSetup[k - 1].Active = true;
  m.MarkerSetup[k - 1].Point = p;
  for (int n = 0; n < 8; ++n) {
    m.MarkerSetup[n].Reference = RefCheck[n].Value;
    m.MarkerSetup[n].Shown = ShowCheck[n].Value && m.MarkersOn;
  }
  graph_.RedrawGraph(false);
  m.SyncMarkerSetup();
}

void MarkersSetController::Command1_Click() {
  if (links_.MarkersButtonOn) links_.MarkersButtonOn(false);
  Form.Visible = false;
}

void MarkersSetController::Show() {
  // The controls are filled only once. Closing merely hides the form, so edits that were not
  // applied are still there when it is shown again.
  if (!loaded_) Form_Load();
  if (links_.MarkersButtonOn) links_.MarkersButtonOn(true);
  Form.Visible = true;
}

}  // namespace vorn
