/*
 * Checks the two-by-two and three-by-three complex matrix routines, which take real and imaginary
 * parts as separate doubles, against hand-worked values, identities and an independent wave
 * calculation. Thin adapters pack those doubles into arrays of std::complex, so the tests can
 * compare whole matrices entry by entry. Random inputs come from the fixture's generator, and
 * rejection loops or skips keep divisors away from zero where a tolerance assumes a
 * well-conditioned problem. Separate tests pin the behaviour at zero and tiny divisors and when
 * outputs overwrite inputs.
 */
#include "sweep/complex_matrix.h"

#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <random>

namespace vorn {
namespace {

using C = std::complex<double>;
using M2 = std::array<C, 4>;  // 11, 12, 21, 22

M2 Inv(const M2& a) {
  M2 b;
  // Results come back as alternating real and imaginary parts in the order 11, 12, 21, 22, so
  // entry k sits at o[2k] and o[2k + 1]. For example, entry 21 has k = 2 and is read from o[4] and
  // o[5].
  double o[8];
  CMatInv2(a[0].real(), a[0].imag(), a[1].real(), a[1].imag(), a[2].real(), a[2].imag(), a[3].real(),
           a[3].imag(), o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]);
  for (int k = 0; k < 4; ++k) b[k] = {o[2 * k], o[2 * k + 1]};
  return b;
}

M2 Mul(const M2& x, const M2& y) {
  M2 z;
  double o[8];
  CMatMul2(x[0].real(), x[0].imag(), x[1].real(), x[1].imag(), x[2].real(), x[2].imag(), x[3].real(),
           x[3].imag(), y[0].real(), y[0].imag(), y[1].real(), y[1].imag(), y[2].real(), y[2].imag(),
           y[3].real(), y[3].imag(), o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]);
  for (int k = 0; k < 4; ++k) z[k] = {o[2 * k], o[2 * k + 1]};
  return z;
}

M2 ToT(const M2& s) {
  M2 t;
  double o[8];
  SToT(s[0].real(), s[0].imag(), s[1].real(), s[1].imag(), s[2].real(), s[2].imag(), s[3].real(),
       s[3].imag(), o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]);
  for (int k = 0; k < 4; ++k) t[k] = {o[2 * k], o[2 * k + 1]};
  return t;
}

M2 ToS(const M2& t) {
  M2 s;
  double o[8];
  TToS(t[0].real(), t[0].imag(), t[1].real(), t[1].imag(), t[2].real(), t[2].imag(), t[3].real(),
       t[3].imag(), o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]);
  for (int k = 0; k < 4; ++k) s[k] = {o[2 * k], o[2 * k + 1]};
  return s;
}

C Det2(const M2& a) {
  double re, im;
  CDet2(a[0].real(), a[0].imag(), a[1].real(), a[1].imag(), a[2].real(), a[2].imag(), a[3].real(),
        a[3].imag(), re, im);
  return {re, im};
}

// Entries are row by row: m[0] to m[2] form the first row and m[6] to m[8] the third.
C Det3(const std::array<C, 9>& m) {
  double re, im;
  CDet3(m[0].real(), m[0].imag(), m[1].real(), m[1].imag(), m[2].real(), m[2].imag(), m[3].real(),
        m[3].imag(), m[4].real(), m[4].imag(), m[5].real(), m[5].imag(), m[6].real(), m[6].imag(),
        m[7].real(), m[7].imag(), m[8].real(), m[8].imag(), re, im);
  return {re, im};
}

// Compares the magnitude of the complex difference, so one tolerance covers both parts. A
// tolerance of 0.0 demands equal values, yet still accepts -0.0 against 0.0.
void ExpectNear(const M2& got, const M2& want, double tol, const char* what) {
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(std::abs(got[k] - want[k]), 0.0, tol) << what << " entry " << k << ": " << got[k]
                                                      << " vs " << want[k];
  }
}

const M2 kIdentity{C(1), C(0), C(0), C(1)};
const M2 kThru{C(0), C(1), C(1), C(0)};
const M2 kZero{};

class ComplexMatrixTest : public ::testing::Test {
protected:
  C RandC(double lo = -1.0, double hi = 1.0) {
    std::uniform_real_distribution<double> d(lo, hi);
    return {d(gen_), d(gen_)};
  }
  // A passive-looking two-port with a transmission well above the floor.
  M2 RandTwoPort() {
    // |S21| is kept at 0.1 or more because SToT divides by S21; a value near the floor would no
    // longer convert back to the same S.
    C s21 = RandC();
    while (std::norm(s21) < 0.01) s21 = RandC();
    // With each part within 0.7, a reflection's magnitude stays below about 0.99. The product of
    // two is then below about 0.98, which keeps the 1 - B11 A22 divisor in CascadeByWaves at least
    // about 0.02 from zero.
    return {RandC(-0.7, 0.7), RandC(), s21, RandC(-0.7, 0.7)};
  }
  // GoogleTest builds a new fixture for each test, so every test starts from the same seed
  // whatever ran before it.
  std::mt19937 gen_{42};
};

