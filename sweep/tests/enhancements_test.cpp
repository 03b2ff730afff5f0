/*
 * Exercises three steps applied to sweep data: turning a reading by a delay, changing the
 * reference impedance, and removing fixture networks. The rotation and renormalisation tests pass
 * plain numbers and read results from output arguments. The de-embedding tests put networks and
 * readings into a shared VnaState at one index, set the loaded flags, call a routine and read the
 * same arrays back, since the routines work in place. Expected values come from closed formulas,
 * simulated cascades or a second route through Z. Rotation counts points from 1, while
 * de-embedding indexes from 0.
 */
#include "sweep/enhancements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "sim/rf_models.h"

namespace vorn {
namespace {

using sim::Cplx;

TEST(RotateRefPlane, RotatesByTheDelayAndKeepsTheMagnitude) {
  SweepPlan plan;
  plan.StartFreq = 1e9;
  plan.StepFreq = 10e6;
  // Point 11 is at 1.1 GHz; a reflection plane of 50 ps adds 720 x f x delay degrees.
  const Cplx in = std::polar(0.5, 30 * M_PI / 180);
  double re, im;
  // A negative delay turns the phase forward. Here 1.1e9 x 100e-12 x 360 = 39.6 degrees, which
  // takes the reading from 30 to 69.6 degrees. The parts are held to 2e-6 but the magnitude to
  // 1e-12, so a small angle error is accepted and a change of length is not.
  RotateRefPlane(plan, in.real(), in.imag(), -2 * 50e-12, 11, re, im);
  const Cplx expected = in * std::polar(1.0, 2 * M_PI * 1.1e9 * 2 * 50e-12);
  EXPECT_NEAR(re, expected.real(), 2e-6);
  EXPECT_NEAR(im, expected.imag(), 2e-6);
  EXPECT_NEAR(std::hypot(re, im), 0.5, 1e-12);

  RotateRefPlane(plan, in.real(), in.imag(), 0.0, 7, re, im);
  EXPECT_NEAR(re, in.real(), 2e-6);
  EXPECT_NEAR(im, in.imag(), 2e-6);
}

TEST(RotateRefPlane, WrapsIntoPlusMinus180) {
  SweepPlan plan;
  plan.StartFreq = 1e9;
  plan.StepFreq = 0;
  struct Case {
    // The outputs are the sums folded by whole turns: 170 + 20 = 190 reads as -170, and 10 + 1090
    // = 1100 loses three turns and reads as 20.
    double phaseIn, shift, phaseOut;  // shift = -f tau 360
  } cases[] = {{170, 20, -170}, {100, 80, 180}, {10, 1090, 20}, {-10, -1090, -20},
               {0, -200, 160},  {45, 0, 45}};
  for (const auto& c : cases) {
    const Cplx in = std::polar(0.8, c.phaseIn * M_PI / 180);
    double re, im;
    RotateRefPlane(plan, in.real(), in.imag(), -c.shift / 360 / 1e9, 1, re, im);
    const double out = std::atan2(im, re) * 180 / M_PI;
    // 180 and -180 are the same direction, and rounding in the tiny imaginary part decides which
    // one atan2 returns. So this case checks the absolute angle and a negative real part.
    if (c.phaseOut == 180) {
      EXPECT_LT(re, 0);
      EXPECT_NEAR(std::fabs(out), 180, 1e-4);
    } else {
      EXPECT_NEAR(out, c.phaseOut, 1e-4) << c.phaseIn << " " << c.shift;
    }
    EXPECT_NEAR(std::hypot(re, im), 0.8, 1e-12);
  }
}

TEST(RotateRefPlane, CwModeUsesTheStartFrequency) {
  SweepPlan plan;
  plan.StartFreq = 2e9;
  // The step is not zero on purpose. Without CW mode, point 50 would lie at 2 + 49 = 51 GHz, and
  // the delay of 1e-10 s would turn it 4.9 turns further than point 1, so the exact comparison
  // would fail.
  plan.StepFreq = 1e9;
  plan.CWMode = true;
  double r1, i1, r2, i2;
  RotateRefPlane(plan, 0.3, 0.4, 1e-10, 1, r1, i1);
  RotateRefPlane(plan, 0.3, 0.4, 1e-10, 50, r2, i2);
  EXPECT_EQ(r1, r2);
  EXPECT_EQ(i1, i2);
}

TEST(RotateRefPlane, NoNaNNearNinetyDegrees) {
  SweepPlan plan;
  plan.StartFreq = 1e9;
  plan.StepFreq = 0;
  // The input lies on the real axis, so the output angle is q0 + d and the real part passes
  // through zero as d changes sign. The magnitudes span extremes because a ratio of the two parts
  // is most delicate there; the tolerance scales with m to stay relative.
  for (double m : {1e-100, 1e-9, 0.7, 1.0, 3.3e7}) {
    for (double d = -1e-5; d <= 1e-5; d += 1e-7) {
      for (double q0 : {90.0, -90.0, 270.0}) {
        double re, im;
        RotateRefPlane(plan, m, 0.0, -(q0 + d) / 360 / 1e9, 1, re, im);
        ASSERT_TRUE(std::isfinite(re) && std::isfinite(im)) << m << " " << d;
        EXPECT_NEAR(std::hypot(re, im), m, m * 1e-12);
      }
    }
  }
}

TEST(RenormaliseZ0, MatchesAnIndependentRenormalisation) {
  // A network renormalised from 50 to 75 ohms; expected values from scikit-rf.
  const double s[8] = {0.1, 0.2, 0.7, -0.1, 0.68, -0.12, -0.15, 0.05};  // S11 S12 S21 S22
  const double expected[8] = {-0.016332305583825, 0.177563863366963,  0.681480528982414,
                              -0.066019036628276, 0.663012387114731,  -0.086241956676635,
                              -0.251571024381550, 0.021505017552584};
  double o[8];
  RenormaliseZ0(50.0f, 75.0f, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], o[0], o[1], o[2],
                o[3], o[4], o[5], o[6], o[7]);
  EXPECT_NEAR(o[0], expected[0], 1e-12);
  EXPECT_NEAR(o[1], expected[1], 1e-12);
  EXPECT_NEAR(o[2], expected[2], 1e-12);
  EXPECT_NEAR(o[3], expected[3], 1e-12);
  EXPECT_NEAR(o[4], expected[4], 1e-12);
  EXPECT_NEAR(o[5], expected[5], 1e-12);
  EXPECT_NEAR(o[6], expected[6], 1e-12);
  EXPECT_NEAR(o[7], expected[7], 1e-12);

