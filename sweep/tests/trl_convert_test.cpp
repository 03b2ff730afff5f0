// TRL: the 12-term correction followed by the conversion from the line impedance to the
// system impedance inside each line's band.

#include <gtest/gtest.h>

#include "sweep/trl_convert.h"
#include "sweep/tests/error_model.h"

namespace vorn {
namespace {

using test::C;
using test::Dist;
using test::P;
using test::M2;
using test::Renormalise;

// M2 holds S11, S12, S21, S22 in that order; ExpectPoint relies on the same order.
SPoint ToPoint(const M2& s) { return {P(s[0]), P(s[1]), P(s[2]), P(s[3])}; }

void ExpectPoint(const SPoint& got, const M2& want, double tol) {
  EXPECT_LT(Dist(got.s11, want[0]), tol);
  EXPECT_LT(Dist(got.s12, want[1]), tol);
  EXPECT_LT(Dist(got.s21, want[2]), tol);
  EXPECT_LT(Dist(got.s22, want[3]), tol);
}

constexpr double kZ0 = 50.0;

TEST(TrlCorrection, RecoversTheDeviceReferredToTheSystemImpedance) {
  // The TRL terms correct to the line's impedance; the line conversion brings the device
  // back to 50 ohm. After TRL the load matches equal the opposite source matches.
  std::mt19937_64 g(21);
  // The generator has a fixed seed, so a failing iteration comes back on the next run.
  for (int n = 0; n < 1001; ++n) {
    test::Model m = test::RandomModel(g);
    m.Lf = m.Sr;
    m.Lr = m.Sf;
    const test::Device d = test::RandomDevice(g);
    const C zl(std::uniform_real_distribution<double>(30.0, 80.0)(g),
               std::uniform_real_distribution<double>(-5.0, 5.0)(g));
    const M2 dev{d.s11, d.s12, d.s21, d.s22};
    // The device is first expressed at the line impedance, because that is what the correction
    // alone would return; CorrectTRL has to undo this step as well.
    const M2 atLine = Renormalise(dev, kZ0, zl);
    const test::Measured raw =
        test::Measure(m, {atLine[0], atLine[1], atLine[2], atLine[3]});
    const double f = 1e9;
    // The band of 100 MHz to 2 GHz contains the 1 GHz test frequency, and -1 switches the line on,
    // so the conversion does take place.
    const TrlLine line1{-1, zl.real(), zl.imag(), 1e8, 2e9};
    const SPoint s = CorrectTRL(test::ToSPoint(raw), test::ToTerms(m), f, line1, TrlLine{}, kZ0);
    ExpectPoint(s, dev, 1e-12);
  }
}

TEST(TrlCorrection, LineAtTheSystemImpedanceLeavesThePointUnchanged) {
  const SPoint in{{0.3, -0.2}, {0.1, 0.05}, {0.7, 0.4}, {-0.25, 0.15}};
  SPoint s = in;
  // The same eight fields are passed twice, so the point is converted in place.
  ConvertTRLLineZ(s.s11.re, s.s11.im, s.s12.re, s.s12.im, s.s21.re, s.s21.im, s.s22.re, s.s22.im,
                  s.s11.re, s.s11.im, s.s12.re, s.s12.im, s.s21.re, s.s21.im, s.s22.re, s.s22.im,
                  kZ0, 0.0, kZ0);
  ExpectPoint(s, {C(0.3, -0.2), C(0.1, 0.05), C(0.7, 0.4), C(-0.25, 0.15)}, 1e-15);
}

TEST(TrlCorrection, ShortAtBothPortsStaysFinite) {
  SPoint s{{1.0, 0.0}, {}, {}, {1.0, 0.0}};  // D = 0
  ConvertTRLLineZ(s.s11.re, s.s11.im, s.s12.re, s.s12.im, s.s21.re, s.s21.im, s.s22.re, s.s22.im,
                  s.s11.re, s.s11.im, s.s12.re, s.s12.im, s.s21.re, s.s21.im, s.s22.re, s.s22.im,
                  40.0, 3.0, kZ0);
  // Only finiteness is pinned; no particular value is promised for this point.
  for (CPair v : {s.s11, s.s12, s.s21, s.s22}) EXPECT_TRUE(std::isfinite(v.re) && std::isfinite(v.im));
}

TEST(TrlCorrection, BandRule) {
  const M2 dev{C(0.3, -0.2), C(0.1, 0.05), C(0.7, 0.4), C(-0.25, 0.15)};
  const C z1(40.0, 2.0), z2(65.0, -3.0);
  const M2 by1 = Renormalise(dev, z1, kZ0);
  const M2 by2 = Renormalise(dev, z2, kZ0);
  const TrlLine on1{-1, z1.real(), z1.imag(), 1e9, 2e9};
  const TrlLine on2{-1, z2.real(), z2.imag(), 1.5e9, 3e9};
  TrlLine off1 = on1, off2 = on2;
  off1.On = off2.On = 0;
  TrlLine one1 = on1;
  one1.On = 1;  // only -1 switches a line on
  const TrlLine absent{-1, z2.real(), z2.imag(), 0.0, 0.0};  // a line the kit lacks
  struct Case {
    const char* what;
    double f;
    TrlLine l1, l2;
    // The expected return value: the number of the line applied, or 0 for none.
    int used;
  } cases[] = {
      {"at line 1's lower end", 1e9, on1, on2, 1},
      {"at line 1's upper end", 2e9, on1, off2, 1},
      {"just below line 1", 1e9 - 1.0, on1, off2, 0},
      {"just above line 1", 2e9 + 1.0, on1, off2, 0},
      {"in both bands: line 1 only, once", 1.7e9, on1, on2, 1},
      {"in both bands, line 1 off", 1.7e9, off1, on2, 2},
      {"in line 2 only", 2.5e9, on1, on2, 2},
      {"at line 2's upper end", 3e9, on1, on2, 2},
      {"both off", 1.7e9, off1, off2, 0},
      {"line 1 flag 1", 1.2e9, one1, off2, 0},
      {"band 0 to 0", 3e5, off1, absent, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SPoint s = ToPoint(dev);
    EXPECT_EQ(ApplyTrlLineZ(s, c.f, c.l1, c.l2, kZ0), c.used);
    // The result is compared with a single conversion by the chosen line, so applying both lines
    // in turn would fail even if the return value were right. With 0 the device must come back as
    // it went in.
    ExpectPoint(s, c.used == 1 ? by1 : c.used == 2 ? by2 : dev, 1e-13);
  }
}

}  // namespace
}  // namespace vorn