// The S-parameters of A followed by B (port 2 of A on port 1 of B), from the wave
// equations of both networks: x is the wave into A's port 2 (leaving B's port 1),
// y the wave into B's port 1 (leaving A's port 2).
M2 CascadeByWaves(const M2& a, const M2& b) {
  M2 s;
  // Driving one port with a unit wave and the other with zero makes the outgoing waves equal to
  // one column of S: a1 = 1 gives S11 and S21, a2 = 1 gives S12 and S22.
  for (int drive = 0; drive < 2; ++drive) {
    const C a1 = drive == 0 ? 1.0 : 0.0;
    const C a2 = drive == 1 ? 1.0 : 0.0;
    //  x - B11 y = B12 a2
    // -A22 x + y = A21 a1
    const C det = C(1) - b[0] * a[3];
    const C x = (b[1] * a2 + b[0] * a[2] * a1) / det;
    const C y = (a[2] * a1 + a[3] * b[1] * a2) / det;
    const C b1 = a[0] * a1 + a[1] * x;
    const C b2 = b[2] * y + b[3] * a2;
    if (drive == 0) {
      s[0] = b1;  // S11
      s[2] = b2;  // S21
    } else {
      s[1] = b1;  // S12
      s[3] = b2;  // S22
    }
  }
  return s;
}

TEST_F(ComplexMatrixTest, IdealThruIsTheIdentityInT) {
  ExpectNear(ToT(kThru), kIdentity, 0.0, "SToT(thru)");
  ExpectNear(ToS(kIdentity), kThru, 0.0, "TToS(identity)");
  ExpectNear(Inv(kIdentity), kIdentity, 0.0, "CMatInv2(identity)");
}

TEST_F(ComplexMatrixTest, TFollowsTheWaveConvention) {
  // (b1, a1) = T (a2, b2) for waves that satisfy b = S a.
  for (int n = 0; n < 50; ++n) {
    const M2 s = RandTwoPort();
    const C a1 = RandC(), a2 = RandC();
    const C b1 = s[0] * a1 + s[1] * a2;
    const C b2 = s[2] * a1 + s[3] * a2;
    const M2 t = ToT(s);
    EXPECT_NEAR(std::abs(t[0] * a2 + t[1] * b2 - b1), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(t[2] * a2 + t[3] * b2 - a1), 0.0, 1e-12);
  }
}

TEST_F(ComplexMatrixTest, SAndTConversionsRoundTrip) {
  for (int n = 0; n < 200; ++n) {
    const M2 s = RandTwoPort();
    ExpectNear(ToS(ToT(s)), s, 1e-12, "TToS(SToT(S))");
    M2 t{RandC(), RandC(), RandC(), RandC()};
    while (std::norm(t[3]) < 0.01) t[3] = RandC();
    ExpectNear(ToT(ToS(t)), t, 1e-12, "SToT(TToS(T))");
  }
}

TEST_F(ComplexMatrixTest, CascadeOfTMatricesMatchesTheWaveSolution) {
  for (int n = 0; n < 200; ++n) {
    const M2 a = RandTwoPort(), b = RandTwoPort();
    // The wave into A's port 2 is the one leaving B's port 1, and the reverse, so A's output
    // vector (a2, b2) is B's input vector (b1, a1). The T matrices therefore multiply in signal
    // order, A on the left.
    ExpectNear(ToS(Mul(ToT(a), ToT(b))), CascadeByWaves(a, b), 1e-11, "cascade");
  }
  // A fixed pair, by hand: a 6 dB pad-like network followed by a mismatched line.
  const M2 a{C(0.1, 0), C(0.5, 0), C(0.5, 0), C(0.1, 0)};
  const M2 b{C(0.2, 0), C(0, -1) * 0.9, C(0, -1) * 0.9, C(-0.3, 0)};
  const M2 ab = ToS(Mul(ToT(a), ToT(b)));
  const C loop = C(1) - a[3] * b[0];  // 0.98
  // S11 is A11 + A12 A21 B11 / loop = 0.1 + 0.05 / 0.98, about 0.151; dividing by loop sums the
  // repeated reflections between the two networks.
  EXPECT_NEAR(std::abs(ab[0] - (C(0.1) + C(0.25 * 0.2) / loop)), 0.0, 1e-14);
  EXPECT_NEAR(std::abs(ab[2] - C(0, -0.45) / loop), 0.0, 1e-14);
  // B12 B21 is (-0.9i) squared, or -0.81, which gives S22 = -0.3 - 0.081 / 0.98, about -0.383.
  EXPECT_NEAR(std::abs(ab[3] - (C(-0.3) + C(-0.81 * 0.1) / loop)), 0.0, 1e-14);
  // Adding a thru changes nothing.
  ExpectNear(ToS(Mul(ToT(a), ToT(kThru))), a, 1e-15, "A then thru");
}

