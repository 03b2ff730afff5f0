#pragma once
// The calibration dialog on a simulated analyser: the real link, settings commands,
// plan upload and point readers, the analyser's sweeps rendered from what the test
// connects (ideal error model, so a raw reading is the connected S-parameter), a
// recording error-term computation (or the real ones) and recording window hooks.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calibration/calibration_controller.h"
#include "calibration/kit_term_computer.h"
#include "instrument/low_freq_demod.h"
#include "instrument/point_stream.h"
#include "instrument/tests/instrument_rig.h"
#include "sim/analyser_sweep.h"
#include "sweep/correction.h"
#include "sweep/graph_port.h"
#include "sweep/point_readers.h"

namespace vorn::cal_test {

struct RecordingTerms final : CalTermComputer {
  std::vector<std::string> calls;
  bool available = true;
  bool Rec(const char* name) {
    calls.emplace_back(name);
    return available;
  }
  bool Compute_OnePortTerms() override { return Rec("OnePort"); }
  bool Compute_ResponseTerms() override { return Rec("Response"); }
  bool Compute_S11S21Terms() override { return Rec("S11S21"); }
  bool Compute_TwoKitTerms() override { return Rec("TwoKit"); }
  bool Compute_ThruStdTerms() override { return Rec("ThruStd"); }
  bool Compute_UnknownThruTerms() override { return Rec("UnknownThru"); }
  bool Compute_TRLTerms() override { return Rec("TRL"); }
};

struct RecordingOtherSteps final : CalOtherSteps {
  std::vector<std::string> calls;
  CalibrationController* cal = nullptr;
  bool measureBothInDialogs = true;
  // The real step dialogs, when a test runs them; the showings are recorded all the same.
  CalOtherSteps* dialogs = nullptr;
  void TRL_IsolationCal() override { calls.push_back("TRL_IsolationCal"); }
  void ShowThruCalForm() override {
    calls.push_back("ThruCalForm");
    if (dialogs) dialogs->ShowThruCalForm();
  }
  // The dialog as the user leaves it: both positions measured or neither.
  void LeaveDialog(StepDialogButtons& d, const char* first, const char* second) {
    d.Command1.Caption = first;
    d.Command2.Caption = second;
    d.Measured1 = d.Measured2 = measureBothInDialogs;
    if (measureBothInDialogs) {
      d.Command1.Caption += " *";
      d.Command2.Caption += " *";
    }
  }
  void ShowMatchCal() override {
    calls.push_back("MatchCal");
    if (dialogs) return dialogs->ShowMatchCal();
    LeaveDialog(cal->MatchCal, "Port 1 Load, Port 2 Short", "Port 1 Short, Port 2 Load");
  }
  void ShowShortCal() override {
    calls.push_back("ShortCal");
    if (dialogs) return dialogs->ShowShortCal();
    LeaveDialog(cal->ShortCal, "Port 1 Short, Port 2 Open", "Port 1 Open, Port 2 Short");
  }
  void ShowOpenCal() override {
    calls.push_back("OpenCal");
    if (dialogs) dialogs->ShowOpenCal();
  }
  void ConnectEcalWarning() override {
    calls.push_back("ConnectEcalWarning");
    if (onConnectEcalWarning) onConnectEcalWarning();
  }
  void Cal_with_Ecal(const std::string& mode, const std::string& conn) override {
    calls.push_back("Cal_with_Ecal:" + mode + ":" + conn);
    if (onCalWithEcal) onCalWithEcal(mode, conn);
  }
  // The module's calibration, when a test runs the real one.
  std::function<void()> onConnectEcalWarning;
  std::function<void(const std::string&, const std::string&)> onCalWithEcal;
};

struct CalRig {
  // realTerms: Apply Cal runs the real error-term computations.
  explicit CalRig(BuildVariant variant = BuildVariant::Program, bool realTerms = false) : ir(21, variant) {
    sim::AttachSweep(ir.sim, sweep);
    sweep.plan = [this] { return sim::ViewOfPlan(ir.state.plan); };
    ir.state.factory.MiscCorrOff = true;
    // The calibration log goes to a folder of the test's own.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("vorn_cal_rig_" + std::to_string(::getpid()));
    ir.state.folders.DataFolder = data.string();
    ir.state.folders.DataPath = data.string() + "/";
    InitLowFreqFilter(ir.state.rd.LowFreqFIR);
    ir.ts.pump.onYield = [this](long count) {
      ir.ts.clock.Advance(1);
      if (onYield) onYield(count);
    };
    CalWindowHooks h;
    h.SetCalButtonColour = [this](SchemeColour c) { calButton.push_back(c); };
    h.Hide = [this] { ++hides; };
    h.UpdateDisplayButtons = [this] { ++displayButtons; };
    h.Repaint = [this] { ++repaints; };
    readers = std::make_unique<PointReaders>(ir.state, stream, ir.svc);
    inst = std::make_unique<LinkCalInstrument>(*ir.link, *ir.settings, *ir.uploader, *readers);
    if (realTerms) kitTerms = std::make_unique<KitTermComputer>(ir.state, ir.ts.prompter);
    CalTermComputer& computer = kitTerms ? static_cast<CalTermComputer&>(*kitTerms) : terms;
    cal = std::make_unique<CalibrationController>(ir.state, ir.svc, *inst, computer, h, &others, &graph);
    others.cal = cal.get();
  }

