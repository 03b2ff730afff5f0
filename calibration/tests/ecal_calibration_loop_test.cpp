// The one-click module calibration on the simulated analyser: the simulated module on
// the link's second slot is loaded as the kit, one step button runs the whole standard
// sequence while the analyser measures whatever standards the module has switched in,
// Apply Cal computes the terms, and a device measured afterwards is corrected to the
// simulator's truth through the sweep engine's correction.

#include <gtest/gtest.h>

#include <memory>

#include "calibration/ecal_steps.h"
#include "calibration/tests/cal_rig.h"
#include "calibration/tests/cal_test_support.h"
#include "calkit/ecal_box_controller.h"
#include "sim/ecal_sim.h"

namespace vorn::test {
namespace {

using cal_test::CalRig;
using Ctl = CalibrationController;

// What the corrected device may differ from its truth by. The receiver words are whole
// counts, and the correction magnifies their rounding by the error boxes' losses: about
// 6e-5 at the analyser's drive. The analyser's leakage adds up to 3e-5 below 6 GHz,
// where the isolation is the linear model in the two reflections, which the leakage
// seen through the error boxes follows only to first order.
constexpr double kBound = 1e-4;
// With the leakage off and the drive a hundred times up, only the rounding is left, a
// hundred times smaller.
constexpr double kHundredfoldBound = 1e-6;

sim::ErrorModelFn WithoutLeakage() {
  return [em = sim::TypicalErrorModel()](double f) {
    sim::ErrorModel m = em(f);
    m.isolationFwd = m.isolationRev = 0.0;
    return m;
  };
}

// A calibration rig with the simulated module attached and loaded in one orientation,
// the analyser seeing the module's switched standards through its error model.
struct ModuleRig {
  ModuleRig(int orientation, sim::ErrorModelFn errorModel, double driveScale) {
    rig.ir.driver.Attach(module);
    rig.others.onConnectEcalWarning = [this] { ecal.ConnectEcalWarning(); };
    rig.others.onCalWithEcal = [this](const std::string& m, const std::string& c) { ecal.Cal_with_Ecal(m, c); };
    rig.ir.StartUp();
    rig.cal->Form_Load();
    // 51 points from 300 kHz in 85 MHz steps: every second point of the module's data.
    rig.ApplyPlan("0.3", "4250.3", 0);
    rig.sweep.renderer.errorModel = std::move(errorModel);
    rig.sweep.renderer.drive *= driveScale;
    rig.sweep.renderer.connection = module.AsConnection(orientation);
  }
  ~ModuleRig() { rig.ir.driver.Detach(module); }

  VnaState& State() { return rig.ir.state; }

  // The device's raw S-parameters through the analyser: the unknown thru's acquisition
  // into a scratch copy of the terms, which are put back afterwards.
  std::vector<SPoint> MeasureTwoPort() {
    return cal_test::RawTwoPortReadings(*rig.cal, State());
  }