  double z[8];
  SToZ(50.0f, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], z[0], z[1], z[2], z[3], z[4], z[5],
       z[6], z[7]);
  const double zExpected[8] = {147.453387903593, 34.379263301501, 122.783083219645,
                               9.095043201455,   120.127330604820, 4.947703501592,
                               110.527512505684, -0.454752160073};
  // The impedances reach about 150 ohms, so their absolute tolerance is wider than that of the
  // S-parameters.
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(z[k], zExpected[k], 1e-9) << k;
}

TEST(RenormaliseZ0, SameReferenceAndMatchedLoad) {
  double o[8];
  RenormaliseZ0(50.0f, 50.0f, 0.3, -0.2, 0.5, 0.1, 0.45, 0.12, -0.1, 0.33, o[0], o[1], o[2], o[3],
                o[4], o[5], o[6], o[7]);
  const double in[8] = {0.3, -0.2, 0.5, 0.1, 0.45, 0.12, -0.1, 0.33};
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(o[k], in[k], 1e-14);
  // All-zero S-parameters mean that each port looks like 50 ohms. Seen in 75 ohms that reflects
  // (50 - 75) / (50 + 75) = -0.2.
  RenormaliseZ0(50.0f, 75.0f, 0, 0, 0, 0, 0, 0, 0, 0, o[0], o[1], o[2], o[3], o[4], o[5], o[6],
                o[7]);
  EXPECT_NEAR(o[0], -0.2, 1e-14);
  EXPECT_NEAR(o[1], 0.0, 1e-14);
}

// Renormalisation through Z (S to Z in the old reference, Z to S in the new one): equal
// to the S-domain form wherever the network has a Z matrix.
void RenormaliseThroughZ(float zo, float zn, const double s[8], double o[8]) {
  double z[8];
  SToZ(zo, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], z[0], z[1], z[2], z[3], z[4], z[5],
       z[6], z[7]);
  ZToS(zn, z[0], z[1], z[2], z[3], z[4], z[5], z[6], z[7], o[0], o[1], o[2], o[3], o[4], o[5],
       o[6], o[7]);
}

