// The whole one-port calibration on the simulated analyser: the dialog's step buttons
// measure load, short and open through the link and the point readers, Apply Cal runs
// the real computation, and a device measured afterwards through the same path comes
// out as the simulator's truth, whatever error boxes the analyser put in front of it.

#include <gtest/gtest.h>

#include "calibration/tests/cal_rig.h"
#include "calibration/tests/cal_test_support.h"
#include "sweep/correction.h"

namespace vorn::test {
namespace {

using cal_test::CalRig;

// The simulator's standards as the port-1 kit describes them (lossless offsets).
sim::OneportStandard KitStandard(const CalKitDef& k, sim::OneportStandard::Kind kind) {
  sim::OneportStandard st{kind};
  if (kind == sim::OneportStandard::Kind::Open) {
    st.c0 = k.C0, st.c1 = k.C1, st.c2 = k.C2, st.c3 = k.C3, st.delay = k.OpenDelay;
  } else if (kind == sim::OneportStandard::Kind::Short) {
    st.l0 = k.ShortL, st.delay = k.ShortDelay;
  }
  return st;
}

TEST(OnePortLoop, ACalibratedAnalyserMeasuresTheTruth) {
  using Kind = sim::OneportStandard::Kind;
  struct Row {
    const char* name;
    double openDelay, shortDelay;  // the kit's offsets, s
    std::function<sim::Cplx(double)> dut;
  };
  const Row rows[] = {
      {"resonant load behind a line, ideal offsets", 0.0, 0.0,
       [](double f) { return std::polar(0.3 + 0.2 * std::sin(f / 1.3e9), -2 * sim::kPi * f * 0.17e-9); }},
      {"nearly open, offset kit", 12e-12, 21e-12,
       [](double f) { return std::polar(0.95, -2 * sim::kPi * f * 0.05e-9); }},
      {"near match, offset kit", 12e-12, 21e-12, [](double) { return sim::Cplx(0.02, -0.01); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CalRig rig(BuildVariant::Program, /*realTerms=*/true);
    VnaState& s = rig.ir.state;
    rig.ir.StartUp();
    rig.cal->Form_Load();
    rig.ApplyPlan("10", "1000", 0);
    ASSERT_EQ(s.plan.NumPoints, 51);
    CalKitDef& kit = s.kit.P1();
    kit.OpenDelay = r.openDelay;
    kit.ShortDelay = r.shortDelay;
    kit.OpenLoss = kit.ShortLoss = 0.0;
    rig.sweep.renderer.errorModel = sim::TypicalErrorModel();
    auto connect = [&](const sim::OneportStandard& st) {
      rig.sweep.renderer.connection = sim::ConnectStandards(st, sim::IdealLoad());
    };
    rig.cal->Select(rig.cal->Option3);  // "S11"
    connect(KitStandard(kit, Kind::Load));
    rig.cal->M_Cal_Click();
    connect(KitStandard(kit, Kind::Short));
    rig.cal->S_Cal_Click();
    connect(KitStandard(kit, Kind::Open));
    rig.cal->O_Cal_Click();
    rig.ClearMessages();
    rig.cal->App_Cal_Click();
    EXPECT_EQ(rig.Messages(), std::vector<std::string>{});
    ASSERT_TRUE(s.cal.CalOn);
    EXPECT_TRUE(s.cal.CalS11);

    // The device through the same acquisition path: its raw reflection lands in the load
    // array, and the terms Apply Cal computed must correct it to the truth.
    const std::function<sim::Cplx(double)> dut = r.dut;
    rig.sweep.renderer.connection = sim::ConnectDevice([dut](double f) {
      sim::SMatrix m;
      m.s11 = dut(f);
      return m;
    });
    rig.cal->Match_Cal();
    double worst = 0.0, rawWorst = 0.0;
    for (int k = 0; k < s.plan.NumPoints; ++k) {
      const double f = s.plan.FreqOfPoint(k + 1);
      const Cplx m{s.calStd.CalLoadP1.Re[k], s.calStd.CalLoadP1.Im[k]};
      const TwelveTerms t = TwelveTermsAt(s.err, k);
      worst = std::max(worst, std::abs(Cx(CorrectOnePort(m, t.Df, t.Rf, t.Sf)) - dut(f)));
      rawWorst = std::max(rawWorst, std::abs(Cx(m) - dut(f)));
    }
    EXPECT_GT(rawWorst, 0.02);  // the error boxes are really there
    EXPECT_LT(worst, 1e-4);
  }
}

TEST(KitTermComputer, ARefusalIsShownAndComputesNothing) {
  // Without a sweep plan every type refuses; the reason reaches the user once and the
  // dialog hears "not computed".
  VnaState vna;
  vna.plan.NumPoints = 0;
  const ErrorTermSet before = vna.err;
  ScriptedPrompter prompter;
  KitTermComputer terms(vna, prompter, [] { return true; });
  using F = bool (KitTermComputer::*)();
  for (F f : {&KitTermComputer::Compute_OnePortTerms, &KitTermComputer::Compute_ResponseTerms,
              &KitTermComputer::Compute_S11S21Terms, &KitTermComputer::Compute_TwoKitTerms,
              &KitTermComputer::Compute_ThruStdTerms, &KitTermComputer::Compute_UnknownThruTerms,
              &KitTermComputer::Compute_TRLTerms}) {
    prompter.shown.clear();
    EXPECT_FALSE((terms.*f)());
    EXPECT_FALSE(terms.LastRefusal().empty());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, terms.LastRefusal());
  }
  EXPECT_FALSE(vna.cal.CalOn);
  EXPECT_EQ(vna.err.ErrDfRe, before.ErrDfRe);
}

}  // namespace
}  // namespace vorn::test
