// Measure through the simulated analyser and its known error models: the 12-term,
// unknown-thru and TRL processors give back the connected device to within what the
// rounding of the receiver words allows; the enhancements follow in the library's order
// and with its differences; and GetData shows what the program displays for the same
// bytes and calibration.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "instrument/point_stream.h"
#include "remote/tests/program_view.h"
#include "remote/tests/remote_measure_rig.h"
#include "sweep/collector_adapters.h"
#include "sweep/collectors.h"
#include "sweep/graph_port.h"
#include "sweep/tests/error_model.h"
#include "sweep/tests/quantisation_bound.h"

namespace vorn::remote::test {
namespace {

using vorn::test::M2;

sim::SMatrix LossyLine(double f) { return sim::Line({0.35, 6.0, 60.0, 0.69, 50.0}, f); }
S4 OfDevice(const sim::SMatrix& m) { return {m.s11, m.s21, m.s12, m.s22}; }
M2 AsM2(const S4& s) { return {s[0], s[2], s[1], s[3]}; }
S4 FromM2(const M2& m) { return {m[0], m[2], m[1], m[3]}; }

// The simulator's typical error model without its crosstalk, which enters b3 without a
// matching a3 and so survives no switch-term removal.
sim::ErrorModelFn WithoutCrosstalk() {
  const sim::ErrorModelFn typical = sim::TypicalErrorModel();
  return [typical](double f) {
    sim::ErrorModel m = typical(f);
    m.isolationFwd = m.isolationRev = 0.0;
    return m;
  };
}

// A plan whose first point is read from sample blocks, to 6 GHz.
struct Recovery : MeasureRig {
  Recovery() : MeasureRig(0.3, 30, 201, 1000) {
    sweep.renderer.connection = sim::ConnectDevice(LossyLine);
    for (double h : st().rd.LowFreqFIR) sumAbsTaps += std::fabs(h);
    st().cal.CalOn = st().cal.Cal12Term = true;
  }
  double PartError(int k) { return testing::PartError(Freq(k) <= 900e3, st().plan.BandwidthIndex, sumAbsTaps); }

  // The two error boxes the switch-corrected readings see: port 1 as (Df, Rf; 1, Sf),
  // port 2 as (Sr, Rr / t; t, Dr) with t the forward transmission tracking.
  std::pair<M2, M2> Boxes(int k) {
    const sim::ErrorModel m = Errors(k);
    const sim::TwelveTerms e = m.Terms();
    const Cx t = m.port1.trackIn * m.port2.trackOut;
    return {M2{e.Df, e.Rf, 1.0, e.Sf}, M2{e.Sr, e.Rr / t, t, e.Dr}};
  }
  // The same boxes as twelve terms (no switch terms left, no crosstalk).
  sim::TwelveTerms EightTerms(int k) {
    const auto [e1, e2] = Boxes(k);
    sim::TwelveTerms t{};
    t.Df = e1[0], t.Rf = e1[1], t.Sf = e1[3], t.Tf = e2[2], t.Lf = e2[0];
    t.Dr = e2[3], t.Rr = e2[1] * e2[2], t.Sr = e2[0], t.Tr = e2[1] * e1[1], t.Lr = e1[3];
    return t;
  }

