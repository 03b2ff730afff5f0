/*
 * Holds the logic of two dialogs that meet in TDMaxSpanNs. TdrSweepController works out a harmonic
 * sweep, in which the start frequency is also the step, and stores the time span that sweep can
 * show; TdOptionsController limits its displayed times to that span. The options reach the state
 * only through Command1_Click, which takes times, termination and window in that order and then
 * asks for a redraw. In the sweep dialog CalculateRange_Click must run before
 * ApplyParameters_Click, which passes its results on through the links.
 */
#include "setup/enhancement/td_settings.h"

#include <cmath>

#include "base/format_mask.h"
#include "base/number_text.h"
#include "base/text_number.h"
#include "setup/enhancement/reference_plane.h"

namespace vorn {

TdOptionsController::TdOptionsController(VnaState& state, const Services& services, TdOptionsLinks links)
    : state_(state), svc_(services), links_(std::move(links)) {}

void TdOptionsController::EnsureLoaded() {
  if (loaded_) return;
  loaded_ = true;
  SetText1(FormatMask(-5, "#0.000"));
  SetText2(FormatMask(125, "##0.000"));
  Text4 = FormatMask(5, "0");
  Text3 = FormatMask(50, "#0.00");
  // Must follow the two text writes above, because a changed text selects option 5.
  SelectOption(4);
  SelectOption(6);
}

void TdOptionsController::Show() {
  EnsureLoaded();
  Visible = true;
  if (links_.DomainButtonOn) links_.DomainButtonOn(true);
  Sync();
}

void TdOptionsController::SetText1(const std::string& t) {
  const bool changed = t != Text1;
  Text1 = t;
  if (changed) SelectOption(5);
}

void TdOptionsController::SetText2(const std::string& t) {
  const bool changed = t != Text2;
  Text2 = t;
  if (changed) SelectOption(5);
}

// Three independent groups: 1 to 3 window, 4 and 5 range, 6 to 9 termination. A choice clears only
// the others in its own group.
void TdOptionsController::SelectOption(int k) {
  if (k >= 1 && k <= 3) {
    Option1.Value = k == 1;
    Option2.Value = k == 2;
    Option3.Value = k == 3;
  } else if (k == 4 || k == 5) {
    Option4.Value = k == 4;
    Option5.Value = k == 5;
  } else if (k >= 6 && k <= 9) {
    Option6.Value = k == 6;
    Option7.Value = k == 7;
    Option8.Value = k == 8;
    Option9.Value = k == 9;
  }
}

void TdOptionsController::SetTimes(double t1, double t2) {
  TimeDomainState& td = state_.td;
  // One point has no step between display points: the times in force stay.
  if (state_.plan.NumPoints < 2) return;
  td.TDStartNs = t1;
  td.TDStopNs = t2;
  // n points enclose n - 1 steps: 130 ns over 131 points gives 1 ns.
  td.TDStepNs = (t2 - t1) / (state_.plan.NumPoints - 1);
}

void TdOptionsController::Command1_Click() {
  EnsureLoaded();
  TimeDomainState& td = state_.td;
  const double span = td.TDMaxSpanNs;
  if (Option4.Value) {
    const double t1 = -5.0, t2 = span - 5.0;
    // A changed text selects option 5, so the next block can run in the same click on the texts
    // just written. With a span of 125 ns and the first-load texts, T2 goes from 125.000 to
    // 120.000, and that block stores -5 and 120 again.
    SetText1(FormatMask(t1, "##0.000"));
    SetText2(FormatMask(t2, "##0.000"));
    SetTimes(t1, t2);
  }
  if (Option5.Value) {
    double t1 = Val(Text1);
    double t2 = static_cast<float>(Val(Text2));
    if (t1 < -5) t1 = -5;
    if (t2 > span) t2 = span;
    // Either refusal ends Apply at once: termination and window are not read and no redraw
    // follows.
    if (t1 > t2) {
      svc_.prompter->Message(kT2BeforeT1Text, kTdOptionsTitle, MsgButtons::OK, MsgIcon::Exclamation);
      Sync();
      return;
    }
    // Needed besides the two limits above, since T1 may be negative: with a span of 125, -5 to 125
    // passes both but covers 130 ns.
    if (t2 - t1 > span) {
      svc_.prompter->Message("Span cannot be >" + GeneralTextSingle(td.TDMaxSpanNs) + "ns");
      Sync();
      return;
    }
    SetText1(FormatMask(t1, "##0.000"));
    SetText2(FormatMask(t2, "##0.000"));
    SetTimes(t1, t2);
  }
  if (Option9.Value) {
    td.TDTermination = "Res";
    td.TDTermOhms = static_cast<float>(Val(Text3));
  } else if (Option8.Value) {
    td.TDTermination = "Short";
  } else if (Option7.Value) {
    td.TDTermination = "Open";
  } else if (Option6.Value) {
    td.TDTermination = "Auto";
  }
  // With none of the three selected, the window in force stays.
  if (Option1.Value) {
    td.TDWindow = "Rect";
  } else if (Option2.Value) {
    td.TDWindow = "RaisedCos";
  } else if (Option3.Value) {
    td.TDWindow = "KaiserB";
    // Sign and fraction are dropped before limiting to 1 to 10: -3.7 gives 3, 0 gives 1 and 12
    // gives 10.
    double order = std::trunc(std::fabs(Val(Text4)));
    if (!(order >= 1)) order = 1;
    if (order > 10) order = 10;
    td.KaiserOrder = static_cast<int>(order);
    Text4 = FormatMask(td.KaiserOrder, "##");
  }
  if (links_.RedrawGraph) links_.RedrawGraph(-1);
  Sync();
}

void TdOptionsController::Command2_Click() {
  Visible = false;
  if (links_.DomainButtonOn) links_.DomainButtonOn(false);
  Sync();
}

bool TdOptionsController::QueryUnload() {
  Command2_Click();
  if (svc_.timers.Timer1) svc_.timers.Timer1->SetEnabled(true);
  return true;
}

TdrSweepController::TdrSweepController(VnaState& state, const Services& services, TdrSweepLinks links)
    : state_(state), svc_(services), links_(std::move(links)) {
  // These selections fit the initial texts: 1024 points times 8.300781 MHz is about 8500 MHz.
  Option1024.Value = true;
  OptionDielectric.Value = true;
  VelocityBox.Enabled = false;
}

void TdrSweepController::Show() {
  Visible = true;
  Sync();
}

void TdrSweepController::SelectPoints(int points) {
  Option512.Value = points == 512;
  Option1024.Value = points == 1024;
  Option2048.Value = points == 2048;
  Option4096.Value = points == 4096;
}

void TdrSweepController::SelectDielectric(bool dielectric) {
  OptionDielectric.Value = dielectric;
  OptionVelocity.Value = !dielectric;
  DielectricBox.Enabled = dielectric;
  VelocityBox.Enabled = !dielectric;
  Sync();
}

// 4096 is also the answer when no button is set, as after SelectPoints with another count.
int TdrSweepController::SelectedPoints() const {
  if (Option512.Value) return 512;
  if (Option1024.Value) return 1024;
  if (Option2048.Value) return 2048;
  return 4096;
}

void TdrSweepController::CalculateRange_Click() {
  const double maxMHz = state_.run.MaxFreq / 1e6;
  double start = Val(StartText);
  if (!(start >= 0.3)) start = 0.3;
  if (start > maxMHz) start = 8500;
  const int points = SelectedPoints();
  if (points == 4096) svc_.prompter->Message(k4096WarningText);
  // The stop frequency is points times start and must not pass MaxFreq. The new start is cut to
  // whole hertz so that the product stays below: 8.5 GHz over 1024 points gives 8300781 Hz and a
  // stop of 8499999744 Hz.
  if (points * start > maxMHz) {
    svc_.prompter->Message(kStartTooHighText);
    start = std::trunc(state_.run.MaxFreq / points) / 1e6;
  }
  StartHz = RoundHalfEven(start * 1e6);
  StopHz = points * StartHz;
  Points = points;
  StartText = FormatMask(StartHz / 1e6, "0.000000");
  StopText = FormatMask(StopHz / 1e6, "0.000000");
  // Stop minus start is (points - 1) * start, so the span equals 1 / start: 8.300781 MHz gives
  // about 120.47 ns.
  state_.td.TDMaxSpanNs = static_cast<float>((points - 1) / (StopHz - StartHz) / 1e-9);
  RangeNs = FormatMask(state_.td.TDMaxSpanNs, "0.000");
  // The dielectric box's limits, as its Apply takes it (ReadDielectricBoxes).
  double er = Val(DielectricText);
  if (!(er >= 1)) er = 1;
  if (er > kMaxEffDielectric) er = kMaxEffDielectric;
  DielectricText = FormatMask(er, "0.00");
  Metres = FormatMask(state_.td.TDMaxSpanNs * (2.998e8 / std::sqrt(er)) * 1e-9, "0.000");
  // This is 1 / (2 * stop): a stop of 8.5 GHz gives about 58.82 ps.
  ResolutionPs = FormatMask(1 / (StartHz * 2 * points) / 1e-12, "0.00");
  RangeCalculated = true;
  Sync();
}

// Sends the frequencies and point count of the last calculation, not the boxes as they now stand;
// a points button chosen since then has no effect until the range is calculated again. The
// dielectric entry, however, is read afresh.
void TdrSweepController::ApplyParameters_Click() {
  if (!RangeCalculated) {
    svc_.prompter->Message(kCalculateFirstText);
    return;
  }
  // After a calculation Points is one of the four counts of SelectedPoints, so 12 remains for
  // 4096.
  int index = 12;
  if (Points == 512) index = 4;
  if (Points == 1024) index = 7;
  if (Points == 2048) index = 9;
  // The start goes out a second time as the step, which puts point j at j times the start
  // frequency.
  if (links_.CalibrationSweepFrame)
    links_.CalibrationSweepFrame(FormatMask(StartHz / 1e6, "0.00000"), FormatMask(StopHz / 1e6, "0.00000"),
                                 FormatMask(StartHz / 1e6, "0.00000"), index);
  EnhancementState& e = state_.enh;
  e.EffDielectric = ReadDielectricBoxes(OptionDielectric.Value, DielectricText, VelocityText);
  if (links_.EnhancementDielectric)
    links_.EnhancementDielectric(FormatMask(e.EffDielectric, "#0.00"),
                                 FormatMask(1 / std::sqrt(static_cast<double>(e.EffDielectric)), "#0.00"));
  Sync();
}

void TdrSweepController::Exit_Click() {
  Visible = false;
  if (links_.TdrOptsButtonPlain) links_.TdrOptsButtonPlain();
  Sync();
}

}  // namespace vorn
