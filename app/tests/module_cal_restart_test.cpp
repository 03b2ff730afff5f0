// The program on a simulated analyser with the simulated calibration module: one click
// of the calibration dialog calibrates, START measures a device to its truth; then the
// settings the calibration file holds are changed, File > Exit writes "DefCal.cal", and
// a new program started on the same folders comes back with the same state and
// measures the same corrected data.

#include <QApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "calfile/cal_file_layout.h"
#include "calfile/cal_file_writer.h"
#include "calkit/ecal_box_controller.h"
#include "sim/ecal_sim.h"
#include "simulated_program.h"

namespace vorn::test {
namespace {

using C = std::complex<double>;

// A mismatched, lossy, non-reciprocal two-port.
sim::SMatrix Device(double f) {
  const double w = 2 * sim::kPi * f;
  sim::SMatrix m;
  m.s11 = std::polar(0.2, -w * 40e-12);
  m.s21 = std::polar(0.6, -w * 300e-12);
  m.s12 = std::polar(0.3, -w * 300e-12);
  m.s22 = std::polar(0.1 + 0.05 * std::sin(f / 1e9), -w * 25e-12);
  return m;
}

struct ModuleProgram : SimulatedProgram {
  ModuleProgram() : SimulatedProgram("vorn_module_program_") {}
  sim::EcalSim module;

  void SetUp() override {
    SimulatedProgram::SetUp();
    sweep.renderer.connection = module.AsConnection(1);
    driver.Attach(module);
  }
  void TearDown() override {
    driver.Detach(module);
    SimulatedProgram::TearDown();
  }

  fs::path DefCal() const { return folders.DataFolder() / "DefCal.cal"; }

  // The module loaded as the kit (as the kit dialog's module set-up does), the plan
  // typed into the calibration dialog, the unknown-thru type and one click.
  void CalibrateWithTheModule(Program& p) {
    VnaState& s = p.State();
    CalibrationController& cal = Cal(p).Controller();
    cal.Show();
    cal.Text1.Caption = "0.3";
    cal.Text2.Caption = "4250.3";
    cal.SelectPoints(0);  // 51 points
    cal.Command1_Click();
    ASSERT_EQ(s.plan.NumPoints, 51);
    EcalLink link(s, p.Link(), p.Svc());
    CalKitFormController kitForm(s, p.Svc());
    EcalBoxController box(s, p.Svc(), link, kitForm);
    ASSERT_EQ(box.Load_Ecal(1), "OK");
    kitForm.Remote_CalKitApply();  // "Remember to click Apply in Cal kit parameters form."
    cal.Select(cal.Option9);
    prompter.shown.clear();
    cal.S_Cal_Click();
    EXPECT_EQ(prompter.MessageTexts(),
              std::vector<std::string>{"Connect E-Cal port A to VNA's port 1 and (if needed) B to port 2 as required."});
    EXPECT_EQ(cal.S_Cal.Caption, "Short/Open *");
    EXPECT_EQ(cal.M_Cal.Caption, "Load *");
    EXPECT_EQ(cal.Thru_Cal.Caption, "Through *");
    Apply(cal);
    EXPECT_TRUE(s.cal.CalOn && s.cal.CalUT);
    cal.Cls_Cal_Click();
  }
};

TEST_F(ModuleProgram, OneClickCalibrationThenStartMeasuresTheDevice) {
  auto p = StartProgram();
  CalibrateWithTheModule(*p);
  Measure(*p, Device);
  // The receivers' rounding through the error boxes and the linear isolation model
  // against the simulator's leakage (see the calibration tests): below 1e-4.
  EXPECT_LT(WorstError(p->State(), Device), 1e-4);
  fs::create_directories("test_output");
  p->Window().grab().save("test_output/module_calibrated_device.png");
}

TEST_F(ModuleProgram, ExitWritesDefCalAndTheNextStartRestoresIt) {
  auto first = StartProgram();
  CalibrateWithTheModule(*first);
  VnaState& s = first->State();
  // Settings the file carries: markers, scales, enhancement.
  s.markers.MarkersOn = true;
  s.markers.MarkerTable[0][0].Point = 17;
  s.markers.MarkerTable[0][1].Point = 40;
  s.markers.MarkerSetup[0].Shown = s.markers.MarkerSetup[1].Shown = true;
  s.markers.MarkerSetup[1].Active = true;
  s.display.DisplayChannels[1].ScalePerDiv = 2.5;
  s.display.DisplayChannels[1].RefValue = -20.0;
  s.display.DisplayChannels[1].RefPosition = 3;
  s.display.DisplayChannels[2].GraphType = "Phase";
  s.smoothing.SmoothOn = true;
  s.smoothing.SmoothOff = false;
  s.smoothing.SmoothingPercent = 4;
  s.enh.RefPlaneLength = 12.5f;
  Measure(*first, Device);
  const double firstError = WorstError(s, Device);
  const auto firstData = std::make_unique<PointData>(s.data);

  const auto before = std::make_unique<VnaState>(s);  // what this run leaves

  // File > Exit, answered Yes.
  int ends = 0;
  first->endProgram = [&ends] { ++ends; };
  prompter.shown.clear();
  prompter.answers = {MsgResult::Yes};
  first->Window().MenuItem("Exit")->trigger();
  EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{kExitQuestion});
  EXPECT_EQ(ends, 1);
  ASSERT_TRUE(fs::exists(DefCal()));
  first.reset();