  // Checks every point against want(k) within the rounding bound of `correct`; the
  // largest error through the link.
  double Check(const std::function<S4(int, const Rx&, const Rx&)>& correct,
               const std::function<S4(int)>& want) {
    double worst = 0;
    for (int k = 0; k < st().plan.NumPoints; ++k) {
      const Rx f = Receivers(k, false), r = Receivers(k, true);
      const S4 exact = want(k);
      // The oracle first: the test's correction of the unrounded receivers is exact.
      const S4 unrounded = correct(k, f, r);
      for (int s = 0; s < 4; ++s) EXPECT_LT(std::abs(unrounded[s] - exact[s]), 1e-11) << "oracle " << k;
      const auto bound = RoundingBound([&](const Rx& a, const Rx& b) { return correct(k, a, b); }, f, r, true,
                                       PartError(k));
      const S4 got = Corrected(k);
      for (int s = 0; s < 4; ++s) {
        const double err = std::abs(got[s] - exact[s]);
        EXPECT_LE(err, 1.1 * bound[s] + 1e-14) << "point " << k + 1 << " S-parameter " << s;
        if (err > 1.1 * bound[s] + 1e-14) return worst;
        worst = std::max(worst, err);
      }
    }
    return worst;
  }
  double sumAbsTaps = 0;
};

TEST(RemoteMeasureRecovery, TwelveTermGivesTheDevice) {
  // The full model: both boxes, crosstalk, switch terms; a working isolation left stale
  // on purpose, which the update restores from the base terms.
  Recovery r;
  for (int k = 0; k < 201; ++k) {
    SetTwelveTerms(r.st().err, k, r.Errors(k).Terms());
    SetPair(r.st().err.ErrIfRe, r.st().err.ErrIfIm, k, 0.3);
  }
  ASSERT_EQ(r.Measure("ALL"), "OK");
  const double worst = r.Check(
      [&](int k, const Rx& f, const Rx& v) {
        return AsS4(Correct12Term(AsSPoint(Ratios(f, v)), TwelveTermsAt(r.st().err, k)));
      },
      [&](int k) { return OfDevice(LossyLine(r.Freq(k))); });
  RecordProperty("worst error", std::to_string(worst));
  EXPECT_LT(worst, 1e-4);
}

TEST(RemoteMeasureRecovery, EnhancedIsolationTakesTheCalibrationsLoadReadingsOff) {
  // The library's isolation model: base + P1 (S11 - load reading 1) + P2 (S22 - load
  // reading 2), with the load readings of the calibration in force. With the readings
  // equal to what the device gives, the model is the base term (the simulator's
  // crosstalk) however large the coefficients (the program's model, on the reflections
  // themselves, would be off by some 1e-3).
  Recovery r;
  VnaState& st = r.st();
  st.cal.EnhancedIso = 1;
  st.cal.EnhIsoMeasured = true;
  for (int k = 0; k < 201; ++k) {
    SetTwelveTerms(st.err, k, r.Errors(k).Terms());
    const S4 raw = Ratios(r.Receivers(k, false), r.Receivers(k, true));
    SetPair(st.err.PortMatchP1Re, st.err.PortMatchP1Im, k, raw[0]);
    SetPair(st.err.PortMatchP2Re, st.err.PortMatchP2Im, k, raw[3]);
    SetPair(st.err.ErrIfP1Re, st.err.ErrIfP1Im, k, Cx(0.02, 0.01));
    SetPair(st.err.ErrIfP2Re, st.err.ErrIfP2Im, k, Cx(-0.01, 0.02));
    SetPair(st.err.ErrIrP1Re, st.err.ErrIrP1Im, k, Cx(0.01, 0.0));
    SetPair(st.err.ErrIrP2Re, st.err.ErrIrP2Im, k, Cx(0.0, -0.03));
  }
  ASSERT_EQ(r.Measure("S21"), "OK");
  for (int k = 0; k < 201; ++k) {
    const sim::TwelveTerms t = r.Errors(k).Terms();
    EXPECT_LT(std::abs(Cx(st.err.ErrIfRe[k], st.err.ErrIfIm[k]) - t.If), 1e-7) << k;
    EXPECT_LT(std::abs(Cx(st.err.ErrIrRe[k], st.err.ErrIrIm[k]) - t.Ir), 1e-7) << k;
  }
  EXPECT_LT(std::abs(r.Corrected(100)[1] - LossyLine(r.Freq(100)).s21), 1e-5);
}

TEST(RemoteMeasureRecovery, UnknownThruGivesTheDeviceBetweenItsTwoBoxes) {
  Recovery r;
  r.sweep.renderer.errorModel = WithoutCrosstalk();
  r.st().cal.CalUT = true;
  std::vector<BoxTerms> boxes(201);
  for (int k = 0; k < 201; ++k) {
    const auto [e1, e2] = r.Boxes(k);
    boxes[k] = vorn::test::BoxesFor(e1, e2, std::polar(1.3, 0.4 + 1e-3 * k), std::polar(0.7, -1.1));
    vorn::test::SetBoxTerms(r.st().err, k, boxes[k]);
  }
  ASSERT_EQ(r.Measure("ALL"), "OK");
  const double worst = r.Check(
      [&](int k, const Rx& f, const Rx& v) {
        SPoint m = AsSPoint(testing::SwitchTermFormula(f, v));
        return AsS4(CorrectUnknownThru(m, {}, {}, boxes[k]));
      },
      [&](int k) { return OfDevice(LossyLine(r.Freq(k))); });
  EXPECT_LT(worst, 1e-4);
}

TEST(RemoteMeasureRecovery, TrlConvertsInsideEachLinesBandBothEdgesIncluded) {
  // Perfect 50-ohm terms; a line's conversion renormalises the points of its band from
  // the line's impedance to 50 ohm. The reference-plane losses, the per-point planes and
  // the enhanced isolation play no part under TRL.
  struct Case {
    const char* name;
    int line;          // 1 or 2
    int first, last;   // the band from point index first to last
    double widenHz;    // added below and above the band's edges
    int wantFirst, wantLast;
  };
  const Case cases[] = {
      {"line 1 on its edges", 1, 40, 80, 0.0, 40, 80},
      {"line 1 a hertz inside", 1, 40, 80, -1.0, 41, 79},
      {"line 2 on its edges", 2, 120, 150, 0.0, 120, 150},
  };
  const Cx zLine(40.0, -2.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recovery r;
    r.sweep.renderer.errorModel = WithoutCrosstalk();
    VnaState& st = r.st();
    st.cal.CalTRL = true;
    for (int k = 0; k < 201; ++k) SetTwelveTerms(st.err, k, r.EightTerms(k));
    EnhancementState& en = st.enh;
    en.TrlLine1ZOn = c.line == 1;
    en.TrlLine2ZOn = c.line == 2;
    en.TrlLine1ZRe = en.TrlLine2ZRe = zLine.real();
    en.TrlLine1ZIm = en.TrlLine2ZIm = zLine.imag();
    const double lo = r.Freq(c.first) - c.widenHz, hi = r.Freq(c.last) + c.widenHz;
    st.kitLines = c.line == 1 ? KitLineBands{lo, hi, 0.0, 0.0} : KitLineBands{0.0, 0.0, lo, hi};
    en.RefPlaneLossS11 = en.RefPlaneLossS21 = en.RefPlaneLossS12 = en.RefPlaneLossS22 = 3.0;
    en.EnhancedRefPlane = true;
    st.cal.EnhancedIso = 1;
    for (int k = 0; k < 201; ++k) SetPair(st.err.ErrIfP1Re, st.err.ErrIfP1Im, k, 0.1);
    ASSERT_EQ(r.Measure("ALL"), "OK");
    auto inBand = [&](int k) { return k >= c.wantFirst && k <= c.wantLast; };
    r.Check(
        [&](int k, const Rx& f, const Rx& v) {
          const S4 s = AsS4(Correct12Term(AsSPoint(testing::SwitchTermFormula(f, v)), TwelveTermsAt(st.err, k)));
          return inBand(k) ? FromM2(vorn::test::Renormalise(AsM2(s), zLine, 50.0)) : s;
        },
        [&](int k) {
          const S4 d = OfDevice(LossyLine(r.Freq(k)));
          return inBand(k) ? FromM2(vorn::test::Renormalise(AsM2(d), zLine, 50.0)) : d;
        });
  }
}

// The corrected point after a measurement with the settings, from the one without.
using Expect = std::function<S4(int k, double f, const S4& plain)>;

Cx LossFactor(double lossDb, double f, double times) {
  return std::pow(10.0, times * lossDb * std::sqrt(f / 1e9) / 20.0);
}
Cx Turn(double delay, double f, double times) { return std::polar(1.0, times * 2 * sim::kPi * f * delay); }

TEST(RemoteMeasureRecovery, EnhancementsInTheLibrarysOrderAndWithItsDifferences) {
  enum class Type { Response, OnePath, Twelve };
  struct Case {
    const char* name;
    Type type;
    std::function<void(VnaState&)> set;
    Expect want;
    std::array<bool, 4> checked;
  };
  const Case cases[] = {
      {"response: the loss without a plane length", Type::Response,
       [](VnaState& s) { s.enh.RefPlaneLossS21 = 0.5; },
       [](int, double f, const S4& p) { return S4{0, p[1] * LossFactor(0.5, f, 1), 0, 0}; },
       {false, true, false, false}},
      {"response: the scalar delay only", Type::Response,
       [](VnaState& s) {
         s.enh.RefPlaneLengthS21 = 0.3;
         s.enh.RefPlaneDelayS21 = 1e-9;
         s.enh.EnhancedRefPlane = true;
         for (int k = 0; k < 201; ++k) s.enh.EnRefPlaneDelayS21[k] = 4e-9, s.enh.EnRefPlaneLossS21[k] = 2.0;
       },
       [](int, double f, const S4& p) { return S4{0, p[1] * Turn(1e-9, f, 1), 0, 0}; },
       {false, true, false, false}},
      {"one path: a loss without a plane length does nothing", Type::OnePath,
       [](VnaState& s) { s.enh.RefPlaneLossS21 = 0.5, s.enh.RefPlaneLossS11 = 0.5; },
       [](int, double, const S4& p) { return p; }, {true, true, false, false}},
      {"one path: plane and loss, there and back for S11", Type::OnePath,
       [](VnaState& s) {
         s.enh.RefPlaneLengthS11 = s.enh.RefPlaneLengthS21 = 0.1;
         s.enh.RefPlaneDelayS11 = 2e-10, s.enh.RefPlaneDelayS21 = 3e-10;
         s.enh.RefPlaneLossS11 = 0.2, s.enh.RefPlaneLossS21 = 0.7;
       },
       [](int, double f, const S4& p) {
         return S4{p[0] * Turn(2e-10, f, 2) * LossFactor(0.2, f, 2), p[1] * Turn(3e-10, f, 1) * LossFactor(0.7, f, 1), 0, 0};
       },
       {true, true, false, false}},
      {"12-term: every loss keyed on its own setting", Type::Twelve,
       [](VnaState& s) { s.enh.RefPlaneLossS11 = 0.4, s.enh.RefPlaneLossS22 = 0.3, s.enh.RefPlaneLossS12 = 0.2; },
       [](int, double f, const S4& p) {
         return S4{p[0] * LossFactor(0.4, f, 2), p[1], p[2] * LossFactor(0.2, f, 1), p[3] * LossFactor(0.3, f, 2)};
       },
       {true, true, true, true}},
      {"12-term: a delay without a length does not turn", Type::Twelve,
       [](VnaState& s) { s.enh.RefPlaneDelayS21 = 1e-9, s.enh.RefPlaneDelayS11 = 1e-9; },
       [](int, double, const S4& p) { return p; }, {true, true, true, true}},
      {"12-term: the per-point planes", Type::Twelve,
       [](VnaState& s) {
         s.enh.RefPlaneLengthS22 = 0.1;
         s.enh.RefPlaneLossS22 = 9.0;  // the per-point loss is used instead
         s.enh.EnhancedRefPlane = true;
         for (int k = 0; k < 201; ++k) s.enh.EnRefPlaneDelayS22[k] = 1e-12 * k, s.enh.EnRefPlaneLossS22[k] = 0.01 * k;
       },
       [](int k, double f, const S4& p) {
         return S4{p[0], p[1], p[2], p[3] * Turn(1e-12 * k, f, 2) * std::pow(10.0, 2 * 0.01 * k / 20)};
       },
       {true, true, true, true}},
      {"12-term: loss before the impedance conversion", Type::Twelve,
       [](VnaState& s) {
         s.enh.RefPlaneLossS21 = 0.5;
         s.enh.ZoConversionOn = true;
         s.enh.SystemZo = 75;
       },
       [](int, double f, const S4& p) {
         const S4 lost{p[0], p[1] * LossFactor(0.5, f, 1), p[2], p[3]};
         return FromM2(vorn::test::Renormalise(AsM2(lost), 50.0, 75.0));
       },
       {true, true, true, true}},
      {"12-term: no conversion with an external match", Type::Twelve,
       [](VnaState& s) {
         s.enh.ZoConversionOn = true;
         s.enh.ExternalZoMatch = true;
         s.enh.SystemZo = 75;
       },
       [](int, double, const S4& p) { return p; }, {true, true, true, true}},
      {"response: the conversion rewrites the placeholders", Type::Response,
       [](VnaState& s) {
         s.enh.ZoConversionOn = true;
         s.enh.SystemZo = 25;
         for (int k = 0; k < 201; ++k) s.data.CorrS11Re[k] = s.data.CorrS12Re[k] = s.data.CorrS22Re[k] = 0.5;
       },
       [](int, double, const S4& p) {
         return FromM2(vorn::test::Renormalise({1e-6, Cx(1e-6, 1e-6), p[1], 1e-6}, 50.0, 25.0));
       },
       {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeasureRig r(100, 25, 201, 1000);
    r.sweep.renderer.connection = sim::ConnectDevice(LossyLine);
    VnaState& st = r.st();
    for (int k = 0; k < 201; ++k) SetTwelveTerms(st.err, k, r.Errors(k).Terms());
    st.cal.CalOn = true;
    st.cal.CalS21 = c.type == Type::Response;
    st.cal.CalS11S21 = c.type == Type::OnePath;
    st.cal.Cal12Term = c.type == Type::Twelve;
    ASSERT_EQ(r.Measure("x"), "OK");
    std::vector<S4> plain(201);
    for (int k = 0; k < 201; ++k) plain[k] = r.Corrected(k);
    c.set(st);
    ASSERT_EQ(r.Measure("x"), "OK");
    for (int k = 0; k < 201; ++k) {
      const S4 want = c.want(k, r.Freq(k), plain[k]), got = r.Corrected(k);
      // The rotation works in degrees with a rounded conversion factor.
      for (int s = 0; s < 4; ++s) {
        if (c.checked[s]) {
          ASSERT_LT(std::abs(got[s] - want[s]), 1e-6 * (1 + std::abs(want[s]))) << "point " << k + 1 << " S" << s;
        }
      }
    }
  }
}

TEST(RemoteMeasureRecovery, GetDataShowsWhatTheProgramDisplaysForTheSameSweep) {
  // The bytes of one two-direction sweep go through Measure and GetData, and through
  // the program's collector with its display channels: the numbers agree.
  Recovery r;
  VnaState& lib = r.st();
  for (int k = 0; k < 201; ++k) SetTwelveTerms(lib.err, k, r.Errors(k).Terms());
  lib.enh.RefPlaneLengthS21 = 0.2;
  lib.enh.RefPlaneDelayS21 = 4e-10;
  ASSERT_EQ(r.Measure("ALL"), "OK");
  const std::string bytes = r.sweep.TwoWaySweep();

  auto prog = std::make_unique<VnaState>(lib);
  ProgramMeasures(*prog, bytes);
  ExpectGetDataShowsWhatTheProgramPlots(r.s(), *prog);
  // The corrected data are the same numbers in both.
  for (int k = 0; k < 201; ++k) ASSERT_EQ(prog->data.CorrS21Re[k], lib.data.CorrS21Re[k]);
}

}  // namespace
}  // namespace vorn::remote::test
