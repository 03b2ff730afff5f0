// The conversion-loss measurement end to end on the simulated bench (simulated_mixer_rig.h):
// the loss and the port matches the calibrated measurement finds against the model's own.

#include <gtest/gtest.h>

#include <cmath>

#include "mixer/tests/simulated_mixer_rig.h"

namespace vorn::test {
namespace {

// What the model says, worked out from the simulator's own terms: port 2 as the load the
// IF port sees, port 1 as the load of a reverse reading, the mixer's reflections as the
// analyser's ports load them.
struct Oracle {
  sim::ErrorModelFn em = sim::TypicalErrorModel();
  sim::MixerModel mixer = BenchMixer();
  static sim::Cplx Load(const sim::ErrorBox& b, sim::Cplx g) {
    return b.sourceMatch + b.trackIn * b.trackOut * g / (1.0 - b.directivity * g);
  }
  sim::Cplx Port2Load(double f) const { return Load(em(f).port2, em(f).switchFwd); }
  sim::Cplx Port1Load(double f) const { return Load(em(f).port1, em(f).switchRev); }
  sim::Cplx RfPort(double f) const {
    const sim::SMatrix s = mixer.Linear(f);
    return s.s11 + s.s12 * s.s21 * Port2Load(f) / (1.0 - s.s22 * Port2Load(f));
  }
  sim::Cplx IfPort(double f) const {
    const sim::SMatrix s = mixer.Linear(f);
    return s.s22 + s.s12 * s.s21 * Port1Load(f) / (1.0 - s.s11 * Port1Load(f));
  }
  // The reading without reflection correction: the loss times the mismatch of the RF port
  // with port 1, of the IF port with port 2, over that of the thru.
  double UncorrectedDb(double fRf, double fIf) const {
    const sim::Cplx es1Rf = em(fRf).port1.sourceMatch, es1If = em(fIf).port1.sourceMatch;
    const double m = std::abs(1.0 - es1If * Port2Load(fIf)) /
                     (std::abs(1.0 - es1Rf * RfPort(fRf)) * std::abs(1.0 - mixer.ifMatch(fIf) * Port2Load(fIf)));
    return -mixer.conversionLossDb + 20.0 * std::log10(m);
  }
};


TEST(SimulatedMixer, CalibratedMeasurementRecoversTheLossAndBothPortMatches) {
  SimulatedMixerRig r;
  ASSERT_TRUE(r.host.ok());
  ASSERT_EQ(r.ext.ExtInstrReady, -1);
  r.Run(false);
  ASSERT_TRUE(r.dlg->flags.MixReflCalApplied);
  ASSERT_TRUE(r.dlg->flags.MixLevelCalDone);
  EXPECT_EQ(r.prompter.shown,
            (std::vector<std::string>{
                "Connect calibration Short to port 1 and Open to port 2",
                "Connect calibration Open to port 1 and Short to port 2", "Connect calibration Load to port 1",
                "Connect calibration Load to port 2", "Connect test cables using calibrated Thru adaptor",
                "Connect cable that connects to the RF port of the mixer to the power meter."}));
  const Oracle o;
  const MixPlanState& plan = r.dlg->plan;
  ASSERT_EQ(plan.MixNumPoints, 21);
  double worst = 0.0, worstUncorrected = 0.0;
  for (int i = 1; i <= plan.MixNumPoints; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    const MixPlanPoint& p = plan.MixPlan[static_cast<std::size_t>(i)];
    SCOPED_TRACE(p.MeasRFFreq);
    const double db = r.cal->terms.MixConvLossDB[k];
    EXPECT_NEAR(db, -7.0, kLossToleranceDb);
    worst = std::max(worst, std::fabs(db + 7.0));
    worstUncorrected = std::max(worstUncorrected, std::fabs(o.UncorrectedDb(p.MeasRFFreq, p.IFFreq) + 7.0));
    // The port matches as the analyser's ports load them.
    const sim::Cplx rf = o.RfPort(p.MeasRFFreq), ifp = o.IfPort(p.IFFreq);
    EXPECT_NEAR(r.meas->results.MixRFRefl.Re[k], rf.real(), 1e-4);
    EXPECT_NEAR(r.meas->results.MixRFRefl.Im[k], rf.imag(), 1e-4);
    EXPECT_NEAR(r.meas->results.MixIFRefl.Re[k], ifp.real(), 1e-4);
    EXPECT_NEAR(r.meas->results.MixIFRefl.Im[k], ifp.imag(), 1e-4);
  }
  // The mismatch the correction removed is far above the tolerance.
  EXPECT_GT(worstUncorrected, 0.2);
  RecordProperty("worst_corrected_error_db", std::to_string(worst));
  // Graph 2 shows the RF return loss of the model; the last LO reached the synthesizer.
  ASSERT_EQ(r.rg2.points.size(), 21u);
  EXPECT_NEAR(r.rg2.points[0].second, 20 * std::log10(std::abs(o.RfPort(50e6))), 1e-3);
  EXPECT_NEAR(r.host.State().freqHz, 6010e6, 1.0);
  EXPECT_EQ(r.meas->Text15.rfind(" IF port return loss at last sweep point (mag and phase) =-13.", 0), 0u)
      << r.meas->Text15;
}

TEST(SimulatedMixer, WithReflectionsIgnoredTheReadingCarriesThePredictedMismatch) {
  SimulatedMixerRig r;
  ASSERT_TRUE(r.host.ok());
  r.Run(true);
  ASSERT_FALSE(r.dlg->flags.MixReflCalApplied);
  const Oracle o;
  const MixPlanState& plan = r.dlg->plan;
  for (int i = 1; i <= plan.MixNumPoints; ++i) {
    const MixPlanPoint& p = plan.MixPlan[static_cast<std::size_t>(i)];
    SCOPED_TRACE(p.MeasRFFreq);
    EXPECT_NEAR(r.cal->terms.MixConvLossDB[static_cast<std::size_t>(i - 1)], o.UncorrectedDb(p.MeasRFFreq, p.IFFreq),
                kLossToleranceDb);
  }
  EXPECT_EQ(r.meas->Text15, "No return loss values (no reflection calibration).");
}

TEST(SimulatedMixer, AnIfAtTheLowFrequencyReadsAsWell) {
  // 700 kHz: every IF reading goes through the low-frequency blocks and their filter.
  SimulatedMixerRig r;
  ASSERT_TRUE(r.host.ok());
  r.Run(false, "0.7");
  ASSERT_EQ(r.dlg->plan.MixPlan[1].IFLowFreq, 1);
  for (int k = 0; k < r.dlg->plan.MixNumPoints; ++k)
    EXPECT_NEAR(r.cal->terms.MixConvLossDB[static_cast<std::size_t>(k)], -7.0, kLossToleranceDb) << k;
  int lowReads = 0;
  for (const SimCommandRecord& c : r.ir.sim.Commands()) lowReads += c.command == "Yu";
  EXPECT_GT(lowReads, 0);
}

}  // namespace
}  // namespace vorn::test
