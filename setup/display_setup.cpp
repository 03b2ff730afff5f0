/*
 * Runs the display dialog: the controls hold a draft of one channel's graph settings, and the
 * shared VnaState holds the settings in force. Show fills the controls on first use, SelectChannel
 * reloads them for another channel, and the list handlers keep units and marker conversion in step
 * with the graph type. ApplyDisplay_Click checks the whole draft before it writes to the state and
 * redraws. Autoscale computes a scale and reference from the plotted values and leaves them in the
 * input boxes for Apply. Timer1 is stopped while the dialog is open, so Show needs a matching
 * CloseDisplayPara_Click.
 */
#include "setup/display_setup.h"

#include <algorithm>
#include <cmath>

#include "base/format_mask.h"
#include "base/number_text.h"
#include "base/text_number.h"
#include "state/display_values.h"

namespace vorn {

namespace {

// State names of the layouts, in the order of the LayoutOption buttons; the same index is used to
// read and to write ChannelLayout, so the two orders must agree.
const char* kLayouts[] = {"all", "one", "one-two", "three-four"};

// Gives the unit that goes with a graph type. Smith yields an empty string, which tells the caller
// to leave the unit list alone; types not named here, such as SWR or TD, fall through to "U".
std::string DefaultUnits(const std::string& g) {
  if (g == "LogMag") return "dB";
  if (g == "Phase") return "deg";
  if (g == "Group Delay") return "ns";
  if (g == "Smith (S11, S22)") return {};
  return "U";
}

bool Reflection(const std::string& p) { return p == "S11" || p == "S22"; }

}  // namespace

// Matches the whole text exactly, case included. When nothing matches it returns false and the
// earlier selection stays.
bool DialogList::Select(const std::string& text) {
  for (std::size_t i = 0; i < Items.size(); ++i)
    if (Items[i] == text) {
      ListIndex = static_cast<int>(i);
      return true;
    }
  return false;
}

// Channel 2 set to S21 gives "Ch 2, measuring S21"; a channel outside 1 to 4 keeps its number but
// gets an empty parameter.
std::string ActiveChannelLabel(const DisplayState& d) {
  const int a = d.ActiveChannel;
  const std::string par = a >= 1 && a <= 4 ? d.DisplayChannels[a - 1].Parameter : std::string();
  return "Ch " + std::to_string(a) + ", measuring " + par;
}

// Copies the reference plane stored for the channel's parameter into the general fields and
// returns the length text for the panel. The channel is clamped to 1 to 4, and a parameter other
// than S21, S12 or S22 takes the S11 values. Loss is copied only on request.
std::string TakeChannelRefPlane(VnaState& s, int channel, bool copyLoss) {
  auto& e = s.enh;
  const std::string& par = s.display.DisplayChannels[std::clamp(channel, 1, 4) - 1].Parameter;
  double len = e.RefPlaneLengthS11, del = e.RefPlaneDelayS11, loss = e.RefPlaneLossS11;
  if (par == "S21") len = e.RefPlaneLengthS21, del = e.RefPlaneDelayS21, loss = e.RefPlaneLossS21;
  if (par == "S12") len = e.RefPlaneLengthS12, del = e.RefPlaneDelayS12, loss = e.RefPlaneLossS12;
  if (par == "S22") len = e.RefPlaneLengthS22, del = e.RefPlaneDelayS22, loss = e.RefPlaneLossS22;
  const std::string box = FormatMask(len * 1000.0, "###0.000");
  e.RefPlaneLength = static_cast<float>(len);
  e.RefPlaneDelay = del;
  if (copyLoss) e.RefPlaneLossDb = loss;
  const double eff = e.EffDielectric > 0.0f ? std::sqrt(static_cast<double>(e.EffDielectric)) : 1.0;
  // The division starts from the length already rounded to three decimals: a length of 0.0123456
  // becomes 12.346, and with a dielectric of 4 the result is 6.173. A dielectric of zero or less
  // divides by 1.
  return GeneralText(Val(box) / eff);
}

DisplaySetupController::DisplaySetupController(VnaState& state, const Services& services)
    : s_(state), svc_(services) {
  Form.Caption = "Display Set Up";
  Form.Visible = false;
  ListGraphType.Items = {"LogMag", "Phase", "Smith (S11, S22)", "SWR", "Group Delay",
                         "LinMag", "Real", "Imag", "TD", "Polar linear"};
  ListParameters.Items = {"S11", "S21", "S12", "S22"};
  ListUnits.Items = {"ps", "ns", "us", "U", "mU", "dB", "deg"};
  for (int i = 1; i <= 10; ++i) ListRefPos.Items.push_back(std::to_string(i));
  ActChSel.Items = {"1", "2", "3", "4"};
  const char* ch[] = {"CH1", "CH2", "CH3", "CH4"};
  const char* lay[] = {"ALL", "CH1", "CH1, CH2", "CH3, CH4"};
  for (int i = 0; i < 4; ++i) {
    CHSelect[i].Caption = ch[i];
    LayoutOption[i].Caption = lay[i];
  }
  REFinput.Caption = "0";
  SensInput.Caption = "10";
  Check1.Caption = "Display values on graph";
  Check2.Caption = "Convert marker readout";
  Check2.Enabled = false;
  SelectAutoscale.Caption = "Autoscale";
  ApplyDisplay.Caption = "Apply";
  CloseDisplayPara.Caption = "Close";
}

// Returns the ticked channel as 1 to 4, or 0 when none is ticked; Apply and Autoscale then do
// nothing.
int DisplaySetupController::EditedChannel() const {
  for (int i = 0; i < 4; ++i)
    if (CHSelect[i].Value) return i + 1;
  return 0;
}

void DisplaySetupController::Form_Load() {
  ListGraphType.ListIndex = 0;
  ListParameters.ListIndex = 0;
  ListUnits.Select("dB");
  ListRefPos.ListIndex = 4;
  ActChSel.ListIndex = 0;
  for (int i = 0; i < 4; ++i) LayoutOption[i].Value = i == 1;
  for (int i = 0; i < 4; ++i) CHSelect[i].Value = i == 0;
  // With switching_ off, restoring a ticked conversion box shows no message. loaded_ is still
  // false here too, so the graph type handler returns early and cannot replace the channel's
  // stored unit with a default.
  switching_ = false;
  RestoreDisplay(1);
  switching_ = true;
  loaded_ = true;
}

void DisplaySetupController::Show() {
  if (!loaded_) Form_Load();
  if (svc_.timers.Timer1) svc_.timers.Timer1->SetEnabled(false);
  if (links.DisplayButtonOn) links.DisplayButtonOn(true);
  Form.Visible = true;
}

// Marker conversion is offered just for S11 or S22 drawn as LinMag, Real or Imag. Elsewhere the
// tick is cleared as well as disabled, so that Apply cannot store a conversion that does not fit
// the graph.
void DisplaySetupController::ConvertState() {
  const std::string& g = ListGraphType.Text();
  if (Reflection(ListParameters.Text()) && (g == "LinMag" || g == "Real" || g == "Imag")) {
    Check2.Enabled = true;
  } else {
    Check2.Enabled = false;
    Check2.Value = false;
  }
}

void DisplaySetupController::ListGraphType_Click() {
  if (!loaded_) return;
  const std::string u = DefaultUnits(ListGraphType.Text());
  if (!u.empty()) ListUnits.Select(u);
  ConvertState();
}

// Selecting the current index again does nothing, so a unit the user picked is not reset to the
// default.
void DisplaySetupController::SelectGraphType(int index) {
  if (index < 0 || index >= static_cast<int>(ListGraphType.Items.size()) || index == ListGraphType.ListIndex) return;
  ListGraphType.ListIndex = index;
  ListGraphType_Click();
}

void DisplaySetupController::SelectParameter(int index) {
  if (index < 0 || index >= static_cast<int>(ListParameters.Items.size()) || index == ListParameters.ListIndex)
    return;
  ListParameters.ListIndex = index;
  ConvertState();
}

void DisplaySetupController::RestoreDisplay(int channel) {
  if (channel < 1 || channel > 4) return;
  const DisplayChannel& r = s_.display.DisplayChannels[channel - 1];
  ListUnits.Select(r.Units);
  const int before = ListParameters.ListIndex;
  if (ListParameters.Select(r.Parameter) && ListParameters.ListIndex != before) ConvertState();
  // The state stores "Smith" while the list shows the longer text; Apply makes the opposite
  // translation.
  const std::string g = r.GraphType == "Smith" ? "Smith (S11, S22)" : r.GraphType;
  for (std::size_t i = 0; i < ListGraphType.Items.size(); ++i)
    if (ListGraphType.Items[i] == g) SelectGraphType(static_cast<int>(i));
  const std::string& gt = ListGraphType.Text();
  // During Form_Load the graph type handler skips ConvertState, so the box has to be enabled here.
  if ((gt == "LinMag" || gt == "Real" || gt == "Imag") && Reflection(ListParameters.Text())) Check2.Enabled = true;
  REFinput.Caption = ShortText(r.RefValue);
  SensInput.Caption = ShortText(r.ScalePerDiv);
  // The list has positions 1 to 10; a dragged position beyond shows the last.
  ListRefPos.ListIndex = std::clamp(r.RefPosition, 0, 9);
  // A stored layout that matches no name leaves the buttons as they are.
  for (int i = 0; i < 4; ++i)
    if (s_.display.ChannelLayout == kLayouts[i])
      for (int j = 0; j < 4; ++j) LayoutOption[j].Value = j == i;
  SetCheck2(s_.display.MarkerReadoutConvert[channel - 1]);
}

void DisplaySetupController::SelectChannel(int channel) {
  if (channel < 1 || channel > 4) return;
  for (int i = 0; i < 4; ++i) CHSelect[i].Value = i == channel - 1;
  switching_ = false;
  RestoreDisplay(channel);
  switching_ = true;
}

void DisplaySetupController::SelectLayout(int index) {
  for (int i = 0; i < 4; ++i) LayoutOption[i].Value = i == index;
}

// Takes effect in the state at once, unlike the conversion tick, which waits for Apply.
void DisplaySetupController::SetCheck1(bool ticked) {
  Check1.Value = ticked;
  s_.display.ShowGraphValues = ticked;
}

// The message appears only when the box goes from clear to ticked and no channel is being loaded.
void DisplaySetupController::SetCheck2(bool ticked) {
  const bool was = Check2.Value;
  Check2.Value = ticked;
  if (!ticked || was || !switching_) return;
  const std::string& g = ListGraphType.Text();
  std::string text;
  if (g == "LinMag") text = "Main panel marker readout will be Impedance (ohms) and Admittance (mho)";
  if (g == "Real") text = "Main panel marker readout will be Resistance (ohms) and Conductance (mho)";
  if (g == "Imag") text = "Main panel marker readout will be Reactance (ohms) and Susceptance (mho)";
  if (!text.empty() && svc_.prompter) svc_.prompter->Message(text, "Display setup", MsgButtons::OK);
}

// Reloading the channel after the message discards the rejected draft.
void DisplaySetupController::Refuse(const std::string& text, int channel) {
  if (svc_.prompter) svc_.prompter->Message(text, {}, MsgButtons::OK);
  RestoreDisplay(channel);
}

void DisplaySetupController::ApplyDisplay_Click() {
  const int e = EditedChannel();
  if (e < 1) return;
  const std::string g = ListGraphType.Text(), p = ListParameters.Text(), u = ListUnits.Text();
  const bool transmission = p == "S21" || p == "S12";
  const DisplayChannel& ce = s_.display.DisplayChannels[e - 1];
  if (g == "Smith (S11, S22)" && transmission) return Refuse("Smith only available with Reflection Parameter", e);
  // This is a warning, not a refusal: Apply carries on with the new parameter.
  if (s_.display.TraceDisplayMode != "Data" && ce.MemoryStored && p != ce.MemoryParameter && svc_.prompter)
    svc_.prompter->Message("Warning: Parameter changed, memory trace cannot be displayed.", {}, MsgButtons::OK);
  if (g == "SWR" && transmission) return Refuse("SWR only available with Reflection Parameter", e);
  if (g == "TD") {
    for (int c = 1; c <= 4; ++c)
      if (c != e && s_.display.DisplayChannels[c - 1].GraphType == "TD")
        return Refuse("TD only allowed on one channel", e);
    const int n = s_.plan.NumPoints;
    if (n != 512 && n != 1024 && n != 2048 && n != 4096)
      return Refuse("Warning: TD Only with calibration using even number of Sweep points", e);
  }
  const std::string stored = g == "Smith (S11, S22)" ? "Smith" : g;
  // Written as a negated comparison so that zero and negative scales are both refused; Smith skips
  // this test.
  if (stored != "Smith" && !(Val(SensInput.Caption) > 0.0)) return Refuse("Invalid Y-axis Scale", e);
  // Only what the pane's header shows as it is (state/display_values.h).
  if (!ScaleShown(stored, Val(SensInput.Caption)) || !RefValueShown(Val(REFinput.Caption)))
    return Refuse("Invalid Y-axis Scale", e);
  // Smith has no rule below, so it accepts whichever unit is selected.
  bool unitsOk = true;
  if (g == "LogMag") unitsOk = u == "dB";
  if (g == "Phase") unitsOk = u == "deg";
  if (g == "Group Delay") unitsOk = u == "ps" || u == "ns" || u == "us";
  if (g == "SWR" || g == "Polar linear" || g == "Real" || g == "Imag" || g == "LinMag" || g == "TD")
    unitsOk = u == "U" || u == "mU";
  if (!unitsOk) return Refuse("Invalid Units Selection", e);
  const int a = ActChSel.ListIndex + 1;
  // The active channel must be visible: layout 1 shows channel 1, layout 2 shows 1 and 2, layout 3
  // shows 3 and 4. An empty selection gives a = 0 and is refused too.
  if ((LayoutOption[1].Value && a != 1) || (LayoutOption[2].Value && a != 1 && a != 2) ||
      (LayoutOption[3].Value && a != 3 && a != 4) || a < 1 || a > 4)
    return Refuse("Active channel must be Displayed", e);

  // Every refusal lies above this point, so a rejected draft leaves the state untouched.
  DisplayChannel& r = s_.display.DisplayChannels[e - 1];
  r.Units = u;
  r.RefValue = Val(REFinput.Caption);
  // Stored as the zero-based list index: the item "5" is kept as 4.
  r.RefPosition = ListRefPos.ListIndex;
  r.ScalePerDiv = Val(SensInput.Caption);
  r.Parameter = p;
  r.GraphType = stored;
  for (int i = 0; i < 4; ++i)
    if (LayoutOption[i].Value) s_.display.ChannelLayout = kLayouts[i];
  // Clearing all four flags first leaves exactly one channel active.
  for (auto& ch : s_.display.DisplayChannels) ch.IsActive = false;
  s_.display.DisplayChannels[a - 1].IsActive = true;
  const std::string box = TakeChannelRefPlane(s_, a, false);
  if (links.ShowRefPlane) links.ShowRefPlane(1, box);
  s_.display.MarkerReadoutConvert[e - 1] = Check2.Value;
  s_.display.ActiveChannel = a;
  if (links.UpdateActiveChannelLabels) links.UpdateActiveChannelLabels();
  if (links.RedrawGraph) links.RedrawGraph();
}

void DisplaySetupController::SelectAutoscale_Click() {
  const int c = EditedChannel();
  if (c < 1) return;
  double mx = -1e9, mn = 1e12;
  // Points are read from index 1, so the count stops one short of the slot number.
  const int n = std::clamp(s_.plan.NumPoints, 0, kDisplayPointSlots - 1);
  for (int i = 1; i <= n; ++i) {
    const double v = s_.arrays.PlottedValues(c, i, 0);
    if (v > mx) mx = v;
    if (v < mn) mn = v;
  }
  // A flat trace has no span to scale, so the settings stay as they are.
  if (mx == mn) return;
  const double span = mx - mn, mid = mn + std::fabs(span) / 2;
  const int grid = s_.graph.GridDivisions > 0 ? s_.graph.GridDivisions : 10;
  // Smaller spans keep more decimals, and the factor 1.2 leaves a margin around the trace. Values
  // from -30 to -10 on 10 divisions give 2.4 per division, rounded to 2 because it exceeds 2, with
  // the reference at -20.
  double scale, ref;
  if (std::fabs(span) < 0.1) {
    scale = RoundHalfEven(span * 1.2 / grid, 3);
    ref = RoundHalfEven(mid, 3);
    if (std::fabs(ref) > 10) ref = RoundHalfEven(ref, 1);
  } else if (std::fabs(span) < 1) {
    scale = RoundHalfEven(span * 1.2 / grid, 2);
    ref = RoundHalfEven(mid, 2);
    if (std::fabs(ref) > 10) ref = RoundHalfEven(ref, 1);
  } else {
    scale = RoundHalfEven(span * 1.2 / grid, 1);
    // A fine grid can round the scale to zero: a span of 1 on 30 divisions gives 0.04, then 0, so
    // 1 is used.
    if (scale == 0) scale = 1;
    ref = RoundHalfEven(mid, 1);
    if (std::fabs(ref) > 10) ref = RoundHalfEven(ref, 0);
  }
  if (std::fabs(scale) > 2) scale = RoundHalfEven(scale, 0);
  DisplayChannel& r = s_.display.DisplayChannels[c - 1];
  // The position is written to the state directly, while scale, reference and unit wait in the
  // controls for Apply.
  r.RefPosition = grid == 10 ? 5 : 6;
  ListRefPos.ListIndex = std::min(r.RefPosition, 9);
  const std::string& units = r.Units;
  // Moves to a smaller unit when the scale would be hard to read, converting the reference along
  // with it: a span of 0.04 U gives 0.005, shown as 5 mU. The starting unit is the channel's
  // stored one, not the list selection.
  if (scale < 0.1) {
    if (units == "U") {
      ListUnits.Select("mU");
      scale *= 1000, ref *= 1000;
    } else if (units == "us") {
      ListUnits.Select("ns");
      scale *= 1000, ref *= 1000;
      if (scale < 0.1) {
        ListUnits.Select("ps");
        scale *= 1000, ref *= 1000;
      }
    } else if (units == "ns") {
      ListUnits.Select("ps");
      scale *= 1000, ref *= 1000;
    }
  } else if (scale > 999) {
    if (units == "mU") {
      ListUnits.Select("U");
      scale /= 1000, ref /= 1000;
    } else if (units == "ps") {
      ListUnits.Select("ns");
      scale /= 1000, ref /= 1000;
      if (scale > 999) {
        ListUnits.Select("us");
        scale /= 1000, ref /= 1000;
      }
    } else if (units == "ns") {
      ListUnits.Select("us");
      scale /= 1000, ref /= 1000;
    }
  }
  // A scale that rounded to zero stays zero through the unit steps, and Apply refuses zero, hence
  // this lower limit.
  if (scale < 0.01) scale = 0.01;
  SensInput.Caption = FormatMask(RoundHalfEven(scale, 2), "####0.00");
  REFinput.Caption = FormatMask(RoundHalfEven(ref, 2), "###0.00");
}

void DisplaySetupController::CloseDisplayPara_Click() {
  Form.Visible = false;
  if (links.DisplayButtonOn) links.DisplayButtonOn(false);
  if (svc_.timers.Timer1) svc_.timers.Timer1->SetEnabled(true);
}

}  // namespace vorn