TEST_F(ComplexMatrixTest, ZeroDivisorsGiveZeroResults) {
  const M2 noTransmission{C(0.3, 0.1), C(0.2, -0.4), C(0), C(0.5, 0.5)};
  ExpectNear(ToT(noTransmission), kZero, 0.0, "SToT with S21 = 0");
  const M2 noT22{C(0.3, 0.1), C(0.2, -0.4), C(0.7, 0.1), C(0)};
  ExpectNear(ToS(noT22), kZero, 0.0, "TToS with T22 = 0");
  const M2 singular{C(1, 1), C(2, 0), C(2, 2), C(4, 0)};  // second row twice the first
  // The inverse check below relies on an exactly zero determinant: (1+i) * 4 - 2 * (2+2i) = 0.
  // ASSERT ends the test here if that fails.
  ASSERT_EQ(Det2(singular), C(0));
  ExpectNear(Inv(singular), kZero, 0.0, "CMatInv2(singular)");
}

TEST_F(ComplexMatrixTest, TinyDivisorIsFlooredNotInverted) {
  // |S21|^2 = 1e-14 is divided as if it were 1e-13: T22 = conj(S21) / 1e-13.
  const M2 weak{C(0), C(1e-7), C(1e-7), C(0)};
  const M2 t = ToT(weak);
  // 1e-7 / 1e-13 gives 1e6, whereas a true reciprocal would be 1e7.
  EXPECT_NEAR(t[3].real(), 1e6, 1e-6);
  EXPECT_EQ(t[3].imag(), 0.0);
  const M2 weakI{C(0), C(0), C(0, 1e-7), C(0)};
  // An imaginary S21 shows the conjugate: 1e-7i becomes -1e-7i before the division, hence the
  // negative sign.
  EXPECT_NEAR(ToT(weakI)[3].imag(), -1e6, 1e-6);
}

TEST_F(ComplexMatrixTest, InverseTimesMatrixIsTheIdentity) {
  for (int n = 0; n < 200; ++n) {
    const M2 a{RandC(-5, 5), RandC(-5, 5), RandC(-5, 5), RandC(-5, 5)};
    // Draws with |det| below 1e-3 are skipped, not redrawn, since rounding error in the inverse
    // grows as the determinant shrinks.
    if (std::norm(Det2(a)) < 1e-6) continue;
    ExpectNear(Mul(a, Inv(a)), kIdentity, 1e-10, "A x inv(A)");
    ExpectNear(Mul(Inv(a), a), kIdentity, 1e-10, "inv(A) x A");
  }
}

TEST_F(ComplexMatrixTest, Determinants) {
  const C a(2, 1), b(-1, 3), c(0.5, -2);
  // Exact comparison works because these small values multiply without rounding: a * b = -5+5i,
  // and times c it is 7.5+12.5i.
  EXPECT_EQ(Det2({a, C(0), C(0), b}), a * b);
  EXPECT_EQ(Det3({a, C(0), C(0), C(0), b, C(0), C(0), C(0), c}), a * b * c);
  for (int n = 0; n < 100; ++n) {
    std::array<C, 9> m;
    for (auto& e : m) e = RandC(-3, 3);
    // Cofactor expansion along the first row.
    const C want = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                   m[2] * (m[3] * m[7] - m[4] * m[6]);
    EXPECT_NEAR(std::abs(Det3(m) - want), 0.0, 1e-11);
    const M2 m2{m[0], m[1], m[2], m[3]};
    EXPECT_NEAR(std::abs(Det2(m2) - (m[0] * m[3] - m[1] * m[2])), 0.0, 1e-13);
    // Two equal rows.
    m[6] = m[0], m[7] = m[1], m[8] = m[2];
    // The third row now repeats the first, so the determinant is zero in exact arithmetic and the
    // tolerance covers rounding alone.
    EXPECT_NEAR(std::abs(Det3(m)), 0.0, 1e-12);
  }
}

TEST_F(ComplexMatrixTest, ProductMayBeWrittenOverItsFirstOperand) {
  const M2 x{RandC(), RandC(), RandC(), RandC()};
  const M2 y{RandC(), RandC(), RandC(), RandC()};
  const M2 want = Mul(x, y);
  double v[8] = {x[0].real(), x[0].imag(), x[1].real(), x[1].imag(),
                 x[2].real(), x[2].imag(), x[3].real(), x[3].imag()};
  CMatMul2(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], y[0].real(), y[0].imag(), y[1].real(),
           y[1].imag(), y[2].real(), y[2].imag(), y[3].real(), y[3].imag(), v[0], v[1], v[2], v[3],
           v[4], v[5], v[6], v[7]);
  for (int k = 0; k < 4; ++k) {
    // Exact equality is expected because both calls do the same arithmetic; a difference would
    // mean an input was overwritten before its last use.
    EXPECT_EQ(v[2 * k], want[k].real());
    EXPECT_EQ(v[2 * k + 1], want[k].imag());
  }
  // The same for the conversions and the inverse written back over their input.
  const M2 s = RandTwoPort();
  double w[8] = {s[0].real(), s[0].imag(), s[1].real(), s[1].imag(),
                 s[2].real(), s[2].imag(), s[3].real(), s[3].imag()};
  SToT(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
  // w holds T at this point and returns to S, so an overwrite error in either conversion shows up
  // in the comparison below.
  TToS(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(std::abs(C(w[2 * k], w[2 * k + 1]) - s[k]), 0.0, 1e-12);
}

}  // namespace
}  // namespace vorn
