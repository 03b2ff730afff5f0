// The calibration dialog: controls, load step, the choice of the calibration type and
// the relabelling of the step buttons, "Enhanced isolation", "Info" and "Close".

#include "calibration/calibration_controller.h"

#include "calibration/cal_types.h"

#include <algorithm>

#include "base/format_mask.h"
#include "base/number_text.h"
#include "instrument/factory_terms.h"

namespace vorn {

// Fills the calibration dialog's control fields and keeps them in step with the selected
// calibration type and the sweep plan. Show runs Form_Load once, which copies the plan into the
// boxes and picks a type from the calibration flags. Choosing a type passes through SelectType,
// which moves the tick and calls the click handler named in that type's row of CalTypes(). The
// handlers mostly end in SetCalTypeButtons, which derives the step buttons from the same row,
// while SetCalButtons does a lighter refresh for a calibration read from a file. The rows are
// shared by all these paths, so a rule changed in a row takes effect in each of them.
const std::array<const char*, kNumPointsChoices> kPointsChoiceTexts = {
    "51",   "101",  "201",  "401",  "512 (TDR)", "801",  "1001", "1024 (TD)", "2001", "2048 (TD)",
    "3001", "4001", "4096 (TD)", "5001", "6001", "7001", "8001", "9001", "10001"};
// Runs parallel to kPointsChoiceTexts: position 4 is "512 (TDR)" there and 512 here. Both arrays
// must keep the same order, because one index is used for the shown text and for the count.
const std::array<int, kNumPointsChoices> kPointsChoiceCounts = {
    51, 101, 201, 401, 512, 801, 1001, 1024, 2001, 2048, 3001, 4001, 4096, 5001, 6001, 7001, 8001, 9001, 10001};

int PointsChoiceIndex(int numPoints) {
  // Without this case a zero count would fall through to -1, and Form_Load would show an empty
  // selection instead of 101.
  if (numPoints == 0) return 1;
  for (int k = 0; k < kNumPointsChoices; ++k)
    if (kPointsChoiceCounts[static_cast<std::size_t>(k)] == numPoints) return k;
  return -1;
}

// These four counts are the entries marked TDR or TD in kPointsChoiceTexts, so a new time domain
// entry has to be added in both places.
bool IsTimeDomainCount(int n) { return n == 512 || n == 1024 || n == 2048 || n == 4096; }

namespace {

DialogControl Ctl(const char* caption, const char* tip = "", bool bold = false) {
  DialogControl c;
  c.Caption = caption;
  c.ToolTip = tip;
  c.Bold = bold;
  return c;
}

constexpr const char* kEcalNotLoaded =
    "Electronic cal kit either not connected or has not been loaded. Please check using the "
    "calibration kit facility.";

}  // namespace

// Sets fixed texts and starting values only; nothing is read from the plan or the calibration
// until Form_Load. Values are assigned directly rather than through Select or SetCheck, so no
// click handler runs during construction. The otherSteps and graph pointers are stored as given
// and may be null.
CalibrationController::CalibrationController(VnaState& state, const Services& services,
                                             CalInstrument& instrument, CalTermComputer& terms,
                                             CalWindowHooks hooks, CalOtherSteps* otherSteps,
                                             GraphPort* graph)
    : state_(state), svc_(services), inst_(instrument), terms_(terms), hooks_(std::move(hooks)),
      other_(otherSteps), graph_(graph) {
  const bool lib = Lib();
  Option1 = Ctl("MHz");
  Option1.Value = true;
  Option2 = Ctl("kHz");
  Option8 = Ctl("GHz");
  Check1 = Ctl("Centre/Span format", "Option to enter frequencies as centre and span");
  Label1 = Ctl("Start");
  Text1.ToolTip = "Start frequency";
  Label2 = Ctl("Stop");
  Text2.ToolTip = "Stop frequency";
  Label3 = Ctl("Step");
  Text3.ToolTip = "Calculated frequency step";
  Text3.Enabled = false;
  Label4 = Ctl("Sweep Points", "Number of points in the sweep");
  Command2 = Ctl("TDR Opts");
  Label6 = Ctl("Level (dBm)");
  Text6 = Ctl("0.0");
  Label11 = Ctl("(+10 to -20)");
  Label12 = Ctl("CW mode");
  Label13 = Ctl("use Start freq");
  Check2 = Ctl("", "Set CW (time) sweep. CW Frequency is Sart value above");
  Label10 = Ctl("Time /point (ms)");
  Text7 = Ctl("10");
  Command1 = Ctl("Apply", "Click to apply frequency plan");
  Label5 = Ctl("Port 1 / Port 2", "Kit used on port 1 / 2");
  Text4.ToolTip = "Kit used on port 1 / 2";
  Text4.Enabled = false;
  Label7 = Ctl("Port 2", "Kit used on port 2");
  Text5.ToolTip = "Kit used on port 2";
  Option3 = Ctl("S11", "Reflection calibration (1 port correction)");
  Option4 = Ctl("S21", "Frequency response and isolation correction");
  // The starting tick agrees with SelectedKind, which also falls back to S21. Because it is
  // already set, a later SelectType(Option4) returns without running Option4_Click.
  Option4.Value = true;
  Option6 = Ctl("S11 + S21",
                lib ? "One port correction plus frequency response, isolation and source match correction"
                    : "One port correction plus frequency response, isolation and source match "
                      "correction. Not supported with Zentrix.");
  Label8 = Ctl("All");
  Option5 = Ctl("Insertable DUT(2 cal kits)",
                lib ? "Select to carry out a full 12-term calibration (2 cal kits required)"
                    : "Select to carry out a full 12-term calibration (2 cal kits required). If using "
                      "Zentrix then an unknown thru cal will be carried out.");
  Option7 = Ctl("Non-insertable DUT (1 cal kit)",
                lib ? "Select to carry out a full 12-term calibration for DUT with same sex connection at "
                      "both ports (1 cal kit required, characterised thru' needed)"
                    : "Select to carry out a full 12-term calibration (2 cal kits and calibrated thru "
                      "required). If using Zentrix then an unknown thru cal will be carried out.");
  Option9 = Ctl("Non-insertable DUT (unknown thru cal)",
                lib ? "Select to carry out a full 8-term calibration for DUT with same sex connection at "
                      "both ports (1 cal kit required, can use an uncharacterised thru')"
                    : "Select to carry out an unknown thru cal suitable for a non-insertable DUT.");
  Option10 = Ctl("Insertable DUT (TRL / TRM)");
  M_Cal = Ctl("Load", "Click to measure matched load Standard");
  S_Cal = Ctl("Short", "Click to measure short (and open) circuit Standard");
  O_Cal = Ctl("Open", "Click to measure open circuit Standard");
  Iso_Cal = Ctl("Isolation", "Click to measure isolation");
  Thru_Cal = Ctl("Through", "Click to measure through connection");
  Check3 = Ctl("Enhanced isolation",
               "Check for enhanced isolation calibration for  DUTs with poor match - best when using  IF "
               "bandwidth < 1 kHz");
  Command3 = Ctl("Info", "Click to see further information about enhanced isolation calibration");
  App_Cal = Ctl("Apply Cal", "Click to apply calibration", true);
  Cls_Cal = Ctl(lib ? "Close Window" : "Close", "Click to exit", true);
  for (DialogControl* b : {&M_Cal, &S_Cal, &O_Cal, &Iso_Cal, &Thru_Cal}) b->Colour = SchemeColour::Button;
  // In the library's build these five buttons keep the default colour of DialogControl.
  if (!lib)
    for (DialogControl* b : {&Command1, &Command2, &Command3, &App_Cal, &Cls_Cal})
      b->Colour = SchemeColour::Button;
}

void CalibrationController::Show() {
  if (!Loaded) Form_Load();
}

// Dropped silently in the library's build or when no status service is given, so callers need no
// check of their own.
void CalibrationController::Panel(int panel, const std::string& text) {
  if (!Lib() && svc_.status) svc_.status->SetPanel(panel, text);
}

MsgResult CalibrationController::Say(const std::string& text, const std::string& title,
                                     MsgButtons buttons, MsgIcon icon) {
  // Without a prompter nobody can answer, so the caller gets the default for the given button set
  // and carries on.
  if (!svc_.prompter) return DefaultAnswer(buttons);
  return svc_.prompter->Message(text, title, buttons, icon);
}

// Pending events are handled before this returns. The option handlers therefore yield first and
// call SetCalTypeButtons afterwards, which looks up the selected type afresh.
void CalibrationController::Yield() {
  if (svc_.pump) svc_.pump->ProcessEvents();
}

void CalibrationController::InterpolateFactory() {
  // InterpolateFactoryTerms takes a prompter by reference, so one must exist even when the
  // services have none; this local one lives just for the call.
  HeadlessPrompter quiet;
  Prompter& p = svc_.prompter ? *svc_.prompter : static_cast<Prompter&>(quiet);
  InterpolateFactoryTerms(state_, p, state_.plan.StartFreq, state_.plan.StepFreq, state_.plan.NumPoints);
}

// Each row holds a pointer to one of this dialog's option fields. S21 is skipped in the loop, so
// another ticked option wins over it whatever the row order.
CalKind CalibrationController::SelectedKind() const {
  // S21 when no other option is set.
  for (const CalTypeRow& t : CalTypes())
    if (t.kind != CalKind::S21 && (this->*t.option).Value) return t.kind;
  return CalKind::S21;
}

// Differs from SelectedKind when nothing is ticked: this returns null instead of falling back to
// S21, so the result must be checked.
DialogControl* CalibrationController::SelectedTypeOption() {
  for (const CalTypeRow& t : CalTypes())
    if ((this->*t.option).Value) return &(this->*t.option);
  return nullptr;
}

void CalibrationController::SelectType(DialogControl& option) {
  if (option.Value) return;
  // The other options are cleared directly, without running their handlers, and the new tick is
  // set before the click call because the handlers find their type through SelectedKind. An option
  // that has no row would end up ticked with no handler run.
  for (const CalTypeRow& t : CalTypes()) (this->*t.option).Value = false;
  option.Value = true;
  for (const CalTypeRow& t : CalTypes())
    if (&option == &(this->*t.option)) return (this->*t.click)();
}

// The unit buttons and the type buttons are two independent groups: choosing "GHz" clears "MHz"
// and "kHz" but leaves the calibration type alone. Anything that is not a unit button is taken as
// a type option.
void CalibrationController::Select(DialogControl& option) {
  if (&option == &Option1 || &option == &Option2 || &option == &Option8) {
    if (option.Value) return;
    Option1.Value = Option2.Value = Option8.Value = false;
    option.Value = true;
    if (&option == &Option1) Option1_Click();
    else if (&option == &Option2) Option2_Click();
    else Option8_Click();
    return;
  }
  SelectType(option);
}

void CalibrationController::SetCheck(DialogControl& box, bool value) {
  if (box.Value == value) return;
  // Stored before the handler runs, since Check3_Click reads the new value from the box. A box
  // other than these three just changes its value.
  box.Value = value;
  if (&box == &Check1) Check1_Click();
  else if (&box == &Check2) Check2_Click();
  else if (&box == &Check3) Check3_Click();
}

void CalibrationController::SetStepCaptionsPlain() {
  M_Cal.Caption = "Load";
  S_Cal.Caption = "Short";
  O_Cal.Caption = "Open";
  Iso_Cal.Caption = "Isolation";
  Thru_Cal.Caption = "Through";
}

// The line, reflect and match flags of the TRL standards are not touched here; SetCalTypeButtons
// clears those for the row that asks for it.
void CalibrationController::ClearStepFlags() {
  CalStepState& f = state_.calStep;
  f.CalLoadDone = f.CalShortDone = f.CalOpenDone = f.CalIsoDone = f.CalThruStepDone = false;
}

void CalibrationController::Form_Load() {
  Loaded = true;
  CalStepState& f = state_.calStep;
  const SweepPlan& p = state_.plan;
  f.AbortCal = false;
  f.CalStepRunning = false;
  PntsComboItems.assign(kPointsChoiceTexts.begin(), kPointsChoiceTexts.end());
  PntsComboIndex = PointsChoiceIndex(p.NumPoints);
  // A zero start frequency stands for a plan not set, and fixed default texts are shown. Otherwise
  // the values are shown in MHz, the unit ticked by the constructor: 3e8 / 1e6 gives "300.000".
  if (p.StartFreq != 0.0) {
    Text1.Caption = FormatMask(p.StartFreq / 1e6, "###0.000");
    Text2.Caption = FormatMask(p.StopFreq / 1e6, "###0.000");
    Text3.Caption = FormatMask(p.StepFreq / 1e6, "##0.000");
  } else {
    Text1.Caption = "0.300";
    Text2.Caption = "8000.000";
    Text3.Caption = "29.970";
  }
  const CalFlags& c = state_.cal;
  // The first type that stores the text (the two-kit type for "All"); the calibration in
  // force then wins.
  for (const CalTypeRow& t : CalTypes())
    if (t.calType && c.CalType == t.calType) {
      SelectType(this->*t.option);
      break;
    }
  // Runs after the loop so that its choice replaces the one made from the stored text. Each
  // SelectType that changes the tick runs a click handler, so the buttons may be set twice, and
  // Option7_Click may show a message and move on to Option5.
  if (const CalTypeRow* t = CalTypeChosenOnLoad(CalInForceOf(c))) SelectType(this->*t->option);
  // SelectType does nothing when the wanted option is already ticked, as S21 is at first load, so
  // SetCalTypeButtons may not have run. The captions, and for some types the through and isolation
  // buttons, are therefore set here as well.
  SetStepCaptionsPlain();
  if (const CalTypeRow& t = CalTypeOf(SelectedKind()); t.dialogRules.formLoadLocksIsolation) {
    Thru_Cal.Enabled = t.thruEnabled;
    Iso_Cal.Enabled = false;
  }
  // Comes after the type choice so that types whose row keeps the step flags also start with none
  // done.
  ClearStepFlags();
  if (p.CWMode) {
    // The time box is filled before the tick is set, because SetCheck runs Check2_Click when the
    // value changes.
    Text7.Enabled = true;
    Text7.Caption = GeneralText(p.CWTime);
    SetCheck(Check2, true);
  } else {
    Text7.Enabled = false;
    SetCheck(Check2, false);
  }
  if (state_.settings.AverChangePending) {
    state_.plan.NumAverages = state_.settings.NumAveragesSet;
    inst_.RestartAveraging();
  }
  Text4.Caption = state_.kit.P1().Name;
  Text5.Caption = state_.kit.P2().Name;
  f.CalZoWarnPending = true;
  IsoMethod = 0;
}

// Starts from a neutral state, with all five step buttons disabled and plainly captioned, then
// applies the selected type's row. That way nothing is left over from the type chosen before. It
// must run after the option's tick is set, as the row comes from SelectedKind.
void CalibrationController::SetCalTypeButtons() {
  CalStepState& f = state_.calStep;
  const bool ecal = state_.ecal.UseEcal;
  for (DialogControl* b : {&M_Cal, &S_Cal, &O_Cal, &Iso_Cal, &Thru_Cal}) {
    b->Colour = SchemeColour::Button;
    b->Enabled = false;
  }
  SetStepCaptionsPlain();
  // The step dialogs lose their done marks.
  for (DialogControl* b : {&ShortCal.Command1, &ShortCal.Command2, &MatchCal.Command1, &MatchCal.Command2,
                           &ThruCalForm.Command1})
    b->Colour = SchemeColour::Button;
  if (!Lib()) MatchCal.Restart(NotMeasuredCaptions(StepDialog::MatchCal, false));
  const CalTypeRow& t = CalTypeOf(SelectedKind());
  if (t.pairedShortDialog) ShortCal.Restart(NotMeasuredCaptions(StepDialog::ShortCal, Lib()));
  if (t.plainThruDialog) ThruCalForm.Restart({"Through"});
  if (t.forgetsThru) state_.calStep.ThruCalDone = false;
  M_Cal.ToolTip = t.load.tip;
  S_Cal.ToolTip = t.shortStep.tip;
  O_Cal.ToolTip = t.open.tip;
  M_Cal.Caption = t.load.caption;
  S_Cal.Caption = t.shortStep.caption;
  O_Cal.Caption = t.open.caption;
  M_Cal.Enabled = t.loadEnabled;
  S_Cal.Enabled = t.shortEnabled;
  O_Cal.Enabled = t.openEnabled;
  Thru_Cal.Enabled = t.thruEnabled;
  // Must precede the isolation switch, which reads Check3.Value. Off and On force the tick and
  // lock the box, Locked keeps the tick as it is, and Free leaves it to the user unless the
  // electronic module is in use, which forces it on. The value is set directly, so Check3_Click
  // does not run.
  switch (t.check3) {
    case EnhancedIsoBox::Off:
    case EnhancedIsoBox::On:
      Check3.Value = t.check3 == EnhancedIsoBox::On;
      Check3.Enabled = false;
      break;
    case EnhancedIsoBox::Free:
      Check3.Enabled = !ecal;
      if (ecal) Check3.Value = true;
      break;
    case EnhancedIsoBox::Locked:
      Check3.Enabled = false;
      break;
  }
  switch (t.isolation) {
    case IsolationButton::Never: Iso_Cal.Enabled = false; break;
    case IsolationButton::Always: Iso_Cal.Enabled = true; break;
    case IsolationButton::NotWithModule: Iso_Cal.Enabled = !ecal; break;
    // With a Free box and the module in use, the switch above has set Check3.Value to true, so
    // this disables the isolation button; without the module it follows the user's tick.
    case IsolationButton::NotEnhanced: Iso_Cal.Enabled = !Check3.Value; break;
    case IsolationButton::LibraryOnly: Iso_Cal.Enabled = Lib(); break;
  }
  switch (t.stepFlags) {
    case StepFlagsOnChoice::Cleared: ClearStepFlags(); break;
    case StepFlagsOnChoice::Kept: break;
    case StepFlagsOnChoice::TrlStandardsCleared: f.CalLineDone = f.CalReflectDone = f.CalMatchDone = false; break;
  }
  Text5.Enabled = t.secondKit;
  f.CalZoWarnPending = true;
}

// Unlike SetCalTypeButtons, this leaves colours and tooltips alone and ignores the electronic
// module. A type whose row does not set fileSetsButtons returns at once, with every control left
// as it was.
void CalibrationController::SetCalButtons() {
  CalStepState& f = state_.calStep;
  const CalTypeRow& t = CalTypeOf(SelectedKind());
  if (!t.dialogRules.fileSetsButtons) return;
  // The one-kit pair keeps its load and open captions and its step flags.
  if (!t.shortOpen) {
    M_Cal.Caption = t.load.caption;
    O_Cal.Caption = t.open.caption;
  }
  S_Cal.Caption = t.shortStep.caption;
  Iso_Cal.Caption = "Isolation";
  Thru_Cal.Caption = "Through";
  M_Cal.Enabled = t.loadEnabled;
  S_Cal.Enabled = t.shortEnabled;
  O_Cal.Enabled = t.openEnabled;
  Thru_Cal.Enabled = t.thruEnabled;
  // "Enhanced isolation" can be ticked for every type that has it; it keeps its tick.
  if (t.check3 == EnhancedIsoBox::Off) Check3.Value = false;
  Check3.Enabled = t.check3 != EnhancedIsoBox::Off;
  // Only NotEnhanced depends on the tick here; every other rule except Never enables the button,
  // including NotWithModule and LibraryOnly.
  Iso_Cal.Enabled = t.isolation == IsolationButton::NotEnhanced ? !Check3.Value
                                                                : t.isolation != IsolationButton::Never;
  if (t.stepFlags == StepFlagsOnChoice::Cleared) ClearStepFlags();
  Text5.Enabled = t.secondKit;
  if (t.shortOpen) ShortCal.Restart(NotMeasuredCaptions(StepDialog::ShortCal, Lib()));
  f.CalZoWarnPending = true;
}

void CalibrationController::Option3_Click() {
  Yield();
  SetCalTypeButtons();
}
void CalibrationController::Option4_Click() {
  Yield();
  SetCalTypeButtons();
}
void CalibrationController::Option6_Click() {
  Yield();
  SetCalTypeButtons();
}
void CalibrationController::Option10_Click() {
  if (Lib()) return;  // the library's build has no handler here
  Yield();
  SetCalTypeButtons();
}

void CalibrationController::Option5_Click() {
  Yield();
  SetCalTypeButtons();
  // The factory terms are interpolated onto the plan's start, step and point count, so a sweep
  // must have been set first.
  if (state_.run.SweepSet && state_.ecal.UseEcal) InterpolateFactory();
}

void CalibrationController::Option9_Click() {
  Yield();
  SetCalTypeButtons();
  // Here the interpolation does not depend on the electronic module, unlike in Option5_Click.
  if (state_.run.SweepSet) InterpolateFactory();
}

void CalibrationController::Option7_Click() {
  Yield();
  if (state_.kit.ThruDataAvail) {
    SetCalTypeButtons();
    return;
  }
  if (!Lib() && state_.ecal.UseEcal) {
    Say(kEcalNotLoaded);
    return;
  }
  Say("Cal kit (Port 1/2) does not have calibrated Thru Standard.", "Calibration", MsgButtons::OK,
      MsgIcon::Exclamation);
  // A nested selection: Option7 holds the tick at this point, so Option5 is a change and
  // Option5_Click runs and sets the buttons. The outer SelectType returns straight after this
  // handler, so the tick stays on Option5.
  SelectType(Option5);
}

// Ticking disables the isolation button only for types whose isolation rule is NotEnhanced.
// Unticking always writes the button, enabled or disabled as the type's row says.
void CalibrationController::Check3_Click() {
  const CalTypeRow& t = CalTypeOf(SelectedKind());
  if (Check3.Value) {
    if (t.isolation == IsolationButton::NotEnhanced) Iso_Cal.Enabled = false;
  } else {
    Iso_Cal.Enabled = t.dialogRules.untickFreesIsolation;
  }
}

void CalibrationController::Command3_Click() {
  if (hooks_.ShowIsoInfo) hooks_.ShowIsoInfo();
}

void CalibrationController::Cls_Cal_Click() {
  if (!Lib() && hooks_.SetCalButtonColour) hooks_.SetCalButtonColour(SchemeColour::Button);
  // Loaded stays true, so the next Show does not run Form_Load again and the dialog keeps its
  // entries and type.
  if (hooks_.Hide) hooks_.Hide();
}

void CalibrationController::Form_QueryUnload() { Cls_Cal_Click(); }

void CalibrationController::DelCal() {
  ClearCalTypeFlags(state_.cal);
  Panel(3, "UnCal");
}

void CalibrationController::UpdateCalFreqParameters() {
  const SweepPlan& p = state_.plan;
  const int k = PointsChoiceIndex(p.NumPoints);
  // A count missing from the list gives -1, and the previous selection is then kept.
  if (k >= 0) PntsComboIndex = k;
  // Exact comparison works because 1e3, 1e6 and 1e9 are represented exactly in floating point.
  // With another unit the frequency boxes keep their texts, and only the centre/span tick is
  // removed through its handler.
  if (p.FreqUnit != 1e3 && p.FreqUnit != 1e6 && p.FreqUnit != 1e9) {
    SetCheck(Check1, false);
    return;
  }
  // The unit is chosen before the texts are written, because Select may run a unit handler; the
  // plan's values are then the last ones written.
  if (p.FreqUnit == 1e3) Select(Option2);
  else if (p.FreqUnit == 1e9) Select(Option8);
  else Select(Option1);
  const double u = p.FreqUnit > 0.0 ? p.FreqUnit : 1e6;
  const bool khz = p.FreqUnit == 1e3;
  // With a unit of 1e9, a start of 1.5e9 is shown as "1.50000"; with 1e3, a start of 300000 is
  // shown as "300.00".
  Text1.Caption = FormatMask(p.StartFreq / u, khz ? "#######.00" : "###0.00000");
  Text2.Caption = FormatMask(p.StopFreq / u, khz ? "#######.00" : "###0.00000");
  Text3.Caption = FormatMask(p.StepFreq / u, khz ? "#######0.00" : "###0.00000");
  // Unticked last: the boxes show start and stop.
  if (Check1.Value) {
    // Assigned directly instead of through SetCheck so that Check1_Click does not run on the texts
    // just written. The two labels therefore have to be put back here by hand.
    Check1.Value = false;
    Label1.Caption = "Start";
    Label2.Caption = "Stop";
  }
}

}  // namespace vorn