void Renormalise(float zo, float zn, const double s[8], double o[8]) {
  RenormaliseZ0(zo, zn, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], o[0], o[1], o[2], o[3],
                o[4], o[5], o[6], o[7]);
}

TEST(RenormaliseZ0, AgreesWithTheRoadThroughZOnRandomNetworks) {
  uint64_t seed = 12345;
  auto uniform = [&seed](double lo, double hi) {
    // A 64-bit linear congruential generator with a fixed seed, so a failing trial can be
    // repeated. Unsigned overflow wraps by definition. The top 53 bits divided by 2^53 give a
    // double from 0 up to but not including 1.
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return lo + (hi - lo) * static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  const float refs[][2] = {{50, 75}, {75, 50}, {50, 25}, {50, 50}, {50, 300}, {300, 12.5f}};
  for (int n = 0; n < 2000; ++n) {
    double s[8];
    for (int k = 0; k < 8; k += 2) {
      const Cplx v = std::polar(uniform(0.0, 0.9), uniform(-M_PI, M_PI));
      s[k] = v.real();
      s[k + 1] = v.imag();
    }
    // The 6 is the number of rows in refs and must change with them.
    const auto& r = refs[n % 6];
    double want[8], got[8];
    RenormaliseThroughZ(r[0], r[1], s, want);
    Renormalise(r[0], r[1], s, got);
    for (int k = 0; k < 8; ++k) ASSERT_NEAR(got[k], want[k], 1e-12) << n << " " << k;
  }
}

TEST(RenormaliseZ0, LinesKeepTheirTransmission) {
  // A zero-length thru is a thru in any reference; a near thru stays near one; a 50-ohm
  // line seen in 75 ohms against its ABCD matrix.
  const double thru[8] = {0, 0, 1, 0, 1, 0, 0, 0};
  // For a thru, (1 - S11)(1 - S22) - S12 S21 is 1 - 1 = 0, so it has no Z matrix. That is why only
  // the direct form is tried here.
  for (float zn : {75.0f, 25.0f, 50.0f, 1000.0f}) {
    double o[8];
    Renormalise(50.0f, zn, thru, o);
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(o[k], thru[k], 1e-15) << zn << " " << k;
  }

  const double near[8] = {0, 0, 0.999, 0, 0.999, 0, 0, 0};
  double o[8], viaZ[8];
  Renormalise(50.0f, 75.0f, near, o);
  RenormaliseThroughZ(50.0f, 75.0f, near, viaZ);
  // The same determinant is 1 - 0.999^2, about 0.002, so the route through Z divides by a small
  // number and loses digits. The tolerance is 1e-9 here instead of 1e-12.
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(o[k], viaZ[k], 1e-9) << k;
  EXPECT_NEAR(o[4], 0.999, 1e-3);
  EXPECT_LT(std::hypot(o[0], o[1]), 1e-3);

  for (double theta : {0.1, 0.7, M_PI / 2, 2.5}) {
    const Cplx line = std::polar(1.0, -theta);  // matched in 50 ohms
    const double s[8] = {0, 0, line.real(), line.imag(), line.real(), line.imag(), 0, 0};
    const double zr = 75.0, zc = 50.0;
    const Cplx A = std::cos(theta), B = Cplx(0, zc * std::sin(theta)),
               C = Cplx(0, std::sin(theta) / zc), D = std::cos(theta);
    // Standard conversion from ABCD to S in 75 ohms. For theta = pi/2, A and D vanish, B / zr =
    // 0.667j and C zr = 1.5j, so S11 = -0.833 / 2.167 = -0.385 and S21 = -0.923j. The line is
    // symmetric and reciprocal, so the same two values serve for S22 and S12.
    const Cplx den = A + B / zr + C * zr + D;
    const Cplx s11 = (A + B / zr - C * zr - D) / den, s21 = 2.0 / den;
    Renormalise(50.0f, 75.0f, s, o);
    SCOPED_TRACE(theta);
    EXPECT_NEAR(o[0], s11.real(), 1e-12);
    EXPECT_NEAR(o[1], s11.imag(), 1e-12);
    EXPECT_NEAR(o[4], s21.real(), 1e-12);
    EXPECT_NEAR(o[5], s21.imag(), 1e-12);
    EXPECT_NEAR(o[2], s21.real(), 1e-12);
    EXPECT_NEAR(o[6], s11.real(), 1e-12);
    EXPECT_NEAR(o[7], s11.imag(), 1e-12);
  }
}

// Holds one VnaState, built afresh for each test, with helpers that move whole S-matrices in and
// out of its separate real and imaginary arrays. SetNetworks stores the fixtures of one index but
// does not mark them as loaded; a test must set the port flags itself before a routine will use
// them.
class Deembed : public ::testing::Test {
protected:
  void SetNetworks(int k, const sim::SMatrix& a, const sim::SMatrix& b) {
    auto& e = st.enh;
    e.DeembedP1S11Re[k] = a.s11.real(), e.DeembedP1S11Im[k] = a.s11.imag();
    e.DeembedP1S12Re[k] = a.s12.real(), e.DeembedP1S12Im[k] = a.s12.imag();
    e.DeembedP1S21Re[k] = a.s21.real(), e.DeembedP1S21Im[k] = a.s21.imag();
    e.DeembedP1S22Re[k] = a.s22.real(), e.DeembedP1S22Im[k] = a.s22.imag();
    e.DeembedP2S11Re[k] = b.s11.real(), e.DeembedP2S11Im[k] = b.s11.imag();
    e.DeembedP2S12Re[k] = b.s12.real(), e.DeembedP2S12Im[k] = b.s12.imag();
    e.DeembedP2S21Re[k] = b.s21.real(), e.DeembedP2S21Im[k] = b.s21.imag();
    e.DeembedP2S22Re[k] = b.s22.real(), e.DeembedP2S22Im[k] = b.s22.imag();
  }
  void SetData(int k, const sim::SMatrix& s) {
    auto& d = st.data;
    d.CorrS11Re[k] = s.s11.real(), d.CorrS11Im[k] = s.s11.imag();
    d.CorrS12Re[k] = s.s12.real(), d.CorrS12Im[k] = s.s12.imag();
    d.CorrS21Re[k] = s.s21.real(), d.CorrS21Im[k] = s.s21.imag();
    d.CorrS22Re[k] = s.s22.real(), d.CorrS22Im[k] = s.s22.imag();
  }
  sim::SMatrix Data(int k) const {
    const auto& d = st.data;
    return {{d.CorrS11Re[k], d.CorrS11Im[k]},
            {d.CorrS12Re[k], d.CorrS12Im[k]},
            {d.CorrS21Re[k], d.CorrS21Im[k]},
            {d.CorrS22Re[k], d.CorrS22Im[k]}};
  }
  // A tolerance of 0 demands equal values, which the tests use to show that a parameter was left
  // untouched.
  static void ExpectNear(Cplx a, Cplx b, double tol = 1e-12) {
    EXPECT_NEAR(a.real(), b.real(), tol);
    EXPECT_NEAR(a.imag(), b.imag(), tol);
  }
  // Fixtures: a mismatched lossy line on each side, the device a mismatched two-port.
  static sim::SMatrix FixtureA(double f) { return sim::Line({0.05, 3.0, 60.0, 0.7, 50.0}, f); }
  static sim::SMatrix FixtureB(double f) {
    return sim::Cascade(sim::Attenuator(1.5), sim::Line({0.03, 2.0, 42.0, 0.66, 50.0}, f));
  }
  VnaState st;
};

TEST_F(Deembed, RemovesBothFixturesAroundADevice) {
  const double f = 2.3e9;
  const sim::SMatrix dut = sim::Cascade(sim::Line({0.12, 5.0, 35.0, 0.8, 50.0}, f), sim::Attenuator(6));
  const int k = 17;
  SetNetworks(k, FixtureA(f), FixtureB(f));
  // The order is port 1 fixture, device, port 2 fixture. The routine receives only the index, so
  // frequency enters solely through the networks stored there, and these must belong to the same
  // frequency as the reading.
  SetData(k, sim::Cascade(sim::Cascade(FixtureA(f), dut), FixtureB(f)));
  st.enh.Port1NetworkLoaded = st.enh.Port2NetworkLoaded = true;
  DeembedAll(st, k);
  const sim::SMatrix got = Data(k);
  ExpectNear(got.s11, dut.s11);
  ExpectNear(got.s12, dut.s12);
  ExpectNear(got.s21, dut.s21);
  ExpectNear(got.s22, dut.s22);
}

TEST_F(Deembed, OnePortBehindAMismatchedFixture) {
  const double f = 0.9e9;
  const int k = 3;
  const Cplx gamma(0.31, -0.42);
  SetNetworks(k, FixtureA(f), FixtureB(f));
  st.enh.Port1NetworkLoaded = st.enh.Port2NetworkLoaded = true;
  const sim::SMatrix a = FixtureA(f);
  // The reflection seen through fixture A: its own S11 plus the wave that passes in and out, with
  // the repeated bounces between its S22 and gamma summed in the denominator. DeembedS11 has to
  // solve this for gamma.
  const Cplx gm = a.s11 + a.s12 * a.s21 * gamma / (1.0 - a.s22 * gamma);
  SetData(k, {gm, 0.0, {0.25, 0.5}, 0.0});
  DeembedS11(st, k);
  ExpectNear(Data(k).s11, gamma);
  ExpectNear(Data(k).s21, {0.25, 0.5}, 0.0);  // untouched
  const Cplx before = Data(k).s11;
  // Network B stays loaded, and S11 must still keep its value. The reading was already de-embedded
  // above, so a second removal of A would show.
  st.enh.Port1NetworkLoaded = false;
  DeembedS11(st, k);
  ExpectNear(Data(k).s11, before, 0.0);  // network B alone: nothing to do for S11
}

TEST_F(Deembed, OnePathRoutinesWithMatchedFixtures) {
  // With matched fixtures the one-path measurement of a forward-only device is exact.
  const double f = 1.7e9;
  const int k = 42;
  const sim::SMatrix a = sim::Line({0.05, 3.0, 50.0, 0.7, 50.0}, f);
  const sim::SMatrix b = sim::Cascade(sim::Attenuator(3), sim::Line({0.02, 2.0, 50.0, 0.66, 50.0}, f));
  SetNetworks(k, a, b);
  st.enh.Port1NetworkLoaded = st.enh.Port2NetworkLoaded = true;
  const Cplx gamma(-0.12, 0.27);
  const Cplx s21(0.2, 0.55);
  // The device has no reverse transmission and no port 2 reflection, so nothing behind it returns
  // to port 1. With matched fixtures, S11 and S21 are then merely scaled by the fixture
  // transmissions.
  const sim::SMatrix meas = sim::Cascade(sim::Cascade(a, {gamma, 0.0, s21, 0.0}), b);

  SetData(k, {meas.s11, 0.0, meas.s21, 0.0});
  DeembedS21(st, k);
  ExpectNear(Data(k).s21, s21);
  // DeembedS21 reads the raw S11 but does not replace it; only DeembedS11S21 below writes both.
  ExpectNear(Data(k).s11, meas.s11, 0.0);

  // The routines overwrite their input, so the raw reading is restored. Otherwise the fixtures
  // would be taken off S21 twice.
  SetData(k, {meas.s11, 0.0, meas.s21, 0.0});
  DeembedS11S21(st, k);
  ExpectNear(Data(k).s11, gamma);
  ExpectNear(Data(k).s21, s21);
}

TEST_F(Deembed, NothingLoadedOrIdealThruLeavesTheData) {
  const sim::SMatrix s{{0.1, 0.2}, {0.3, -0.4}, {0.5, 0.6}, {-0.7, 0.05}};
  const int k = 0;
  // The first pass relies on the flags of a fresh state. The second loads ideal thrus, so the
  // matrix arithmetic really runs and may round, hence 1e-14 instead of exact equality.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      SetNetworks(k, sim::Thru(), sim::Thru());
      st.enh.Port1NetworkLoaded = st.enh.Port2NetworkLoaded = true;
    }
    SetData(k, s);
    DeembedAll(st, k);
    ExpectNear(Data(k).s11, s.s11, 1e-14);
    ExpectNear(Data(k).s12, s.s12, 1e-14);
    ExpectNear(Data(k).s21, s.s21, 1e-14);
    ExpectNear(Data(k).s22, s.s22, 1e-14);
    SetData(k, s);
    DeembedS11(st, k);
    DeembedS21(st, k);
    ExpectNear(Data(k).s11, s.s11, 1e-14);
    ExpectNear(Data(k).s21, s.s21, 1e-14);
    SetData(k, s);
    DeembedS11S21(st, k);
    ExpectNear(Data(k).s11, s.s11, 1e-14);
    ExpectNear(Data(k).s21, s.s21, 1e-14);
  }
}