  ~CalRig() {
    std::error_code ec;
    std::filesystem::remove_all(ir.state.folders.DataFolder, ec);
  }

  // Connects a two-port whose four S-parameters are the given constants.
  void ConnectTagged(sim::Cplx s11, sim::Cplx s21, sim::Cplx s12, sim::Cplx s22) {
    sim::SMatrix m;
    m.s11 = s11;
    m.s21 = s21;
    m.s12 = s12;
    m.s22 = s22;
    sweep.renderer.connection = sim::ConnectDevice([m](double) { return m; });
  }

  // Types the plan into the sweep frame (MHz, start / stop) and applies it.
  void ApplyPlan(const std::string& start, const std::string& stop, int pointsIndex) {
    cal->Text1.Caption = start;
    cal->Text2.Caption = stop;
    cal->SelectPoints(pointsIndex);
    cal->Command1_Click();
  }

  std::vector<std::string> Messages() const { return ir.ts.prompter.MessageTexts(); }
  void ClearMessages() { ir.ts.prompter.shown.clear(); }

  InstrumentRig ir;
  sim::AnalyserSweep sweep;
  UsbLinkStream stream{*ir.link};
  std::unique_ptr<PointReaders> readers;
  std::unique_ptr<LinkCalInstrument> inst;
  RecordingTerms terms;
  std::unique_ptr<KitTermComputer> kitTerms;
  RecordingOtherSteps others;
  RecordingGraphPort graph;
  std::unique_ptr<CalibrationController> cal;
  std::vector<SchemeColour> calButton;
  int hides = 0, displayButtons = 0, repaints = 0;
  std::function<void(long)> onYield;
};

// A dialog loaded on a started analyser with a 51-point plan from 10 MHz to 1 GHz
// applied; prompts and commands so far cleared.
inline std::unique_ptr<CalRig> RigWithPlan(BuildVariant variant = BuildVariant::Program) {
  auto rig = std::make_unique<CalRig>(variant);
  rig->ir.StartUp();
  rig->cal->Form_Load();
  rig->ApplyPlan("10", "1000", 0);
  rig->ClearMessages();
  rig->ir.TakeCommands();
  return rig;
}

// A two-port's raw readings through the analyser: a thru acquisition (by default the
// unknown thru's, both directions in one sweep) into a scratch copy of the thru readings
// and step state, which are put back afterwards.
inline std::vector<SPoint> RawTwoPortReadings(CalibrationController& cal, VnaState& s,
                                              void (CalibrationController::*thru)() = &CalibrationController::ThruCal5) {
  const auto keep = std::make_unique<CalStandards>(s.calStd);
  const CalStepState steps = s.calStep;
  (cal.*thru)();
  const CalStandards& c = s.calStd;
  std::vector<SPoint> raw;
  for (int k = 0; k < s.plan.NumPoints; ++k)
    raw.push_back({At(c.CalThruS11.Re, c.CalThruS11.Im, k), At(c.CalThruS12.Re, c.CalThruS12.Im, k),
                   At(c.CalThruS21.Re, c.CalThruS21.Im, k), At(c.CalThruS22.Re, c.CalThruS22.Im, k)});
  s.calStd = *keep;
  s.calStep = steps;
  return raw;
}

}  // namespace vorn::cal_test
