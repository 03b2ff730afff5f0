// The calibrations against standards built as the simulator's exact lossy offset lines
// (independent of the kit models), and the refusals of readings that are not numbers
// and of standards that cannot be told apart.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "calibration/reading_checks.h"
#include "calibration/tests/cal_type_table.h"
#include "sim/demo_devices.h"

namespace vorn::test {
namespace {

constexpr double kStart = 300e3, kStop = 8.5e9;
constexpr int kPoints = 201;

sim::CalBenchOptions Bench(uint32_t seed) {
  sim::CalBenchOptions o{seed, kStart, kStop, kPoints};
  return o;
}

TEST(PhysicalStandards, OnePortAndTwoKitRecoverTheDevice) {
  // Different lossy kits on the two ports. With the earlier offset models the two-kit
  // device came back up to 1.5e-2 off (port 2) and the one-port S11 2.4e-3 off at 300 kHz.
  for (uint32_t seed : {3u, 4u}) {
    SCOPED_TRACE(seed);
    VnaState vna;
    vna.kit.P1() = LossyKit(1.0);
    vna.kit.P2() = LossyKit(0.7);
    vna.kit.P2().OpenLoss = 2.2;
    sim::CalBench bench(Bench(seed));
    bench.SetPlan(vna);
    const sim::StandardTruthFn truth = PhysicalTruth(vna, {0, 1});
    HeadlessPrompter prompter;

    bench.TwoKitSteps(vna, truth);
    bench.ThruStep(vna, [](int, double) { return sim::Thru(); }, true, false);
    bench.TwoPortIsolationStep(vna, truth, false);
    ASSERT_EQ(Compute_TwoKitTerms(vna, prompter), kComputeOk);
    bench.MeasureDevice(vna, [](int, double f) { return Device(f); });
    EXPECT_LT(TwelveTermRecoveryError(vna, Device, bench), 1e-6);

    double s11 = 0.0;
    ASSERT_EQ(Compute_OnePortTerms(vna, prompter), kComputeOk);
    for (int k = 0; k < kPoints; ++k) {
      const sim::SMatrix m = bench.Measure(k, {Device(bench.Freq(k)).s11, 0.0, 0.0, 0.0});
      const TwelveTerms t = TwelveTermsAt(vna.err, k);
      s11 = std::max(s11, std::abs(Cx(CorrectOnePort(P(m.s11), t.Df, t.Rf, t.Sf)) - Device(bench.Freq(k)).s11));
    }
    EXPECT_LT(s11, 1e-6);
  }
}

TEST(PhysicalStandards, UnknownThruRecoversTheDevice) {
  VnaState vna;
  vna.kit.P1() = LossyKit(1.0);
  vna.ut.UTLength = 30;
  sim::CalBenchOptions o = Bench(5);
  o.switchTerms = false;  // the two-box model
  sim::CalBench bench(o);
  bench.SetPlan(vna);
  const sim::StandardTruthFn truth = PhysicalTruth(vna, {0, 0});
  bench.OneKitSteps(vna, truth);
  bench.ThruStep(vna, [](int, double f) { return LossyThru(f); }, true, true);
  bench.TwoPortIsolationStep(vna, truth, false);
  ScriptedPrompter prompter;
  prompter.answers = {MsgResult::Yes};
  ASSERT_EQ(Compute_UnknownThruTerms(vna, prompter, false), kComputeOk);
  // Devices that pass little or nothing too. Before, the correction divided by the
  // measured transmission: an open/short pair read S11 = S22 = 0 at every point, a
  // 200 dB attenuator came back 2.3e-3 off and the filter's stop band as |S21| = 35.
  const CalKitDef& kit = vna.kit.P1();
  const std::pair<const char*, std::function<sim::SMatrix(double)>> devices[] = {
      {"device", Device},
      {"open on port 1, short on port 2",
       [&kit](double f) {
         return sim::SMatrix{sim::StandardGamma(FromKit(kit, sim::CalStd::Open), f), 0.0, 0.0,
                             sim::StandardGamma(FromKit(kit, sim::CalStd::Short), f)};
       }},
      {"200 dB attenuator", [](double) { return sim::Attenuator(200.0); }},
      {"band-pass filter", sim::DemoBandPass},
  };
  for (const auto& d : devices) {
    SCOPED_TRACE(d.first);
    const std::function<sim::SMatrix(double)>& device = d.second;
    bench.MeasureDevice(vna, [&device](int, double f) { return device(f); });
    EXPECT_LT(TwoBoxRecoveryError(vna, bench, device), 1e-6);
  }
}

// The calibrated thru: the thru is the kit's lossy, mismatched line, tabled at the plan's
// frequencies (the float table's own rounding, about 1e-7, stays below the bound), the
// standards exact lines; through the 12-term correction.
double CalibratedThruError(uint32_t seed) {
  VnaState vna;
  vna.kit.P1() = LossyKit(1.0);
  FillThruTable(vna.kit, kStart, (kStop - kStart) / (kPoints - 1));
  sim::CalBench bench(Bench(seed));
  bench.SetPlan(vna);
  const sim::StandardTruthFn truth = PhysicalTruth(vna, {0, 0});
  bench.OneKitSteps(vna, truth);
  bench.ThruStep(vna, [](int, double f) { return LossyThru(f); }, true, true);
  bench.TwoPortIsolationStep(vna, truth, false);
  HeadlessPrompter prompter;
  EXPECT_EQ(Compute_ThruStdTerms(vna, prompter, false), kComputeOk);
  bench.MeasureDevice(vna, [](int, double f) { return Device(f); });
  return TwelveTermRecoveryError(vna, Device, bench);
}

// TRL over the whole plan (TrlSteps).
double TrlError(uint32_t seed) {
  VnaState vna;
  vna.kit.P1() = LossyKit(1.0);
  sim::CalBenchOptions o = Bench(seed);
  o.switchTerms = false;
  sim::CalBench bench(o);
  bench.SetPlan(vna);
  TrlSteps(vna, bench, PhysicalTruth(vna, {0, 0}));
  HeadlessPrompter prompter;
  EXPECT_EQ(Compute_TRLTerms(vna, prompter), kComputeOk);
  bench.MeasureDevice(vna, [](int, double f) { return Device(f); });
  return TwelveTermRecoveryError(vna, Device, bench, false);
}

// The one-path calibration (S11 and S21, port 2 matched) of the device's forward half:
// the largest error of the corrected S11 and S21.
double OnePathError(uint32_t seed) {
  VnaState vna;
  vna.kit.P1() = LossyKit(1.0);
  sim::CalBenchOptions o = Bench(seed);
  o.port2Crosstalk = false;  // the one-path model has no port-2 term
  sim::CalBench bench(o);
  bench.SetPlan(vna);
  bench.OnePathSteps(vna, PhysicalTruth(vna, {0, 0}));
  bench.ThruStep(vna, [](int, double) { return sim::Thru(); }, false, true);
  HeadlessPrompter prompter;
  EXPECT_EQ(Compute_OnePortTerms(vna, prompter), kComputeOk);
  EXPECT_EQ(Compute_S11S21Terms(vna, false), kComputeOk);
  double worst = 0.0;
  for (int k = 0; k < kPoints; ++k) {
    const sim::SMatrix dev = Device(bench.Freq(k));
    const sim::SMatrix d{dev.s11, 0.0, dev.s21, 0.0};
    const sim::SMatrix m = bench.Measure(k, d);
    UpdateIsolation1Path(vna.err, vna.cal.EnhancedIso, m.s11.real(), m.s11.imag(), k + 1);
    const TwelveTerms t = TwelveTermsAt(vna.err, k);
    const Cplx s11 = CorrectOnePort(P(m.s11), t.Df, t.Rf, t.Sf);
    const Cplx s21 = CorrectOnePath(P(m.s21), s11, t.If, t.Sf, t.Tf);
    worst = std::max({worst, std::abs(Cx(s11) - d.s11), std::abs(Cx(s21) - d.s21)});
  }
  return worst;
}

TEST(PhysicalStandards, ThruTrlAndOnePathRecoverTheDevice) {
  struct Row {
    const char* name;
    double (*error)(uint32_t seed);
    double bound;
  };
  for (const Row& r : {Row{"calibrated thru", CalibratedThruError, 1e-6}, Row{"TRL", TrlError, 1e-6},
                       Row{"one-path", OnePathError, 1e-9}})
    for (uint32_t seed : {11u, 12u}) {
      SCOPED_TRACE(testing::Message() << r.name << " seed " << seed);
      EXPECT_LT(r.error(seed), r.bound);
    }
}

// Runs the computation after spoil has changed the readings; the status, and whether any
// term or flag changed.
std::pair<std::string, bool> RunSpoilt(const CalType& c, const std::function<void(VnaState&)>& spoil) {
  VnaState vna;
  vna.kit.P1() = LossyKit(1.0);
  vna.kit.P2() = LossyKit(1.0);
  vna.ut.UTLength = 30;
  sim::CalBench bench(Bench(7));
  bench.SetPlan(vna);
  c.steps(vna, bench, PhysicalTruth(vna, {0, 0}));
  spoil(vna);
  const ErrorTermSet before = vna.err;
  ScriptedPrompter prompter;
  prompter.answers = {MsgResult::Yes};
  const std::string status = c.compute(vna, prompter);
  bool changed = vna.cal.CalOn;
  // Bit for bit: a spoilt reading in a term array is not equal to itself.
  for (const TermArrayRef& a : TermArrayOrder) {
    const PointArray &x = vna.err.*a.working, &y = before.*a.working;
    changed = changed || std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) != 0;
  }
  return {status, changed};
}

// A spoilt state of one of the computations above and the refusal it must give.
struct Spoil {
  const char* computation;
  std::function<void(VnaState&)> spoil;
  const char* status;
};

void ExpectRefusals(const std::vector<Spoil>& cases) {
  for (const Spoil& s : cases)
    for (const CalType& c : CalTypes()) {
      if (std::string(c.name) != s.computation) continue;
      SCOPED_TRACE(s.status);
      const auto [status, changed] = RunSpoilt(c, s.spoil);
      EXPECT_EQ(status, s.status);
      EXPECT_FALSE(changed);
    }
}

TEST(Refusals, AReadingThatIsNotANumberIsRefusedAndChangesNothing) {
  // Point 101 lies at 4.25015 GHz. Before, the value became CplxDiv's fallback and a
  // finite, wrong term at that point (a corrected |S11| of 85 000), with status "OK".
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  ExpectRefusals({
      {"one-port", [&](VnaState& v) { v.calStd.CalShortP1.Re[100] = nan; },
       "Port 1 Short reading at 4.25015 GHz is not a number: repeat cal step"},
      {"one-port", [&](VnaState& v) { v.calStd.CalLoadP1.Im[0] = -inf; },
       "Port 1 Load reading at 300 kHz is not a number: repeat cal step"},
      {"two-kit", [&](VnaState& v) { v.calStd.CalOpenP2.Im[100] = inf; },
       "Port 2 Open reading at 4.25015 GHz is not a number: repeat cal step"},
      {"two-kit", [&](VnaState& v) { v.err.ErrTrRe[200] = nan; },
       "Thru reading at 8.5 GHz is not a number: repeat cal step"},
      // Inside the six-point window of the length estimate: the estimate was 275 mm.
      {"unknown thru", [&](VnaState& v) { v.calStd.CalThruS22.Re[100] = nan; },
       "Thru reading at 4.25015 GHz is not a number: repeat cal step"},
      {"unknown thru", [&](VnaState& v) { v.err.ErrIr0Im[3] = nan; },
       "Isolation reading at 127.796 MHz is not a number: repeat cal step"},
  });
}

TEST(Refusals, TheEarliestBadPointOfAFullPlanIsNamed) {
  // 10001 points: the check is spread over the cores, and the report must still name the
  // earliest point, and at that point the first reading in order.
  struct Row {
    std::vector<BadReading> bad;
    const char* status;
  };
  const Row rows[] = {
      {{}, kComputeOk},
      {{{&CalStandards::CalLoadP1, false, 9000}}, "Port 1 Load reading at 9.001 GHz is not a number: repeat cal step"},
      {{{&CalStandards::CalLoadP1, false, 9000}, {&CalStandards::CalOpenP2, true, 2500}},
       "Port 2 Open reading at 2.501 GHz is not a number: repeat cal step"},
      {{{&CalStandards::CalShortP2, false, 5000}, {&CalStandards::CalShortP1, true, 5000}},
       "Port 1 Short reading at 5.001 GHz is not a number: repeat cal step"},
      {{{&CalStandards::CalThruS22, true, kMaxPoints - 1}},
       "Thru reading at 10.001 GHz is not a number: repeat cal step"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.status);
    VnaState vna;
    vna.plan.StartFreq = vna.plan.StepFreq = 1e6;
    vna.plan.NumPoints = kMaxPoints;
    SpoilReadings(vna.calStd, r.bad);
    EXPECT_EQ(cal::CheckFinite(vna, cal::TwoPortReadings(vna, false)), r.status);
  }
}

TEST(Refusals, StandardsThatCannotBeToldApartAreRefused) {
  // Before, the singular solution gave all-zero terms and a corrected S11 of 0, "OK".
  ExpectRefusals({
      // The short step repeated with the open connected from point 51 on.
      {"one-port",
       [](VnaState& v) {
         for (int k = 50; k < kPoints; ++k) v.calStd.CalShortP1.Re[k] = v.calStd.CalOpenP1.Re[k],
                                            v.calStd.CalShortP1.Im[k] = v.calStd.CalOpenP1.Im[k];
       },
       "Port 1 Short and Open read the same at 2.12522 GHz: the standards cannot be told apart, "
       "nothing applied"},
      {"two-kit",
       [](VnaState& v) {
         v.calStd.CalLoadP2.Re[7] = v.calStd.CalShortP2.Re[7];
         v.calStd.CalLoadP2.Im[7] = v.calStd.CalShortP2.Im[7];
       },
       "Port 2 Load and Short read the same at 297.789 MHz: the standards cannot be told apart, "
       "nothing applied"},
      // A kit whose open is a short.
      {"unknown thru",
       [](VnaState& v) {
         CalKitDef& k = v.kit.P1();
         k.C0 = k.C1 = k.C2 = k.C3 = 0.0;
         k.ShortOpenDataAvail = true;
         for (int r = 0; r < kKitTableRows; ++r) {
           k.ShortData.Freq[r] = k.OpenData.Freq[r] = static_cast<float>(r * 50e6);
           k.ShortData.Re[r] = k.OpenData.Re[r] = -1.0f;
         }
       },
       "Port 1 Short and Open models are the same at 300 kHz: the standards cannot be told apart, "
       "nothing applied"},
      // A reading sent twice, up to the last bits: the open equal to the short x (1 + 1e-8)
      // at one point. Before, "OK" and a corrected S11 of 0 there.
      {"one-port",
       [](VnaState& v) {
         const C x = C(v.calStd.CalShortP1.Re[100], v.calStd.CalShortP1.Im[100]) * (1 + 1e-8);
         v.calStd.CalOpenP1.Re[100] = x.real();
         v.calStd.CalOpenP1.Im[100] = x.imag();
       },
       "Port 1 Short and Open read the same at 4.25015 GHz: the standards cannot be told apart, "
       "nothing applied"},
      // A line of no length: line 1 (from 2 GHz) reads as the thru. Before, "OK" and the
      // device 0.40 off in that band.
      {"TRL / TRM",
       [](VnaState& v) {
         CalStandards& c = v.calStd;
         c.TrlLine1S11 = c.TrlThruS11, c.TrlLine1S21 = c.TrlThruS21;
         c.TrlLine1S12 = c.TrlThruS12, c.TrlLine1S22 = c.TrlThruS22;
       },
       "Thru and Line 1 read the same at 2.04023 GHz: the standards cannot be told apart, nothing applied"},
      // The thru connected again for the matched loads, at the first points.
      {"TRL / TRM",
       [](VnaState& v) {
         CalStandards& c = v.calStd;
         for (int k = 0; k < 3; ++k)
           for (auto [to, from] : {std::pair{&c.TrlMatchS11, &c.TrlThruS11}, {&c.TrlMatchS21, &c.TrlThruS21},
                                   {&c.TrlMatchS12, &c.TrlThruS12}, {&c.TrlMatchS22, &c.TrlThruS22}})
             to->Re[k] = from->Re[k], to->Im[k] = from->Im[k];
       },
       "Thru and Match read the same at 300 kHz: the standards cannot be told apart, nothing applied"},
  });
}

}  // namespace
}  // namespace vorn::test