TEST_F(Deembed, PreparedFixturesGiveTheSameBits) {
  // The inverses built once per load give every routine the very results of the
  // inverses built per point, on each combination of loaded networks.
  for (int k = 0; k < 200; ++k) {
    const double f = 1e6 + k * 40e6;
    SetNetworks(k, FixtureA(f), FixtureB(f));
  }
  auto device = [](int k) {
    return sim::SMatrix{std::polar(0.3, 0.1 * k), std::polar(0.8, -0.05 * k), std::polar(0.7, 0.2 * k),
                        std::polar(0.25, -0.3 * k)};
  };
  using Routine = void (*)(VnaState&, int);
  const Routine routines[] = {DeembedS11, DeembedS21, DeembedS11S21, DeembedAll};
  for (const auto& [a, b] : {std::pair{true, true}, std::pair{true, false}, std::pair{false, true}}) {
    st.enh.Port1NetworkLoaded = a;
    st.enh.Port2NetworkLoaded = b;
    for (Routine r : routines) {
      std::vector<sim::SMatrix> perPoint, prepared;
      // Empty inverse tables make the routines build the inverses for each point. Clearing them
      // here keeps the tables prepared for the previous routine, or for another combination of
      // networks, out of the reference results.
      st.enh.DeembedInvTA.clear();
      st.enh.DeembedInvTB.clear();
      for (int k = 0; k < 200; ++k) {
        SetData(k, device(k));
        r(st, k);
        perPoint.push_back(Data(k));
      }
      PrepareDeembedding(st.enh);
      // The table of a network that is not loaded must stay empty.
      EXPECT_EQ(st.enh.DeembedInvTA.empty(), !a);
      EXPECT_EQ(st.enh.DeembedInvTB.empty(), !b);
      for (int k = 0; k < 200; ++k) {
        SetData(k, device(k));
        r(st, k);
        prepared.push_back(Data(k));
      }
      for (int k = 0; k < 200; ++k) {
        // Equality is exact, so both ways must do the same operations in the same order; even a
        // harmless regrouping in one of them could fail here.
        ASSERT_EQ(prepared[k].s11, perPoint[k].s11) << k;
        ASSERT_EQ(prepared[k].s12, perPoint[k].s12) << k;
        ASSERT_EQ(prepared[k].s21, perPoint[k].s21) << k;
        ASSERT_EQ(prepared[k].s22, perPoint[k].s22) << k;
      }
    }
  }
}