  sim::EcalSim module;  // outlives the rig's driver
  CalRig rig{BuildVariant::Program, /*realTerms=*/true};
  EcalLink link{rig.ir.state, *rig.ir.link, rig.ir.svc};
  CalKitFormController kitForm{rig.ir.state, rig.ir.svc};
  EcalBoxController box{rig.ir.state, rig.ir.svc, link, kitForm};
  DialogEcalCalibration ecal{*rig.cal, rig.ir.svc, link};
};

struct Sequence {
  const char* name;
  DialogControl Ctl::*type;
  int mode;  // the orientation loaded, which is also how the module is connected
  const char* hint;
  // The buttons after the click: load, short, open, isolation, thru.
  std::array<const char*, 5> captions;
};

const Sequence kSequences[] = {
    {"unknown thru, A on port 1", &Ctl::Option9, 1,
     "Connect E-Cal port A to VNA's port 1 and (if needed) B to port 2 as required.",
     {"Load *", "Short/Open *", "Open", "Isolation", "Through *"}},
    {"insertable, B with adaptor on port 2", &Ctl::Option5, 2,
     "Connect E-Cal port A to VNA's port 1 and (if needed) B (with adaptor) to port 2 as required.",
     {"Load *", "Short *", "Open *", "Isolation *", "Through *"}},
    {"insertable, B with adaptor on port 1", &Ctl::Option5, 3,
     "Connect E-Cal port B (with adaptor) to VNA's port 1 and (if needed) A to port 2 as required.",
     {"Load *", "Short *", "Open *", "Isolation *", "Through *"}},
    {"S11, port A", &Ctl::Option3, 1,
     "Connect E-Cal port A to VNA's port 1 and (if needed) B to port 2 as required.",
     {"Load *", "Short *", "Open *", "Isolation", "Through"}},
    {"S11, port B with adaptor", &Ctl::Option3, 3,
     "Connect E-Cal port B (with adaptor) to VNA's port 1 and (if needed) A to port 2 as required.",
     {"Load *", "Short *", "Open *", "Isolation", "Through"}},
};

// One click, Apply Cal, then the device: its worst error over the plan.
double CorrectedError(const Sequence& q, sim::ErrorModelFn errorModel, double driveScale) {
  {
    ModuleRig m(q.mode, std::move(errorModel), driveScale);
    VnaState& s = m.State();
    EXPECT_EQ(m.box.Load_Ecal(q.mode), "OK");
    EXPECT_TRUE(s.ecal.UseEcal);
    Ctl& cal = *m.rig.cal;
    cal.Select(cal.*q.type);
    m.rig.ClearMessages();
    cal.M_Cal_Click();  // the one click
    EXPECT_EQ(m.rig.Messages(), std::vector<std::string>{q.hint});
    const std::array<const char*, 5> captions = {cal.M_Cal.Caption.c_str(), cal.S_Cal.Caption.c_str(),
                                                 cal.O_Cal.Caption.c_str(), cal.Iso_Cal.Caption.c_str(),
                                                 cal.Thru_Cal.Caption.c_str()};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(captions[i], q.captions[i]) << i;
    EXPECT_FALSE(m.link.EcalPortOpen);
    m.rig.ClearMessages();
    cal.App_Cal_Click();
    EXPECT_TRUE(s.cal.CalOn);
    EXPECT_EQ(m.rig.Messages(), std::vector<std::string>{});

    // A device across the calibrated ports (a one-port on port 1 for S11): the module is
    // taken off.
    const bool twoPort = q.type != &Ctl::Option3;
    m.rig.sweep.renderer.connection = sim::ConnectDevice(twoPort ? sim::TwoPortFn(Device) : [](double f) {
      sim::SMatrix d;
      d.s11 = Device(f).s11;
      return d;
    });
    double worst = 0.0, rawWorst = 0.0;
    if (twoPort) {
      EXPECT_TRUE(s.cal.CalUT);
      const std::vector<SPoint> raw = m.MeasureTwoPort();
      for (int k = 0; k < s.plan.NumPoints; ++k) {
        SPoint p = raw[k];
        UpdateIsolation2Port(s.err, {s.cal.EnhancedIso, s.cal.EnhIsoMeasured}, p.s11.re, p.s11.im, p.s22.re,
                             p.s22.im, k + 1);
        const SPoint c = CorrectUnknownThru(p, At(s.err.ErrIfRe, s.err.ErrIfIm, k),
                                            At(s.err.ErrIrRe, s.err.ErrIrIm, k), BoxTermsAt(s.err, k));
        const sim::SMatrix t = Device(s.plan.FreqOfPoint(k + 1));
        const std::pair<CPair, sim::Cplx> parts[] = {{c.s11, t.s11}, {c.s21, t.s21}, {c.s12, t.s12}, {c.s22, t.s22}};
        for (const auto& [got, truth] : parts) worst = std::max(worst, std::abs(Cx(got) - truth));
        rawWorst = std::max(rawWorst, std::abs(Cx(raw[k].s11) - t.s11));
      }
    } else {
      EXPECT_TRUE(s.cal.CalS11);
      cal.Match_Cal();  // the device's raw reflection lands in the load array
      for (int k = 0; k < s.plan.NumPoints; ++k) {
        const CPair raw = At(s.calStd.CalLoadP1.Re, s.calStd.CalLoadP1.Im, k);
        const TwelveTerms t = TwelveTermsAt(s.err, k);
        const sim::Cplx truth = Device(s.plan.FreqOfPoint(k + 1)).s11;
        worst = std::max(worst, std::abs(Cx(CorrectOnePort(raw, t.Df, t.Rf, t.Sf)) - truth));
        rawWorst = std::max(rawWorst, std::abs(Cx(raw) - truth));
      }
    }
    EXPECT_GT(rawWorst, 0.02);  // the error boxes are really there
    return worst;
  }
}

TEST(ModuleCalibrationLoop, OneClickThenApplyCalMeasuresTheTruth) {
  for (const Sequence& q : kSequences) {
    SCOPED_TRACE(q.name);
    EXPECT_LT(CorrectedError(q, sim::TypicalErrorModel(), 1.0), kBound);
    EXPECT_LT(CorrectedError(q, WithoutLeakage(), 100.0), kHundredfoldBound);
  }
}

}  // namespace
}  // namespace vorn::test

