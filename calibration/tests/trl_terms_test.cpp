// TRL and TRM through the calibration bench: two error boxes (no switch terms), a flush
// thru, a matched line of a given phase or matched loads, a reflect near the kit's short
// or open, and constant crosstalk read in the reflect step. The terms must be the
// boxes' own and the device must come back through the 12-term correction.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "calibration/tests/cal_test_support.h"
#include "calibration/trl_terms.h"

namespace vorn::test {
namespace {

// The matched loads of TRM, coupled by the given transmission beyond the leakage the
// reflect step reads.
sim::SMatrix MatchedLoads(double coupling = 1e-6) { return {0.0, coupling, coupling, 0.0}; }

sim::SMatrix MatchedLine(double phaseDeg) {
  const C t = std::polar(1.0, -phaseDeg * sim::kPi / 180);
  return {0.0, t, t, 0.0};
}

struct TrlSetup {
  uint32_t seed = 1;
  double linePhaseDeg = 90;
  bool trm = false;            // matched loads instead of the line
  double matchCoupling = 1e-6;  // their transmission
  std::string reflectType;     // "" (short) or "Open"
  double noise = 0.0;
  int points = 401;
};

struct TrlResult {
  std::string status;
  double termError = 0.0;      // largest distance to the boxes' terms
  double deviceError = 0.0;    // largest distance of the corrected device
  bool loadMatchIsSourceMatch = true;
};

TrlResult RunTrl(const TrlSetup& s, VnaState* keep = nullptr) {
  VnaState vna;
  vna.kit.P1() = LossyKit();
  vna.kit.TRLReflectType = s.reflectType;
  sim::CalBenchOptions o{s.seed, 50e6, 8.5e9, s.points};
  o.switchTerms = false;
  o.noise = s.noise;
  sim::CalBench bench(o);
  bench.SetPlan(vna);
  if (!s.trm) vna.kitLines.KitLine1FMin = 50e6;  // line 1 over the whole plan

  HeadlessPrompter prompter;
  StandardModels models(vna, prompter);
  EXPECT_EQ(models.Prepare({0}, false), kComputeOk);
  models.ClampTables(0);
  CalStandards& c = vna.calStd;
  bench.MeasureInto([](int, double) { return sim::Thru(); }, c.TrlThruS11, c.TrlThruS21,
                    c.TrlThruS12, c.TrlThruS22);
  if (s.trm)
    bench.MeasureInto([&](int, double) { return MatchedLoads(s.matchCoupling); }, c.TrlMatchS11,
                      c.TrlMatchS21, c.TrlMatchS12, c.TrlMatchS22);
  else
    bench.MeasureInto([&](int, double) { return MatchedLine(s.linePhaseDeg); }, c.TrlLine1S11,
                      c.TrlLine1S21, c.TrlLine1S12, c.TrlLine1S22);
  // The reflect: the kit's model turned by 35 degrees and a little lossy.
  bench.MeasureInto([&](int k, double) {
                      const C r = Cx(TrlReflectModel(vna, models, k + 1)) * std::polar(0.97, 0.61);
                      return sim::SMatrix{r, 0.0, 0.0, r};
                    },
                    c.TrlReflS11, c.TrlReflS21, c.TrlReflS12, c.TrlReflS22);
  vna.calStep.CalReflectDone = true;

  TrlResult res;
  res.status = Compute_TRLTerms(vna, prompter);
  for (int k = 0; k < s.points; ++k) {
    const sim::TwelveTerms t = bench.Errors(k).Terms();
    const TwelveTerms g = TwelveTermsAt(vna.err, k);
    for (auto [a, b] : {std::pair{g.Df, t.Df}, {g.Sf, t.Sf}, {g.Rf, t.Rf}, {g.Lf, t.Lf},
                        {g.Tf, t.Tf}, {g.Dr, t.Dr}, {g.Sr, t.Sr}, {g.Rr, t.Rr}, {g.Lr, t.Lr},
                        {g.Tr, t.Tr}})
      res.termError = std::max(res.termError, std::abs(Cx(a) - b));
    res.loadMatchIsSourceMatch = res.loadMatchIsSourceMatch && g.Lf == g.Sr && g.Lr == g.Sf;
  }
  bench.MeasureDevice(vna, [](int, double f) { return Device(f); });
  const PointData& d = vna.data;
  for (int k = 0; k < s.points; ++k) {
    const SPoint m{{d.RawS11Re[k], d.RawS11Im[k]}, {d.RawS12Re[k], d.RawS12Im[k]},
                   {d.RawS21Re[k], d.RawS21Im[k]}, {d.RawS22Re[k], d.RawS22Im[k]}};
    const SPoint x = Correct12Term(m, TwelveTermsAt(vna.err, k));
    const sim::SMatrix t = Device(bench.Freq(k));
    for (auto [a, b] : {std::pair{x.s11, t.s11}, {x.s21, t.s21}, {x.s12, t.s12}, {x.s22, t.s22}})
      res.deviceError = std::max(res.deviceError, std::abs(Cx(a) - b));
  }
  if (keep != nullptr) *keep = vna;
  return res;
}

TEST(TrlTerms, TrlAndTrmRecoverTheBoxesAndTheDevice) {
  struct Row {
    uint32_t seed;
    double phase;
    bool trm;
    const char* reflect;
    int points = 401;
  };
  // The full plan is computed in chunks on several cores: every chunk must give the
  // boxes' terms too.
  const Row rows[] = {{1, 20, false, ""},  {2, 45, false, "Open"}, {3, 90, false, ""},
                      {4, 135, false, ""}, {5, 160, false, "Open"}, {6, 0, true, ""},
                      {7, 0, true, "Open"}, {8, 70, false, "", 10001}, {9, 0, true, "", 10001}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "seed " << r.seed << " phase " << r.phase << " trm " << r.trm
                                    << " reflect '" << r.reflect << "' points " << r.points);
    TrlSetup s;
    s.seed = r.seed;
    s.linePhaseDeg = r.phase;
    s.trm = r.trm;
    s.reflectType = r.reflect;
    s.points = r.points;
    const TrlResult res = RunTrl(s);
    ASSERT_EQ(res.status, kComputeOk);
    EXPECT_LT(res.termError, 1e-9);
    EXPECT_LT(res.deviceError, 1e-9);
    EXPECT_TRUE(res.loadMatchIsSourceMatch);
  }
}

TEST(TrlTerms, TrmIsRightWhateverTheLoadsResidualTransmission) {
  // Loads that read exactly the reflect step's leakage (no coupling of their own, the
  // usual case) leave a transmission of exactly 0 after the leakage is taken off; the
  // matrix of the matched pair divided by it gave a device 0.5 off with status "OK".
  for (const double coupling : {0.0, 1e-12, 1e-9, 1e-6}) {
    SCOPED_TRACE(testing::Message() << "coupling " << coupling);
    TrlSetup s;
    s.seed = 12;
    s.trm = true;
    s.matchCoupling = coupling;
    const TrlResult res = RunTrl(s);
    ASSERT_EQ(res.status, kComputeOk);
    EXPECT_LT(res.termError, 1e-9);
    EXPECT_LT(res.deviceError, 1e-9);
  }
}

TEST(TrlTerms, TheErrorGrowsSmoothlyTowardsTheLinesBlindPhases) {
  // With noise of 1e-7 on every reading the term error grows as the line's phase offset
  // nears 0 or 180 degrees, as 1 / sin(phase), and never jumps (a wrong root or sign
  // would give an error of order 1).
  std::printf("line phase (deg)   largest term error   x sin(phase)\n");
  for (double phase : {1.0, 2.0, 5.0, 10.0, 20.0, 45.0, 90.0, 135.0, 160.0, 170.0, 175.0, 178.0, 179.0}) {
    TrlSetup s;
    s.seed = 31;
    s.linePhaseDeg = phase;
    s.noise = 1e-7;
    const TrlResult res = RunTrl(s);
    ASSERT_EQ(res.status, kComputeOk);
    const double sn = std::sin(phase * sim::kPi / 180);
    std::printf("%16.0f   %18.3g   %12.3g\n", phase, res.termError, res.termError * sn);
    EXPECT_LT(res.termError * sn, 3e-5) << phase;
  }
}

TEST(TrlTerms, TheLineBandsChooseTheSecondStandard) {
  // Points at 1 .. 9 GHz; line 2 from 2 to 5 GHz, line 1 from 5 GHz (its upper limit
  // of 6 GHz does not stop it). Each set's readings are spoilt where it must not be
  // used, so only the right choice at every point gives the boxes' terms.
  VnaState vna;
  vna.kit.P1() = LossyKit();
  sim::CalBenchOptions o{3, 1e9, 9e9, 9};
  o.switchTerms = false;
  sim::CalBench bench(o);
  bench.SetPlan(vna);
  vna.kitLines = {5e9, 6e9, 2e9, 5e9};
  HeadlessPrompter prompter;
  StandardModels models(vna, prompter);
  ASSERT_EQ(models.Prepare({0}, false), kComputeOk);
  models.ClampTables(0);
  CalStandards& c = vna.calStd;
  bench.MeasureInto([](int, double) { return sim::Thru(); }, c.TrlThruS11, c.TrlThruS21,
                    c.TrlThruS12, c.TrlThruS22);
  bench.MeasureInto([](int, double) { return MatchedLine(70); }, c.TrlLine1S11, c.TrlLine1S21,
                    c.TrlLine1S12, c.TrlLine1S22);
  bench.MeasureInto([](int, double) { return MatchedLine(110); }, c.TrlLine2S11, c.TrlLine2S21,
                    c.TrlLine2S12, c.TrlLine2S22);
  bench.MeasureInto([](int, double) { return MatchedLoads(); }, c.TrlMatchS11,
                    c.TrlMatchS21, c.TrlMatchS12, c.TrlMatchS22);
  bench.MeasureInto([&](int k, double) {
                      const C r = Cx(TrlReflectModel(vna, models, k + 1));
                      return sim::SMatrix{r, 0.0, 0.0, r};
                    },
                    c.TrlReflS11, c.TrlReflS21, c.TrlReflS12, c.TrlReflS22);
  vna.calStep.CalReflectDone = true;
  // point:          1 GHz  2    3    4    5    6    7    8    9
  const char use[] = {'M', '2', '2', '2', '2', '1', '1', '1', '1'};
  for (int k = 0; k < 9; ++k) {
    for (auto [set, id] : {std::pair{&c.TrlLine1S21, '1'}, {&c.TrlLine2S21, '2'}, {&c.TrlMatchS21, 'M'}})
      if (use[k] != id) set->Re[k] = set->Im[k] = 0.3;  // spoilt
  }
  ASSERT_EQ(Compute_TRLTerms(vna, prompter), kComputeOk);
  for (int k = 0; k < 9; ++k) {
    const sim::TwelveTerms t = bench.Errors(k).Terms();
    const TwelveTerms g = TwelveTermsAt(vna.err, k);
    EXPECT_LT(std::abs(Cx(g.Df) - t.Df) + std::abs(Cx(g.Dr) - t.Dr) + std::abs(Cx(g.Sf) - t.Sf) +
                  std::abs(Cx(g.Tf) - t.Tf),
              1e-9)
        << "point " << k + 1;
  }
}

TEST(TrlTerms, OnlyTheExactTextOpenSelectsTheOpenModel) {
  VnaState vna;
  vna.kit.P1() = LossyKit();
  vna.plan.CWMode = true;  // the reflect model ignores CW: the swept frequency counts
  HeadlessPrompter prompter;
  StandardModels models(vna, prompter);
  ASSERT_EQ(models.Prepare({0}, false), kComputeOk);
  models.ClampTables(0);
  const double f = vna.plan.FreqOfPoint(40);
  const Cplx shortModel = models.Short(0, 40, f);
  const Cplx openModel = models.Open(0, 40, f, kTwoPortOpenFloor);
  for (const char* type : {"", "Short", "open", "OPEN", "Open "}) {
    vna.kit.TRLReflectType = type;
    EXPECT_EQ(TrlReflectModel(vna, models, 40), shortModel) << "'" << type << "'";
  }
  vna.kit.TRLReflectType = "Open";
  EXPECT_EQ(TrlReflectModel(vna, models, 40), openModel);
}

TEST(TrlTerms, WithoutTheReflectTheCalibrationIsRefused) {
  VnaState vna;
  const ErrorTermSet before = vna.err;
  HeadlessPrompter prompter;
  EXPECT_EQ(Compute_TRLTerms(vna, prompter), "Reflect Cal Not Done");
  for (const TermArrayRef& a : TermArrayOrder) EXPECT_EQ(vna.err.*a.working, before.*a.working) << a.name;
}

TEST(TrlTerms, ComputingTwiceGivesTheSameTermsAndTheBoxTermsFollowTheRule) {
  VnaState first;
  TrlSetup s;
  s.seed = 8;
  ASSERT_EQ(RunTrl(s, &first).status, kComputeOk);
  VnaState again = first;
  HeadlessPrompter prompter;
  ASSERT_EQ(Compute_TRLTerms(again, prompter), kComputeOk);
  for (const TermArrayRef& a : TermArrayOrder) EXPECT_EQ(again.err.*a.working, first.err.*a.working) << a.name;
  for (int k = 0; k < s.points; ++k) {
    EXPECT_EQ(first.err.ErrBoxA11Re[k], 1.0);
    EXPECT_EQ(first.err.ErrBoxB11Re[k], 1.0);
    EXPECT_EQ(first.err.ErrBoxKRe[k], first.err.ErrTrRe[k]);
  }
}

TEST(TrlTerms, AReadingThatIsNotANumberIsRefusedAndChangesNoTerm) {
  // 10001 points, so the points are computed in chunks on several cores: a bad reading in
  // any chunk stops every chunk, the earliest bad point (at it, the first reading in the
  // order thru, reflect, line) is named, and no term changes, bit for bit.
  VnaState good;
  TrlSetup s;
  s.points = kMaxPoints;  // 50 MHz to 8.5 GHz in steps of 845 kHz
  ASSERT_EQ(RunTrl(s, &good).status, kComputeOk);
  struct Row {
    std::vector<BadReading> bad;
    const char* status;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  using CS = CalStandards;
  const Row rows[] = {
      {{{&CS::TrlReflS22, false, 9000, nan}}, "Reflect reading at 7.655 GHz is not a number: repeat cal step"},
      {{{&CS::TrlLine1S21, true, kMaxPoints - 1, -inf}},
       "Line 1 reading at 8.5 GHz is not a number: repeat cal step"},
      {{{&CS::TrlLine1S21, false, 9000, nan}, {&CS::TrlThruS11, true, 2500, inf}},
       "Thru reading at 2.1625 GHz is not a number: repeat cal step"},
      {{{&CS::TrlLine1S12, false, 5000, nan}, {&CS::TrlReflS11, true, 5000, nan}, {&CS::TrlThruS22, false, 5001, nan}},
       "Reflect reading at 4.275 GHz is not a number: repeat cal step"},
      {{{&CS::TrlThruS12, false, 0, nan}}, "Thru reading at 50 MHz is not a number: repeat cal step"},
      // The matched loads are no point's second standard here: not read, not checked.
      {{{&CS::TrlMatchS21, false, 700, nan}}, kComputeOk},
  };
  // Terms no computation of these readings gives: any point computed shows.
  for (const TermArrayRef& a : TermArrayOrder) (good.err.*a.working).Fill(0.25);
  VnaState computed = good;
  HeadlessPrompter prompter;
  ASSERT_EQ(Compute_TRLTerms(computed, prompter), kComputeOk);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.status);
    VnaState vna = good;
    SpoilReadings(vna.calStd, r.bad);
    EXPECT_EQ(Compute_TRLTerms(vna, prompter), r.status);
    if (r.status == std::string(kComputeOk)) {
      for (const TermArrayRef& a : TermArrayOrder)
        EXPECT_EQ(vna.err.*a.working, computed.err.*a.working) << a.name;
      continue;
    }
    // Only one bit pattern equals 0.25.
    for (const TermArrayRef& a : TermArrayOrder) {
      const PointArray& x = vna.err.*a.working;
      EXPECT_TRUE(std::all_of(x.begin(), x.end(), [](double v) { return v == 0.25; })) << a.name;
    }
  }
}

}  // namespace
}  // namespace vorn::test