TEST_F(Deembed, IndexOutsideTheArraysChangesNothing) {
  // Both networks loaded and real data at the first and the last point, the ones an
  // index just outside would reach.
  for (const int k : {0, kMaxPoints - 1}) {
    SetNetworks(k, FixtureA(1e9), FixtureB(1e9));
    SetData(k, sim::Cascade(FixtureA(1e9), FixtureB(1e9)));
  }
  st.enh.Port1NetworkLoaded = st.enh.Port2NetworkLoaded = true;
  // A full copy taken after the setup. Valid indices run from 0 to kMaxPoints - 1, and each
  // routine is called with one below and one above.
  const PointData before = st.data;
  DeembedAll(st, -1);
  DeembedAll(st, kMaxPoints);
  DeembedS11(st, kMaxPoints);
  DeembedS11(st, -1);
  DeembedS21(st, kMaxPoints + 5);
  DeembedS21(st, -1);
  DeembedS11S21(st, -7);
  DeembedS11S21(st, kMaxPoints);
  // Member pointers let one loop compare the same eight corrected arrays in both copies over their
  // full length, so a stray write at any point is noticed.
  static constexpr PointArray PointData::*kCorr[] = {
      &PointData::CorrS11Re, &PointData::CorrS11Im, &PointData::CorrS12Re, &PointData::CorrS12Im,
      &PointData::CorrS21Re, &PointData::CorrS21Im, &PointData::CorrS22Re, &PointData::CorrS22Im};
  for (const auto corr : kCorr) EXPECT_TRUE(st.data.*corr == before.*corr);
}

}  // namespace
}  // namespace vorn
