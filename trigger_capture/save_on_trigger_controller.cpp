/*
 * Collects sweeps into set_ and lets the dialog plot, save, reload and copy them back.
 * CaptureSweepInit takes over the sweep plan and zeroes the count; after that each CaptureSweep
 * call stores the live arrays as the next sweep, or ends the run once the target is passed.
 * SaveonTrigCount tells how many sweeps of set_ are valid, and capture, plot, save and copy all
 * rely on it. The click handlers read the captions and Panel, which must hold the user's edits
 * before the call. Saving, loading and plotting need a prompter in the services.
 */
#include "trigger_capture/save_on_trigger_controller.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/text_file.h"
#include "base/text_number.h"
#include "state/cal_in_force.h"
#include "state/point_array.h"

namespace vorn {

namespace {

// Ties the live arrays of one parameter to their parts in the capture set, so that the same list
// serves copying in either direction. The arrays are not owned.
struct LiveArrays {
  PointArray* re;
  PointArray* im;
  CaptPart partRe, partIm;
};

// The order is fixed: real then imaginary, for S11, S21, S12, S22. Chosen finds the arrays by
// position.
SaveOnTriggerController::SweepArrays LiveOf(PointData& d) {
  return {&d.CorrS11Re, &d.CorrS11Im, &d.CorrS21Re, &d.CorrS21Im,
          &d.CorrS12Re, &d.CorrS12Im, &d.CorrS22Re, &d.CorrS22Im};
}

// The arrays of the parameters chosen, with their capture parts.
std::vector<LiveArrays> Chosen(const SaveOnTriggerController::SweepArrays& a, const CaptParams& p) {
  std::vector<LiveArrays> out;
  const bool take[4] = {p.s11, p.s21, p.s12, p.s22};
  for (int q = 0; q < 4; ++q) {
    PointArray* re = a[static_cast<std::size_t>(2 * q)];
    PointArray* im = a[static_cast<std::size_t>(2 * q + 1)];
    // For S21, q = 1 gives elements 2 and 3 and the capture parts 2 and 3, so CaptPart must be
    // numbered in the order of the arrays. A parameter with a null array is skipped, so a caller
    // may leave out those it does not want.
    if (take[q] && re && im) out.push_back({re, im, static_cast<CaptPart>(2 * q), static_cast<CaptPart>(2 * q + 1)});
  }
  return out;
}

std::string Whole(long long n) { return std::to_string(n); }

}  // namespace

// Only sets the start texts; the graph and the capture are not touched until Form_Load runs at
// first use.
SaveOnTriggerController::SaveOnTriggerController(VnaState& state, const Services& services,
                                                 CaptureGraph& graph, std::function<void()> stopRun)
    : state_(state), svc_(services), graph_(graph), stopRun_(std::move(stopRun)) {
  Form.Caption = "Save on trigger utility";
  Form.Visible = false;
  Text1.Caption = "16";
  Text1.ToolTip = "Enter number of sweeps to capture (max 1024). Once reached sweeping will stop.";
  Text2.Caption = '0';
  Text2.ToolTip = "Shows actual number of sweeps captured.";
  Text3.Caption = "10";
  Text4.Caption = "-40";
  Text8.Caption = '1';
  // A target of 0 counts as not set and becomes 16, matching the text of Text1; any other value is
  // kept.
  if (state_.sot.SaveonTrigTarget == 0) state_.sot.SaveonTrigTarget = 16;
}

void SaveOnTriggerController::Form_Load() {
  // Must be set before CaptureSweepInit is called below, which would otherwise call Form_Load
  // again without end.
  loaded_ = true;
  Y1_axis = {"LogMag", "Phase", "LinMag", "Real", "Imag"};
  Y1_axisIndex = 0;
  // Fills in the start and stop frequencies that SetRange needs further down.
  CaptureSweepInit();
  Text1.Caption = Whole(state_.sot.SaveonTrigTarget);
  Text2.Caption = Whole(state_.sot.SaveonTrigCount);
  graph_.Clear();
  graph_.SetGridDivisions(10, 10);
  graph_.SetCaptions("Freq (MHz)", "(dB)");
  // The set holds Hz and the axis shows MHz with two decimals: 850126000 becomes 850.13.
  graph_.SetRange(RoundHalfEven(set_.CaptStartFreq / 1e6, 2), RoundHalfEven(set_.CaptStopFreq / 1e6, 2),
                  Val(Text4.Caption), Val(Text3.Caption));
}

void SaveOnTriggerController::Show() {
  // Loading starts a new, empty capture, so it happens only the first time; showing the dialog
  // again keeps the sweeps.
  if (!loaded_) Form_Load();
  Form.Visible = true;
}

void SaveOnTriggerController::CaptureSweepInit() {
  // The dialog is made at its first use; making it starts the capture.
  if (!loaded_) {
    // Form_Load calls back into this method with loaded_ set, so the part below has already run
    // once when it returns.
    Form_Load();
    return;
  }
  const SweepPlan& plan = state_.plan;
  set_.CaptStartFreq = plan.StartFreq;
  set_.CaptStopFreq = plan.StopFreq;
  set_.CaptStepFreq = plan.StepFreq;
  set_.CaptNumPoints = std::clamp(plan.NumPoints, 0, kMaxPoints);
  // Resetting the count is what discards the old capture: the other methods ignore sweeps above
  // it.
  state_.sot.SaveonTrigCount = 0;
  Text2.Caption = '0';
  graph_.Clear();
}

// Takes one finished sweep per call. With a target of 16, calls 1 to 16 store sweeps and a 17th
// stores nothing and stops the run.
void SaveOnTriggerController::CaptureSweep() {
  SaveOnTrigState& sot = state_.sot;
  // Read anew for every sweep, so a target changed during the run applies from the next one.
  const int target = ClampCaptureTarget(sot.SaveonTrigTarget);
  const int s = std::max(sot.SaveonTrigCount, 0) + 1;
  // A sweep beyond the set's 1024 or beyond the target (lowered while the run went on)
  // is not taken: the run ends here.
  if (s > kCaptureSweeps || s > target) {
    StopRun();
    return;
  }
  sot.SaveonTrigCount = s;
  // Uses the point count noted when the capture began, so all its sweeps have the same length even
  // if the plan changes meanwhile.
  const int points = std::clamp(set_.CaptNumPoints, 0, kMaxPoints);
  for (const LiveArrays& a : Chosen(LiveOf(state_.data), CaptureParams(state_.cal))) {
    for (int p = 1; p <= points; ++p) {
      // The capture set counts points from 1 and the live arrays from 0: p = 1 reads element 0.
      const std::size_t k = static_cast<std::size_t>(p - 1);
      set_.Put(a.partRe, p, s, (*a.re)[k], points, target);
      set_.Put(a.partIm, p, s, (*a.im)[k], points, target);
    }
  }
  if (s == 1) RecordCalType();
  ShowCount();
}

void SaveOnTriggerController::ShowCount() {
  const int s = state_.sot.SaveonTrigCount;
  Text2.Caption = Whole(s);
  if (!state_.IsLibrary() && svc_.status != nullptr)
    svc_.status->SetPanel(kSotStatusPanel, "Sweeps captured: " + Whole(s) + " ");
}

std::string SaveOnTriggerController::Copy_Sweep(int sweep) { return Copy_Sweep(sweep, LiveOf(state_.data)); }

// Returns "OK" on success and otherwise the reason, so a caller must compare the text, not test
// for an empty string. The checks come before any write; a refused sweep leaves the target arrays
// unchanged.
std::string SaveOnTriggerController::Copy_Sweep(int sweep, const SweepArrays& into) {
  if (sweep < 1 || sweep > kCaptureSweeps || sweep > state_.sot.SaveonTrigCount) return "Invalid sweep";
  const SweepPlan& plan = state_.plan;
  // The points are copied by index, which is right only if both plans put the same frequency at
  // each index.
  if (set_.CaptNumPoints != plan.NumPoints || set_.CaptStartFreq != plan.StartFreq ||
      set_.CaptStopFreq != plan.StopFreq)
    return "Sweep plans do not match";
  const int points = std::clamp(plan.NumPoints, 0, kMaxPoints);
  // Only the parameters CopyBackParams allows are overwritten; the other arrays keep their
  // contents.
  for (const LiveArrays& a : Chosen(into, CopyBackParams(state_.cal))) {
    PointArray& re = *a.re;
    PointArray& im = *a.im;
    for (int p = 1; p <= points; ++p) {
      re[static_cast<std::size_t>(p - 1)] = set_.At(a.partRe, p, sweep);
      im[static_cast<std::size_t>(p - 1)] = set_.At(a.partIm, p, sweep);
    }
  }
  return "OK";
}

void SaveOnTriggerController::Command3_Click() {
  // Rounded before the range check: 1.5 becomes 2 and is accepted, while 1.4 becomes 1 and is
  // refused.
  double n = RoundHalfEven(Val(Text1.Caption));
  if (n <= 1 || n > kCaptureSweeps) {
    if (svc_.prompter) svc_.prompter->Message(kInvalidTargetText);
    // After the message the nearest limit is used instead of the old target: 2000 becomes 1024 and
    // 0 becomes the minimum.
    n = n <= 1 ? kCaptureMinTarget : kCaptureSweeps;
  }
  state_.sot.SaveonTrigTarget = static_cast<int>(n);
  Text1.Caption = Whole(state_.sot.SaveonTrigTarget);
  // A target at or below what a running capture holds ends the run now.
  if (state_.run.Measuring && state_.sot.SaveOnTrigArmed == 1 && state_.plan.TrigMode > 0 &&
      state_.sot.SaveonTrigCount >= state_.sot.SaveonTrigTarget)
    StopRun();
}

// Sets the target without a message; a value out of range is quietly brought into it.
void SaveOnTriggerController::SetTargetFromQuestion(double n) {
  const double r = RoundHalfEven(n);
  // Converting a double too large for the integer type is undefined, so the value is first limited
  // to 1e9 either way. Infinity and NaN go in as 0, and ClampCaptureTarget makes a valid target of
  // that.
  state_.sot.SaveonTrigTarget =
      ClampCaptureTarget(std::isfinite(r) ? static_cast<long long>(std::clamp(r, -1e9, 1e9)) : 0);
  // Loading zeroes the sweep count but not the target, so the value just stored survives.
  if (!loaded_) Form_Load();
  Text1.Caption = Whole(state_.sot.SaveonTrigTarget);
}

void SaveOnTriggerController::Save_status_Click() {
  Prompter& ui = *svc_.prompter;
  const int count = std::clamp(state_.sot.SaveonTrigCount, 0, kCaptureSweeps);
  if (count == 0) {
    ui.Message("No data has been captured. No file will be written.");
    return;
  }
  FileDialogSpec spec;
  spec.filter = "All Files (*.*)|*.*|status_files(*.sta)|*.sta|";
  // The filter index counts the description and pattern pairs from 1, so 2 preselects *.sta.
  spec.filterIndex = 2;
  spec.initialDir = state_.folders.DataFolder;
  spec.overwritePrompt = true;
  const std::optional<std::string> file = ui.SaveFile(spec);
  if (!file) return;
  // The format and the Y limits are kept outside Panel, so they are added to a copy for the file.
  // Load_status_Click puts them back where they belong.
  SotPanelSettings panel = Panel;
  panel.formatIndex = Y1_axisIndex;
  panel.ymax = Text3.Caption;
  panel.ymin = Text4.Caption;
  const FileResult written =
      WriteFileReplacing(*file, WriteSotStatus(set_, state_.sot.SaveonTrigTarget, count, panel));
  if (!written.ok) {
    ui.Message(written.error, "Save status", MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  ui.Message("Status and data saved.");
}

// Nothing of the present capture changes until the file has been read and accepted in full, so a
// cancelled dialog or a bad file leaves it intact. The graph is not redrawn here; it keeps its
// picture until the next plot.
void SaveOnTriggerController::Load_status_Click() {
  Prompter& ui = *svc_.prompter;
  FileDialogSpec spec;
  spec.filter = "All Files (*.*)|*.*|cal_files(*.cal)|*.cal|sta_files(*.sta)|*.sta|";
  spec.filterIndex = 3;
  spec.initialDir = state_.folders.DataFolder;
  spec.overwritePrompt = false;
  const std::optional<std::string> file = ui.OpenFile(spec);
  if (!file) return;
  std::string bytes;
  const FileResult read = ReadWholeFile(*file, bytes, kMaxSotFileBytes);
  if (!read.ok) {
    ui.Message(read.error, "Load status", MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  SotFileContent c;
  std::string error;
  switch (ReadSotStatus(bytes, c, error)) {
    case SotReadResult::NotAStatusFile:
      ui.Message("Not a valid Save on Trigger status and data file. Aborting.");
      return;
    case SotReadResult::Invalid:
      ui.Message(error, "Load status", MsgButtons::OK, MsgIcon::Exclamation);
      return;
    case SotReadResult::Ok: break;
  }
  // The whole file is good: it replaces the capture.
  set_.CaptStartFreq = c.startFreq;
  set_.CaptStopFreq = c.stopFreq;
  set_.CaptNumPoints = c.numPoints;
  // N points have N - 1 steps between them: 201 points from 1 to 201 MHz give 200 / 200 = 1 MHz.
  set_.CaptStepFreq = (c.stopFreq - c.startFreq) / (c.numPoints - 1);
  state_.sot.SaveonTrigTarget = ClampCaptureTarget(c.target);
  state_.sot.SaveonTrigCount = c.count;
  Text1.Caption = " " + Whole(state_.sot.SaveonTrigTarget);
  Text2.Caption = " " + Whole(c.count);
  Y1_axisIndex = c.panel.formatIndex;
  Text3.Caption = c.panel.ymax;
  Text4.Caption = c.panel.ymin;
  Panel = c.panel;
  // The values lie in one row, with the part changing fastest, then the point, then the sweep.
  // With 201 points, sweep 2 therefore begins at 201 * kCaptParts. The order of the loops must
  // match this.
  std::size_t k = 0;
  for (int s = 1; s <= c.count; ++s)
    for (int p = 1; p <= c.numPoints; ++p)
      for (int q = 0; q < kCaptParts; ++q)
        set_.Put(static_cast<CaptPart>(q), p, s, c.values[k++], c.numPoints, c.count);
  ApplyCalWord(set_, c.calWord);
}

void SaveOnTriggerController::Command4_Click() {
  Prompter& ui = *svc_.prompter;
  const int count = std::clamp(state_.sot.SaveonTrigCount, 0, kCaptureSweeps);
  if (count == 0) {
    ui.Message("No data has been captured. Nothing to save.");
    return;
  }
  // The calibration in force now decides what can be saved.
  std::array<int, 4>& box = Panel.saveParams;
  UntickUncalibrated(box);
  const SotLayout layout = LayoutOfOptions(Panel.formats);
  const bool byParameter = Panel.sortByParameter == 1;
  const bool single = Panel.saveSingleFreq == 1;
  if (layout == SotLayout::None) {
    ui.Message("No save format selected.");
    return;
  }
  if (byParameter && layout == SotLayout::Touch) {
    ui.Message("Touchstone format not available with the sort by parameter option. Select a differnt format.");
    return;
  }

  FileDialogSpec spec;
  spec.filter = "All Files (*.*)|*.*|data_files(*.dat)|*.dat|";
  if (layout == SotLayout::Touch) {
    const int ticked = (box[0] == 1) + (box[1] == 1) + (box[2] == 1) + (box[3] == 1);
    if (ticked == 4) {
      spec.filter = "All Files (*.*)|*.*|spara_files(*.s2p)|*.s2p|";
    } else if (box[0] + box[1] + box[2] + box[3] == 1) {
      spec.filter = "All Files (*.*)|*.*|spara_files(*.s1p)|*.s1p|";
    } else {
      ui.Message("Incorrect s-parameter selected. Touchstone formats supported are for 2 ports (all 4 "
                 "s-parameters) or 1 port (single s-parameter)");
      return;
    }
  }
  spec.filterIndex = 2;
  spec.initialDir = state_.folders.DataFolder;
  spec.overwritePrompt = true;
  const std::optional<std::string> file = ui.SaveFile(spec);
  if (!file) return;
  const SotParams params{box[0] == 1, box[1] == 1, box[2] == 1, box[3] == 1};
  if (byParameter && !params[0] && !params[1] && !params[2] && !params[3]) {
    ui.Message("No parameter selected.");
    return;
  }
  // Points count from 1, so 0 can stand for the whole sweep.
  const int point = single ? SotSinglePoint(set_, Val(Panel.saveFreq)) : 0;
  SotFiles files;
  // Sorting by parameter has one writer for whole sweeps and another for a single point;
  // SaveSortBySweep covers both cases through point.
  if (byParameter && !single) {
    files = SaveSortByPara(set_, count, params, layout, *file);
  } else if (byParameter) {
    files = SaveSortByPara1(set_, count, params, layout, point, *file, state_.IsLibrary());
  } else {
    SotTouchstoneHeader header;
    header.systemZo = state_.enh.SystemZo;
    // The callback, if set, replaces the whole header, including the systemZo just filled in.
    if (TouchstoneHeader) header = TouchstoneHeader();
    files = SaveSortBySweep(set_, count, params, layout, point, header, *file, state_.IsLibrary());
  }
  // One save can produce several files. The first failure ends the loop, and files written before
  // it remain.
  for (const auto& [name, bytes] : files) {
    const FileResult written = WriteFileReplacing(name, bytes);
    if (!written.ok) {
      ui.Message(written.error, "Save Measurements", MsgButtons::OK, MsgIcon::Exclamation);
      return;
    }
  }
}

// Changes the caller's boxes and gives one message for each box cleared. If S12 and S22 are
// missing, {1, 1, 1, 1} becomes {1, 1, 0, 0} after two messages; a box that is not ticked causes
// none.
void SaveOnTriggerController::UntickUncalibrated(std::array<int, 4>& box) {
  const CalMeasures m = MeasuredOrForward(CalInForceOf(state_.cal));
  const struct {
    int index;
    bool missing;
    const char* text;
  } checks[] = {{0, !m.S11, "No data for S11 - see current calibration."},
                {1, !m.S21, "No data for S21 - see current calibration."},
                {2, !m.S12, "No data for S12 - see current calibration."},
                {3, !m.S22, "No data for S22 - see current calibration."}};
  for (const auto& c : checks) {
    if (box[static_cast<std::size_t>(c.index)] == 1 && c.missing) {
      svc_.prompter->Message(c.text);
      box[static_cast<std::size_t>(c.index)] = 0;
    }
  }
}

void SaveOnTriggerController::Command2_Click() {
  Prompter& ui = *svc_.prompter;
  PlotRequest r;
  r.yMax = Val(Text3.Caption);
  r.yMin = Val(Text4.Caption);
  const int count = std::clamp(state_.sot.SaveonTrigCount, 0, kCaptureSweeps);
  if (count == 0) {
    ui.Message("No data has been captured. Nothing to plot.");
    return;
  }
  // Written as a negation so that equal limits, and NaN, are refused as well.
  if (!(r.yMax > r.yMin)) {
    ui.Message("Invalid graph Y-axis values. Ymax has to be greater than Ymin.");
    return;
  }
  const bool single = Panel.plotSingleFreq == 1;
  std::string text = Panel.sweepList;
  // Makes "all" and "All" count as ALL. The cast is needed because toupper is undefined for
  // negative char values.
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (text.size() >= 3 && text.find("ALL") != std::string::npos) {
    // The limit applies to plots over frequency. At a single frequency the sweeps run along the X
    // axis, so all of them can be used.
    const int n = !single && count > kPlotMaxSweeps ? kPlotMaxSweeps : count;
    r.list.assign(kSweepListSize, 0);
    // Element 0 holds the number of sweeps and the sweep numbers follow from element 1: three
    // sweeps give 3, 1, 2, 3 and then zeros.
    r.list[0] = n;
    for (int t = 1; t <= n; ++t) r.list[static_cast<std::size_t>(t)] = t;
  } else {
    r.list = ParseSweepList(text, count);
  }
  if (r.list[0] == 0 || r.list[0] > count || r.list[1] == 0) {
    ui.Message("Invalid sweeps value(s) entered.");
    return;
  }
  UntickUncalibrated(Panel.plotParams);
  for (int q = 0; q < 4; ++q) r.params[static_cast<std::size_t>(q)] = Panel.plotParams[static_cast<std::size_t>(q)] == 1;
  if (Check12.Value) {
    const double ref = Val(Text8.Caption);
    // Checked before rounding, so the result stays in range: with four sweeps 3.5 becomes 4, and
    // 4.2 is refused.
    if (ref < 1 || ref > count) {
      ui.Message("Invalid sweep number for normalisation.");
      // A bad reference sweep does not stop the plot; it is drawn without normalisation and the
      // box is cleared.
      Check12.Value = false;
    } else {
      r.refSweep = static_cast<int>(RoundHalfEven(ref));
    }
  }
  r.formatIndex = Y1_axisIndex;
  if (single) {
    r.point = SotSinglePoint(set_, Val(Panel.plotFreq));
    PlotSingleFreq(graph_, set_, r);
  } else {
    PlotSweeps(graph_, set_, r);
  }
}

void SaveOnTriggerController::Save_Graphics_Click() {
  FileDialogSpec spec;
  spec.filter =
      "Bitmat (*.bmp)|*.bmp|PNG_files(*.png)|*.png|GIF_files(*.gif)|*.gif|TIF_files(*.tif)|*.tif|"
      "JPEG_files(*.jpg)|*.jpg|";
  // Counted from 1, the fifth pair is *.jpg.
  spec.filterIndex = 5;
  spec.initialDir = state_.folders.DataFolder;
  spec.overwritePrompt = true;
  const std::optional<std::string> file = svc_.prompter->SaveFile(spec);
  if (!file) return;
  // An empty string means that the picture was written.
  const std::string error = graph_.SavePicture(*file);
  if (!error.empty()) svc_.prompter->Message(error, "Save Graphics", MsgButtons::OK, MsgIcon::Exclamation);
}

void SaveOnTriggerController::Help_SOT_Click() {
  // A document the system cannot open is not reported.
  if (OpenDocument) OpenDocument(state_.folders.DataPath + kSaveOnTriggerHelpDocument);
}

void SaveOnTriggerController::Print_form_Click() {
  // Without a window there may be no printer attached; the command then does nothing.
  if (Printer == nullptr) return;
  PrintWindowCommand(*Printer, svc_.prompter);
}

void SaveOnTriggerController::StopRun() {
  if (!state_.run.Measuring) return;
  // Cleared before the callback, so a second StopRun, even one made from inside it, returns at
  // once and the callback runs once per run.
  state_.run.Measuring = false;
  if (stopRun_) stopRun_();
}

}  // namespace vorn