namespace vorn::test {
namespace {

TEST(ModuleCalibrationLoop, AbortCalDuringStepThreeEndsTheSequence) {
  ModuleRig m(1, sim::TypicalErrorModel(), 1.0);
  VnaState& s = m.State();
  ASSERT_EQ(m.box.Load_Ecal(1), "OK");
  Ctl& cal = *m.rig.cal;
  cal.Select(cal.Option9);
  // The standards the analyser measured while the acquisitions waited for points; the
  // user clicks "Abort Cal" in the middle of the third measurement.
  std::string seen;
  m.rig.onYield = [&](long) {
    const std::string pair{m.module.standardA, m.module.standardB};
    if (seen.size() < 2 || seen.substr(seen.size() - 2) != pair) seen += pair;
    if (pair == "LS" && cal.App_Cal.Caption == "Abort Cal" && !s.calStep.AbortCal) cal.App_Cal_Click();
  };
  cal.S_Cal_Click();
  m.rig.onYield = nullptr;
  EXPECT_EQ(seen, "SOOSLS");  // step 4's load / short and the thru were never measured
  EXPECT_EQ(m.module.standardA, 'S');  // step 4's standards were switched in, then the sequence ended
  EXPECT_EQ(m.module.standardB, 'L');
  EXPECT_FALSE(m.link.EcalPortOpen);
  EXPECT_TRUE(s.calStep.CalShortDone && s.calStep.CalOpenDone);
  EXPECT_FALSE(s.calStep.CalLoadDone);
  EXPECT_FALSE(s.calStep.CalThruStepDone);
  EXPECT_EQ(cal.M_Cal.Caption, "Load");
  EXPECT_EQ(cal.Thru_Cal.Caption, "Through");
  EXPECT_EQ(cal.App_Cal.Caption, "Apply Cal");
  EXPECT_FALSE(s.calStep.AbortCal);

  // Apply Cal now finds the calibration incomplete; a second click completes it.
  m.rig.ClearMessages();
  cal.App_Cal_Click();
  EXPECT_EQ(m.rig.Messages(), std::vector<std::string>{"Calibration Not Complete"});
  EXPECT_FALSE(s.cal.CalOn);
  cal.S_Cal_Click();
  EXPECT_TRUE(s.calStep.CalLoadDone && s.calStep.CalThruStepDone);
  m.rig.ClearMessages();
  cal.App_Cal_Click();
  EXPECT_TRUE(s.cal.CalOn);
  EXPECT_EQ(m.rig.Messages(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vorn::test
