// Each correction against a device seen through a known error model (the independent
// forward model of error_model.h), fed unquantised raw values.

#include <gtest/gtest.h>

#include <cmath>

#include "sweep/correction.h"
#include "sweep/tests/error_model.h"

namespace vorn {
namespace {

using test::C;
using test::Cx;
using test::Dist;
using test::P;

constexpr double kExact = 1e-12;
constexpr int kTrials = 1001;

TEST(OnePortCorrection, RecoversTheDeviceReflection) {
  std::mt19937_64 g(11);
  for (int n = 0; n < kTrials; ++n) {
    const test::Model m = test::RandomModel(g);
    test::Device d = test::RandomDevice(g);
    d.s21 = d.s12 = 0.0;  // a one-port device
    const test::Measured raw = test::Measure(m, d);
    const CPair s11 = CorrectOnePort(P(raw.m11), P(m.Df), P(m.Rf), P(m.Sf));
    ASSERT_LT(Dist(s11, d.s11), kExact) << "trial " << n;
  }
}

TEST(ResponseCorrection, RecoversTheTransmissionOfAMatchedSystem) {
  // The response correction is exact when neither port reflects.
  std::mt19937_64 g(12);
  for (int n = 0; n < kTrials; ++n) {
    test::Model m = test::RandomModel(g);
    m.Sf = m.Lf = 0.0;
    const test::Device d = test::RandomDevice(g);
    const test::Measured raw = test::Measure(m, d);
    ASSERT_LT(Dist(CorrectResponse(P(raw.m21), P(m.If), P(m.Tf)), d.s21), kExact);
  }
}

// The one-path transmission tracking as the S11+S21 calibration computes it from the
// flush thru: the thru transmission less the isolation, times (1 - Sf x E_L) with E_L
// the corrected thru reflection (the port-2 load match seen from port 1).
C OnePathTracking(const test::Model& m) {
  const test::Measured thru = test::Measure(m, {0.0, 1.0, 1.0, 0.0});
  const C el = (thru.m11 - m.Df) / (m.Rf + m.Sf * (thru.m11 - m.Df));
  return (thru.m21 - m.If) * (1.0 - m.Sf * el);
}

TEST(OnePathCorrection, TheThruReadsExactlyOne) {
  std::mt19937_64 g(13);
  for (int n = 0; n < kTrials; ++n) {
    const test::Model m = test::RandomModel(g);
    const test::Measured raw = test::Measure(m, {0.0, 1.0, 1.0, 0.0});
    const CPair s11c = CorrectOnePort(P(raw.m11), P(m.Df), P(m.Rf), P(m.Sf));
    const CPair s21 = CorrectOnePath(P(raw.m21), s11c, P(m.If), P(m.Sf), P(OnePathTracking(m)));
    ASSERT_LT(Dist(s21, 1.0), kExact);
  }
}

TEST(OnePathCorrection, IsExactWithPort2Matched) {
  // With a matched port 2 (Lf = 0) the one-port correction is exact, and so is the
  // transmission (M21 - If) (1 - Sf S11) / Tf. The earlier division by (1 + Sf S11) gave
  // S21 / (1 - (Sf S11)^2), a gap of the order of 1e-2 for these devices.
  std::mt19937_64 g(14);
  double largestOldGap = 0.0;
  for (int n = 0; n < kTrials; ++n) {
    test::Model m = test::RandomModel(g);
    m.Lf = 0.0;
    const test::Device d = test::RandomDevice(g);
    const test::Measured raw = test::Measure(m, d);
    const CPair s11c = CorrectOnePort(P(raw.m11), P(m.Df), P(m.Rf), P(m.Sf));
    ASSERT_LT(Dist(s11c, d.s11), kExact);
    const CPair s21 = CorrectOnePath(P(raw.m21), s11c, P(m.If), P(m.Sf), P(OnePathTracking(m)));
    ASSERT_LT(Dist(s21, d.s21), kExact) << "trial " << n;
    const C x = m.Sf * d.s11;
    largestOldGap = std::max(largestOldGap, std::abs(d.s21 * x * x / (1.0 - x * x)));
  }
  EXPECT_GT(largestOldGap, 1e-3);  // the devices are mismatched enough to show the old gap
}

TEST(TwelveTermCorrection, RecoversTheDevice) {
  std::mt19937_64 g(15);
  for (int n = 0; n < kTrials; ++n) {
    const test::Model m = test::RandomModel(g);
    const test::Device d = test::RandomDevice(g);
    const SPoint s = Correct12Term(test::ToSPoint(test::Measure(m, d)), test::ToTerms(m));
    ASSERT_LT(Dist(s.s11, d.s11), kExact) << n;
    ASSERT_LT(Dist(s.s21, d.s21), kExact) << n;
    ASSERT_LT(Dist(s.s12, d.s12), kExact) << n;
    ASSERT_LT(Dist(s.s22, d.s22), kExact) << n;
  }
}

TEST(TwelveTermCorrection, IdealTermsReturnTheRawValues) {
  TwelveTerms t;
  t.Rf = t.Tf = t.Rr = t.Tr = One();
  const SPoint raw{{0.3, -0.2}, {0.1, 0.05}, {0.7, 0.4}, {-0.25, 0.15}};
  const SPoint s = Correct12Term(raw, t);
  EXPECT_LT(std::abs(s.s11.re - raw.s11.re) + std::abs(s.s11.im - raw.s11.im), 1e-15);
  EXPECT_EQ(s.s21, raw.s21);
  EXPECT_EQ(s.s12, raw.s12);
  EXPECT_LT(std::abs(s.s22.re - raw.s22.re) + std::abs(s.s22.im - raw.s22.im), 1e-15);
}

TEST(TwelveTermCorrection, ZeroTermsGiveFiniteValues) {
  const TwelveTerms zero{};  // a fresh program: every term 0
  const SPoint s = Correct12Term({{0.3, -0.2}, {0.1, 0.05}, {0.7, 0.4}, {-0.25, 0.15}}, zero);
  for (CPair v : {s.s11, s.s12, s.s21, s.s22}) {
    EXPECT_TRUE(std::isfinite(v.re));
    EXPECT_TRUE(std::isfinite(v.im));
  }
}

// --- enhanced isolation --------------------------------------------------------------

struct IsoTerms {
  C If0, IfP1, IfP2, Ir0, IrP1, IrP2;
};

void SetIsolationTerms(ErrorTermSet& e, int i, const IsoTerms& t, C ifOld, C irOld) {
  auto put = [i](PointArray& re, PointArray& im, C v) {
    re[i] = v.real();
    im[i] = v.imag();
  };
  put(e.ErrIf0Re, e.ErrIf0Im, t.If0);
  put(e.ErrIfP1Re, e.ErrIfP1Im, t.IfP1);
  put(e.ErrIfP2Re, e.ErrIfP2Im, t.IfP2);
  put(e.ErrIr0Re, e.ErrIr0Im, t.Ir0);
  put(e.ErrIrP1Re, e.ErrIrP1Im, t.IrP1);
  put(e.ErrIrP2Re, e.ErrIrP2Im, t.IrP2);
  put(e.ErrIfRe, e.ErrIfIm, ifOld);
  put(e.ErrIrRe, e.ErrIrIm, irOld);
}

C IfAt(const ErrorTermSet& e, int i) { return {e.ErrIfRe[i], e.ErrIfIm[i]}; }
C IrAt(const ErrorTermSet& e, int i) { return {e.ErrIrRe[i], e.ErrIrIm[i]}; }

TEST(EnhancedIsolation, UpdateRulesOfBothModels) {
  const IsoTerms t{{1e-3, 2e-4}, {0.01, -0.02}, {-0.03, 0.005}, {-2e-3, 1e-4}, {0.02, 0.01}, {0.004, -0.01}};
  const C a(0.4, -0.3), b(-0.2, 0.6), ifOld(7.0, 8.0), irOld(9.0, 10.0);
  const C ifModel = a * t.IfP1 + t.If0 + b * t.IfP2;
  const C irModel = a * t.IrP1 + t.Ir0 + b * t.IrP2;
  struct Case {
    int enhancedIso;
    bool measured;
    C if2, ir2;  // after the two-port update
    C if1;       // after the one-path update
  } cases[] = {
      {1, false, ifModel, irModel, a * t.IfP1 + t.If0},
      {1, true, ifModel, irModel, a * t.IfP1 + t.If0},
      {0, false, t.If0, t.Ir0, t.If0},
      {0, true, ifOld, irOld, t.If0},  // the one-path rule resets whatever was measured
      {-1, false, t.If0, t.Ir0, t.If0},  // only 1 selects the model
      {-1, true, ifOld, irOld, t.If0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "EnhancedIso " << c.enhancedIso << " measured " << c.measured);
    ErrorTermSet e;
    const int point = 10001, i = point - 1;
    SetIsolationTerms(e, i, t, ifOld, irOld);
    UpdateIsolation2Port(e, {c.enhancedIso, c.measured}, a.real(), a.imag(), b.real(), b.imag(), point);
    EXPECT_LT(std::abs(IfAt(e, i) - c.if2), 1e-17);
    EXPECT_LT(std::abs(IrAt(e, i) - c.ir2), 1e-17);

    SetIsolationTerms(e, i, t, ifOld, irOld);
    UpdateIsolation1Path(e, c.enhancedIso, a.real(), a.imag(), point);
    EXPECT_LT(std::abs(IfAt(e, i) - c.if1), 1e-17);
    EXPECT_EQ(IrAt(e, i), irOld);
  }
}

TEST(EnhancedIsolation, LibraryBuildTakesTheLoadReadingsOff) {
  const IsoTerms t{{1e-3, 2e-4}, {0.01, -0.02}, {-0.03, 0.005}, {-2e-3, 1e-4}, {0.02, 0.01}, {0.004, -0.01}};
  ErrorTermSet e;
  PointArray l1re, l1im, l2re, l2im;
  const int i = 4;
  l1re[i] = 0.05;
  l1im[i] = -0.01;
  l2re[i] = 0.02;
  l2im[i] = 0.03;
  const CalLoadReadings loads{l1re, l1im, l2re, l2im};
  SetIsolationTerms(e, i, t, 0.0, 0.0);
  const C a(0.4, -0.3), b(-0.2, 0.6);
  UpdateIsolation2Port(e, {1, false, BuildVariant::Library, &loads}, a.real(), a.imag(), b.real(),
                       b.imag(), i + 1);
  const C al = a - C(0.05, -0.01), bl = b - C(0.02, 0.03);
  EXPECT_LT(std::abs(IfAt(e, i) - (al * t.IfP1 + t.If0 + bl * t.IfP2)), 1e-17);
  EXPECT_LT(std::abs(IrAt(e, i) - (al * t.IrP1 + t.Ir0 + bl * t.IrP2)), 1e-17);
}

TEST(EnhancedIsolation, PointsOutsideThePlanChangeNothing) {
  ErrorTermSet e;
  e.ErrIf0Re.Fill(1.0);
  e.ErrIr0Re.Fill(1.0);
  const ErrorTermSet before = e;
  for (int point : {0, -1, kMaxPoints + 1}) {
    UpdateIsolation2Port(e, {0, false}, 0.1, 0.1, 0.1, 0.1, point);
    UpdateIsolation1Path(e, 0, 0.1, 0.1, point);
  }
  EXPECT_EQ(e.ErrIfRe, before.ErrIfRe);
  EXPECT_EQ(e.ErrIrRe, before.ErrIrRe);
}

TEST(EnhancedIsolation, TwelveTermWithReflectionDependentCrosstalk) {
  // Crosstalk that follows the raw port reflections: the two-port update rebuilds the
  // isolation of the point from the model, and the 12-term correction then recovers the
  // device.
  std::mt19937_64 g(16);
  ErrorTermSet e;
  for (int n = 0; n < kTrials; ++n) {
    test::Model m = test::RandomModel(g);
    const IsoTerms t{test::RandomC(g, 1e-5, 1e-3), test::RandomC(g, 1e-4, 1e-2),
                     test::RandomC(g, 1e-4, 1e-2), test::RandomC(g, 1e-5, 1e-3),
                     test::RandomC(g, 1e-4, 1e-2), test::RandomC(g, 1e-4, 1e-2)};
    const test::Device d = test::RandomDevice(g);
    m.If = m.Ir = 0.0;
    test::Measured raw = test::Measure(m, d);
    raw.m21 += raw.m11 * t.IfP1 + t.If0 + raw.m22 * t.IfP2;
    raw.m12 += raw.m11 * t.IrP1 + t.Ir0 + raw.m22 * t.IrP2;

    const int i = n;
    SetIsolationTerms(e, i, t, 0.0, 0.0);
    UpdateIsolation2Port(e, {1, true}, raw.m11.real(), raw.m11.imag(), raw.m22.real(),
                         raw.m22.imag(), i + 1);
    m.If = IfAt(e, i);
    m.Ir = IrAt(e, i);
    const SPoint s = Correct12Term(test::ToSPoint(raw), test::ToTerms(m));
    ASSERT_LT(Dist(s.s11, d.s11), kExact);
    ASSERT_LT(Dist(s.s21, d.s21), kExact);
    ASSERT_LT(Dist(s.s12, d.s12), kExact);
    ASSERT_LT(Dist(s.s22, d.s22), kExact);
  }
}

// --- unknown thru ---------------------------------------------------------------------

using test::M2;

TEST(UnknownThruCorrection, RecoversTheDeviceBetweenTwoErrorBoxes) {
  std::mt19937_64 g(17);
  for (int n = 0; n < kTrials; ++n) {
    // Port-1 box E1 and port-2 box E2 as two-ports; the analyser sees E1, the device and
    // E2 in cascade, plus crosstalk. A calibration knows A and B up to factors that K
    // carries.
    const M2 e1 = test::RandomBox(g, true), e2 = test::RandomBox(g, false);
    const test::Device d = test::RandomDevice(g);
    const M2 meas = test::Cascade(e1, d, e2);
    const C isoF = test::RandomC(g, 1e-5, 1e-3), isoR = test::RandomC(g, 1e-5, 1e-3);
    const BoxTerms box =
        test::BoxesFor(e1, e2, test::RandomC(g, 0.5, 2.0), test::RandomC(g, 0.5, 2.0));

    SPoint raw{P(meas[0]), P(meas[1] + isoR), P(meas[2] + isoF), P(meas[3])};
    const SPoint s = CorrectUnknownThru(raw, P(isoF), P(isoR), box);
    ASSERT_LT(Dist(s.s11, d.s11), kExact) << n;
    ASSERT_LT(Dist(s.s21, d.s21), kExact) << n;
    ASSERT_LT(Dist(s.s12, d.s12), kExact) << n;
    ASSERT_LT(Dist(s.s22, d.s22), kExact) << n;
    // The raw transmissions are left without the isolation.
    ASSERT_LT(Dist(raw.s21, meas[2]), 1e-15);
    ASSERT_LT(Dist(raw.s12, meas[1]), 1e-15);
  }
}

TEST(UnknownThruCorrection, IdentityBoxesReturnTheRawValues) {
  BoxTerms box;
  box.A11 = box.A22 = box.B11 = box.B22 = box.K = One();
  const SPoint in{{0.3, -0.2}, {0.1, 0.05}, {0.7, 0.4}, {-0.25, 0.15}};
  SPoint raw = in;
  const SPoint s = CorrectUnknownThru(raw, {}, {}, box);
  for (auto [x, y] : {std::pair{s.s11, in.s11}, {s.s12, in.s12}, {s.s21, in.s21}, {s.s22, in.s22}}) {
    EXPECT_NEAR(x.re, y.re, 1e-15);
    EXPECT_NEAR(x.im, y.im, 1e-15);
  }
}

TEST(UnknownThruCorrection, ZeroTransmissionGivesFiniteValues) {
  BoxTerms box;
  box.A11 = box.A22 = box.B11 = box.B22 = box.K = One();
  SPoint raw{{0.3, -0.2}, {0.0, 0.0}, {0.0, 0.0}, {-0.25, 0.15}};
  const SPoint s = CorrectUnknownThru(raw, {}, {}, box);
  for (CPair v : {s.s11, s.s12, s.s21, s.s22}) {
    EXPECT_TRUE(std::isfinite(v.re) && std::isfinite(v.im));
  }
}

}  // namespace
}  // namespace vorn
