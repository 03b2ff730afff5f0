/*
 * Runs the hardware self-test and the two diagnostic file saves behind one dialog whose window is
 * reduced to captions, messages and hooks. Start Tests resets the four verdict boxes, RunTests
 * fills them in order over the USB link, and AppendLog then copies the same captions to the log,
 * so the boxes themselves carry the results from one step to the next. An analyser that falls
 * silent leaves RunTests by an exception, which Command1_Click catches. The tests change the
 * plan's Port1Level while they run, and that value is shared with the rest of the program state.
 */
#include "instrument/self_test_controller.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "base/date_time_text.h"
#include "base/format_mask.h"
#include "base/print_line.h"
#include "base/text_file.h"
#include "instrument/factory_terms.h"
#include "instrument/usb_link.h"
#include "base/date_time_text.h"

namespace vorn {

namespace {

constexpr const char* kDiagnosticsTitle = "Diagnostics";
constexpr const char* kSaveCalTermsTitle = "Save Cal terms";
constexpr const char* kUnexpectedError = "Unexpected error. Aborting.";
constexpr const char* kPlanAgainText =
    "You will need to generate the sweep plan again for changes to take effect";

FileDialogSpec DiagnosticFileDialog(const VnaState& state) {
  FileDialogSpec spec;
  spec.filter = kDiagnosticFileFilter;
  spec.filterIndex = 2;
  spec.initialDir = state.folders.DiagnosticFolder;
  spec.overwritePrompt = true;
  return spec;
}

// Whether a file can be made at that name: the Receiver data file is checked before the
// sweep, so one that cannot be created ends the command before anything is sent; the
// file itself is written whole at the end.
bool CanCreateFile(const std::string& file) { return CheckFileCreatable(file).ok; }

// Raised inside Start Tests when the analyser stops answering.
struct AnalyserSilent {};

}  // namespace

// The dialog is refused unless MeasIdle is set and Measuring is clear, and after that unless a
// sweep has been set. Only the first reason that applies is shown.
bool MayOpenDiagnostics(const VnaState& state, Prompter& prompter) {
  if (!state.run.MeasIdle || state.run.Measuring) {
    prompter.Message("Stop Measurement First", "Diagnostic Tests", MsgButtons::OK,
                     MsgIcon::Exclamation);
    return false;
  }
  if (!state.run.SweepSet) {
    prompter.Message("Set Sweep First", "Diagnostic Tests", MsgButtons::OK, MsgIcon::Exclamation);
    return false;
  }
  return true;
}

// The hooks hold references and raw pointers into state and keep the prompter by reference, so
// both must outlive the controller that receives them.
DiagnosticsHooks MakeDiagnosticsHooks(VnaState& state, PlanUploader& uploader, PointStream& stream,
                                      Prompter& prompter) {
  DiagnosticsHooks h;
  h.selfTest = MakeSelfTestHooks(state, uploader, stream);
  h.lowFreqPoint = [&state](int j) {
    // The caller counts points from 0 and the plan from 1, so j = 0 reads LowFreqPoint[1]. A point
    // beyond the end of the array counts as 0.
    const std::size_t i = static_cast<std::size_t>(j) + 1;
    return i < state.planUpload.LowFreqPoint.size() ? state.planUpload.LowFreqPoint[i] : 0;
  };
  // The plan's start, step and point count are read when the hook is called, so a plan changed
  // after the hooks were made is still used correctly.
  h.computeFactoryTerms = [&state, &prompter] {
    InterpolateFactoryTerms(state, prompter, state.plan.StartFreq, state.plan.StepFreq,
                            state.plan.NumPoints);
  };
  h.miscCorrOff = &state.factory.MiscCorrOff;
  h.returnToStart = &state.planUpload.ReturnToStart;
  return h;
}

DiagnosticsTestsController::DiagnosticsTestsController(VnaState& state, UsbLink& link,
                                                       const Services& services,
                                                       DiagnosticsHooks hooks)
    : state_(state), link_(link), svc_(services), hooks_(std::move(hooks)) {
  Form.Visible = false;
}

// Form_Load, which stops the temperature timer, runs on the first call only; a later Show leaves
// the timer as it finds it.
void DiagnosticsTestsController::Show() {
  if (!loaded_) {
    loaded_ = true;
    Form_Load();
  }
  Form.Visible = true;
}

void DiagnosticsTestsController::Form_Load() { TemperatureTimer(false); }

void DiagnosticsTestsController::TemperatureTimer(bool on) {
  if (svc_.timers.Timer1) svc_.timers.Timer1->SetEnabled(on);
}

void DiagnosticsTestsController::Command2_Click() {
  // Outside the remote library, closing starts the temperature timer that Form_Load and the tests
  // stop.
  if (!state_.IsLibrary()) TemperatureTimer(true);
  Form.Visible = false;
}

void DiagnosticsTestsController::Option1_Click() {
  Option1.Value = true;
  Option2.Value = false;
  if (hooks_.miscCorrOff) *hooks_.miscCorrOff = false;
}

void DiagnosticsTestsController::Option2_Click() {
  Option1.Value = false;
  Option2.Value = true;
  if (hooks_.miscCorrOff) *hooks_.miscCorrOff = true;
}

void DiagnosticsTestsController::Option3_Click() {
  Option3.Value = true;
  Option4.Value = false;
  // The value changes at once, but a plan already generated keeps its old setting, hence the
  // message.
  if (hooks_.returnToStart) *hooks_.returnToStart = 1;
  svc_.prompter->Message(kPlanAgainText);
}

void DiagnosticsTestsController::Option4_Click() {
  Option3.Value = false;
  Option4.Value = true;
  if (hooks_.returnToStart) *hooks_.returnToStart = 0;
  svc_.prompter->Message(kPlanAgainText);
}

void DiagnosticsTestsController::Command1_Click() {
  for (DialogControl* box : {&Text1, &Text3, &Text4, &Text5}) box->Caption = kNotTestedText;

  // Demo mode fills each box with "OK" after 500 ms, about 2 s in all, and returns before RunTests
  // and the log.
  if (!state_.IsLibrary() && state_.run.InDemoMode) {
    for (DialogControl* box : {&Text1, &Text3, &Text4, &Text5}) {
      link_.WaitMs(500);
      box->Caption = "OK";
    }
    return;
  }

  // Kept here as well as in RunTests because the exception skips the level restore there; without
  // it an abort during the level steps would leave the plan at a test level such as -11 dBm.
  const double userLevel = state_.plan.Port1Level;
  try {
    RunTests();
    // Reached only when RunTests returns normally. A failed verdict still counts as finished; a
    // silent analyser does not.
    if (hooks_.testsFinished) hooks_.testsFinished();
  } catch (const AnalyserSilent&) {
    state_.plan.Port1Level = userLevel;
  }
  // Runs after an aborted test too, so the log then records the "No Response" captions.
  if (!state_.IsLibrary()) AppendLog();
}

void DiagnosticsTestsController::RunTests() {
  SelfTestInstrument inst(state_, link_, hooks_.selfTest);
  Prompter& ui = *svc_.prompter;

  // Marks the box of the test in progress and those after it, then leaves the tests.
  const auto silent = [&](std::initializer_list<DialogControl*> boxes, const char* title) {
    ui.Message(kNoResponseText, title, MsgButtons::OK, MsgIcon::Critical);
    for (DialogControl* box : boxes) box->Caption = kNoResponseText;
    throw AnalyserSilent{};
  };
  const auto beep = [&] {
    if (svc_.beeper) svc_.beeper->Beep();
  };

  // Synthesiser range: the first failing point ends it.
  int lockClass = 0;
  double failFreq = 0.0;
  for (double f : SynthTestFrequencies(state_.Variant)) {
    const std::optional<int> c = inst.SynthTestPoint(f);
    // The call does not return when there is no answer: it marks the boxes and throws, so c holds
    // a value from here on.
    if (!c) silent({&Text1, &Text3, &Text4, &Text5}, "Synth Test");
    if (*c != 0) {
      lockClass = *c;
      failFreq = f;
      break;
    }
  }
  // With no failing point the class is still 0 and the verdict is "OK"; the frequency then plays
  // no part. A failure here does not stop the tests that follow.
  Text1.Caption = SynthRangeVerdict(lockClass, failFreq);

  beep();
  ui.Message("Connect Port1 to Port2 with Low Loss Cable", kDiagnosticsTitle, MsgButtons::OK,
             MsgIcon::Information);

  // Test-signal level steps of 3 dB at 50 MHz.
  const double userLevel = state_.plan.Port1Level;
  state_.plan.Port1Level = kFirstLevelDbm;
  TemperatureTimer(false);
  if (!inst.Alive()) silent({&Text3, &Text4, &Text5}, kDiagnosticsTitle);
  inst.SetTestSignal(kSelfTestLevelFreqHz, static_cast<float>(kFirstLevelDbm));
  // The reading at -20 dBm is only the base for the first step and gets no verdict of its own.
  double previous = inst.Port2ReadingDb();
  Text3.Caption = " OK";
  ProgressBar1.SetValue(5);
  for (int level : kLevelSteps) {
    state_.plan.Port1Level = level;
    inst.SetTestSignal(kSelfTestLevelFreqHz, static_cast<float>(level));
    TemperatureTimer(false);
    if (!inst.Alive()) silent({&Text3, &Text4, &Text5}, kDiagnosticsTitle);
    const double reading = inst.Port2ReadingDb();
    // Each step is judged against the reading before it, even one that failed, and a later failure
    // replaces the text of an earlier one. Readings of -20, -17, -17 and -11 dB give rises of 3, 0
    // and 6 dB: the -14 and -11 dBm steps both fail, and the box ends up naming -11 dBm.
    if (!LevelStepPasses(reading, previous)) Text3.Caption = LevelStepFailureText(level);
    previous = reading;
    // Maps the levels -17 to -2 dBm onto 10 to 85 in steps of 15, between the 5 set before the
    // loop and the 95 set after it.
    ProgressBar1.SetValue((level + 19) * 100 / 20);
    if (svc_.pump) svc_.pump->ProcessEvents();
  }

  // Back to the user's level, then 0 dBm for the receiver levels.
  state_.plan.Port1Level = userLevel;
  inst.SetTestSignal(kSelfTestLevelFreqHz, static_cast<float>(userLevel));
  TemperatureTimer(false);
  if (!inst.Alive()) silent({&Text4, &Text5}, kDiagnosticsTitle);
  ProgressBar1.SetValue(95);
  // Taken from the user's level before the plan is set to 0 dBm. A complete run leaves the plan at
  // this whole-dBm value: -2.5 becomes -2.
  const double roundedLevel = RoundLevelDbm(userLevel);
  state_.plan.Port1Level = 0.0;
  inst.SetTestSignal(kSelfTestLevelFreqHz, 0.0f);
  TemperatureTimer(false);
  Text4.Caption = " OK";
  ProgressBar1.SetValue(100);

  for (const ReceiverLevelRow& row : kReceiverLevelRows) {
    inst.SetTestSignal(row.freqHz, 0.0f);
    // Both receivers are checked in each row. The box keeps the last failure found, so a reference
    // failure replaces a port-2 failure of the same row.
    if (!ReceiverLevelPasses(inst.Port2ReadingDb(), row.port2Expected))
      Text4.Caption = row.port2FailText;
    if (!ReceiverLevelPasses(inst.RefReadingDb(), row.refExpected)) Text4.Caption = row.refFailText;
  }

  state_.plan.Port1Level = roundedLevel;
  inst.SetTestSignal(kSelfTestLevelFreqHz, static_cast<float>(roundedLevel));
  TemperatureTimer(false);
  if (!inst.Alive()) silent({&Text5}, kDiagnosticsTitle);
  beep();
  ui.Message("Remove Connection from Port1 to Port2", kDiagnosticsTitle, MsgButtons::OK,
             MsgIcon::Information);

  // Crosstalk with the ports open, at the user's level.
  Text5.Caption = " OK";
  for (const CrosstalkRow& row : kCrosstalkRows) {
    inst.SetTestSignal(row.freqHz, static_cast<float>(roundedLevel));
    TemperatureTimer(false);
    if (!inst.Alive()) silent({&Text5}, kDiagnosticsTitle);
    if (!CrosstalkPasses(inst.Port2ReadingDb(), row.limitDb)) Text5.Caption = row.failText;
  }
}

std::string DiagnosticsTestsController::LogFilePath() const {
  // The log goes under DiagnosticPath, while the save dialogs start in DiagnosticFolder, the one
  // DiagnosticFolderReady checks.
  return (std::filesystem::path(state_.folders.DiagnosticPath) /
          (FormatMask(state_.id.SerialNumber, "0000") + "-logfile.txt"))
      .string();
}

void DiagnosticsTestsController::AppendLog() {
  const auto [date, time] = hooks_.dateTime ? hooks_.dateTime() : LocalDateTime();
  std::string lines;
  PrintLine first;
  first.Text("Diagnostics Tests Started. ")
      .Text(svc_.status ? svc_.status->Panel(5) : std::string())
      .Text(". ")
      .Text(date)
      .Zone()
      .Text(time);
  lines += first.Line();
  lines += PrintLine().Text("Synth Range: ").Text(Text1.Caption).Line();
  lines += PrintLine().Text("Test Levels: ").Text(Text3.Caption).Line();
  lines += PrintLine().Text("RX Levels: ").Text(Text4.Caption).Line();
  lines += PrintLine().Text("RX xTalk: ").Text(Text5.Caption).Line();

  // A log that still cannot be written is left out (said on stderr): the verdicts stay
  // on the dialog.
  AppendToLogFile(LogFilePath(), lines, true);
}

bool DiagnosticsTestsController::DiagnosticFolderReady() {
  std::error_code ec;
  const std::string& folder = state_.folders.DiagnosticFolder;
  // The existing folder has to be handled first, because create_directories returns false when it
  // creates nothing.
  if (std::filesystem::is_directory(folder, ec)) return true;
  // The remote library reports a missing folder like any other error.
  return !state_.IsLibrary() && std::filesystem::create_directories(folder, ec);
}

void DiagnosticsTestsController::Command3_Click() {
  Prompter& ui = *svc_.prompter;
  if (ui.Message("This will save a copy of the current calibration terms (12-term cal) to your hard "
                 "disk. Continue?",
                 {}, MsgButtons::YesNo) != MsgResult::Yes)
    return;
  if (state_.plan.NumPoints < 1) {
    ui.Message("No calibration!");
    return;
  }
  if (!DiagnosticFolderReady()) {
    ui.Message("Path not found: " + state_.folders.DiagnosticFolder, kSaveCalTermsTitle,
               MsgButtons::OK, MsgIcon::Exclamation);
    Form.Visible = false;
    return;
  }
  const std::optional<std::string> file = ui.SaveFile(DiagnosticFileDialog(state_));
  if (!file) {
    Form.Visible = false;
    return;
  }
  // A finished save leaves the dialog open; a missing folder, a cancelled file choice or a failed
  // write hides it.
  const FileResult written = WriteFileReplacing(*file, JoinPrintedLines(CalTermsLines(state_)));
  if (!written.ok) {
    ui.Message(written.error, kSaveCalTermsTitle, MsgButtons::OK, MsgIcon::Exclamation);
    Form.Visible = false;
  }
}

void DiagnosticsTestsController::Command4_Click() {
  Prompter& ui = *svc_.prompter;
  if (ui.Message("This will perform a sweep and save a copy of the measured output from all 4 "
                 "receivers to your hard disk. Continue?",
                 {}, MsgButtons::YesNo) != MsgResult::Yes)
    return;
  const int points = state_.plan.NumPoints;
  if (points < 1) {
    ui.Message("No calibration!");
    return;
  }
  if (!state_.IsLibrary() && state_.run.InDemoMode) {
    ui.Message("This function is not available in demo mode.");
    return;
  }
  if (!DiagnosticFolderReady()) {
    ui.Message(kUnexpectedError);
    return;
  }
  const std::optional<std::string> file = ui.SaveFile(DiagnosticFileDialog(state_));
  if (!file) return;
  if (!CanCreateFile(*file)) {
    ui.Message(kUnexpectedError);
    return;
  }

  std::vector<std::string> lines = ReceiverDataHeader(state_.Variant);
  // Has to come before the sweep commands, since it works from the plan about to be swept.
  if (state_.IsLibrary() && hooks_.computeFactoryTerms) hooks_.computeFactoryTerms();
  link_.SendUSB("YE");
  link_.WaitMs(500);
  ui.Message("Click to perform sweep and capture results");
  link_.SendUSB("A");
  // A plan with more than kMaxPoints points is read only up to that limit.
  const int n = std::min(points, kMaxPoints);
  for (int j = 0; j < n; ++j) {
    RawPoint16 v{};
    const int lowFreq = hooks_.lowFreqPoint ? hooks_.lowFreqPoint(j) : 0;
    // A point that came short means the analyser has stopped sending: the rest of the
    // sweep would only repeat the read time-outs.
    // The rest of the sweep is stopped and cleared off the link, or the next command
    // would be answered by its bytes.
    if (!hooks_.readPointRaw8 ||
        !hooks_.readPointRaw8(v, state_.plan.BandwidthIndex, lowFreq, j + 1)) {
      link_.StopSweep();
      ui.Message(kUnexpectedError);
      return;
    }
    for (std::string& l : ReceiverDataPointLines(state_.plan.FreqOfPoint(j + 1), v, state_.Variant))
      lines.push_back(std::move(l));
  }
  // The lines are gathered in memory and written only once each point has been read, so a sweep
  // that breaks off writes no partial data.
  if (!WriteFileReplacing(*file, JoinPrintedLines(lines)).ok) {
    ui.Message(kUnexpectedError);
    return;
  }
  if (state_.IsLibrary()) ui.Message("Data saved to disk.");
}

}  // namespace vorn