  // The next run, with the module still connected: the file's module calibration loads
  // the module's data again.
  module.log.clear();
  prompter.shown.clear();
  auto second = StartProgram();
  VnaState& t = second->State();
  EXPECT_EQ(prompter.MessageTexts(), std::vector<std::string>{});
  EXPECT_FALSE(module.log.empty());
  EXPECT_TRUE(t.ecal.UseEcal && t.ecal.EcalLoaded);
  EXPECT_EQ(t.ecal.EcalMode, 1);
  EXPECT_TRUE(t.cal.CalOn && t.cal.CalUT);
  EXPECT_EQ(t.cal.EnhancedIso, before->cal.EnhancedIso);
  EXPECT_EQ(t.plan.NumPoints, 51);
  EXPECT_EQ(t.plan.StartFreq, before->plan.StartFreq);
  EXPECT_EQ(t.plan.StopFreq, before->plan.StopFreq);
  EXPECT_EQ(t.plan.StepFreq, before->plan.StepFreq);
  EXPECT_EQ(t.plan.BandwidthIndex, before->plan.BandwidthIndex);
  EXPECT_TRUE(t.markers.MarkersOn);
  for (int m = 0; m < 2; ++m) {
    EXPECT_TRUE(t.markers.MarkerSetup[m].Shown) << m;
    EXPECT_EQ(t.markers.MarkerSetup[m].Point, before->markers.MarkerTable[0][m].Point) << m;
  }
  EXPECT_EQ(t.markers.MarkerSetup[1].Point, 40);
  EXPECT_TRUE(t.markers.MarkerSetup[1].Active);
  EXPECT_EQ(t.display.DisplayChannels[1].ScalePerDiv, 2.5);
  EXPECT_EQ(t.display.DisplayChannels[1].RefValue, -20.0);
  EXPECT_EQ(t.display.DisplayChannels[1].RefPosition, 3);
  EXPECT_EQ(t.display.DisplayChannels[2].GraphType, "Phase");
  EXPECT_EQ(t.enh.RefPlaneLength, 12.5f);
  EXPECT_FALSE(t.smoothing.SmoothOn);  // a loaded file always starts unsmoothed
  for (int p = 0; p < 2; ++p) {
    const CalKitDef &k = t.kit.Port[p], &was = before->kit.Port[p];
    EXPECT_EQ(k.Name, was.Name);
    EXPECT_EQ(k.ShortOffset, was.ShortOffset);
    EXPECT_EQ(k.ShortDelay, was.ShortDelay);
    EXPECT_EQ(k.LoadData.Re, was.LoadData.Re);
    EXPECT_EQ(k.OpenData.Im, was.OpenData.Im);
  }
  // Every term of the calibration to its 15 written digits.
  const CalFileLoops& L = Loops();
  int compared = 0;
  for (const PointLoop* loop : {&L.ErrorTerms1, &L.ErrorTerms2, &L.ErrorBoxes, &L.ErrorBoxK, &L.StoredTerms,
                                &L.StoredBoxes, &L.StoredBoxK})
    for (const PointLine& line : *loop)
      for (PointArrayOf a : line)
        for (int k = 0; k < 51; ++k, ++compared) {
          const double x = a(*before)[k];
          ASSERT_NEAR(a(t)[k], x, 1e-14 * std::max(1.0, std::abs(x))) << k;
        }
  EXPECT_GT(compared, 51 * 60);

  // The same device measures the same.
  Measure(*second, Device);
  EXPECT_LT(WorstError(t, Device), 1e-4);
  double diff = 0.0;
  for (int k = 0; k < t.plan.NumPoints; ++k)
    diff = std::max({diff, std::abs(C(t.data.CorrS11Re[k], t.data.CorrS11Im[k]) - C(firstData->CorrS11Re[k], firstData->CorrS11Im[k])),
                     std::abs(C(t.data.CorrS21Re[k], t.data.CorrS21Im[k]) - C(firstData->CorrS21Re[k], firstData->CorrS21Im[k])),
                     std::abs(C(t.data.CorrS12Re[k], t.data.CorrS12Im[k]) - C(firstData->CorrS12Re[k], firstData->CorrS12Im[k])),
                     std::abs(C(t.data.CorrS22Re[k], t.data.CorrS22Im[k]) - C(firstData->CorrS22Re[k], firstData->CorrS22Im[k]))});
  EXPECT_LT(diff, 1e-12);
  EXPECT_NEAR(WorstError(t, Device), firstError, 1e-12);
}

}  // namespace
}  // namespace vorn::test
