/*
 * Computes the S parameters of four demo devices by multiplying the ABCD matrices of their parts
 * from port 1 to port 2 and converting the product once at the end. The filters scale the same
 * normalised Chebyshev values to 50 ohms and 1 GHz, and every device sits between two connector
 * lines. DemoSetInfo ties each device function to its sweep plan, and DemoPointFrequency gives the
 * frequencies to evaluate it at. The filter models divide by frequency or scale with it, so they
 * expect f above zero.
 */
#include "sim/demo_devices.h"

#include <array>
#include <cmath>

namespace vorn::sim {
namespace {

constexpr double kZ0 = 50.0;

// A connector-sized line: 50 ohm, 15 mm, velocity factor 0.7, a little loss.
Abcd ConnectorLine(double f) {
  const double beta = 2 * kPi * f / (kLightSpeed * 0.7);
  const double alpha = 0.02 * std::sqrt(f / 1e9);  // nepers per metre
  return LineAbcd(kZ0, Cplx(alpha, beta) * 0.015);
}

// Series resonator L-C with the loss of quality factor q at the resonance w0.
Abcd SeriesResonator(double l, double c, double q, double w) {
  // The loss resistance w0 L / q is fixed at its resonance value. At w0 the two reactances cancel
  // and only this resistance is left in the path.
  const double w0 = 1.0 / std::sqrt(l * c);
  const Cplx z(w0 * l / q, w * l - 1.0 / (w * c));
  return SeriesImpedance(z);
}

// Parallel resonator L || C with the loss of quality factor q at the resonance w0.
Abcd ShuntResonator(double l, double c, double q, double w) {
  const double w0 = 1.0 / std::sqrt(l * c);
  const Cplx y(w0 * c / q, w * c - 1.0 / (w * l));
  return ShuntAdmittance(y);
}

}  // namespace

// The left factor is the part nearer port 1. The product does not commute, so the order of factors
// is the order of the parts.
Abcd operator*(const Abcd& x, const Abcd& y) {
  return {x.a * y.a + x.b * y.c, x.a * y.b + x.b * y.d, x.c * y.a + x.d * y.c,
          x.c * y.b + x.d * y.d};
}

Abcd SeriesImpedance(Cplx z) { return {1.0, z, 0.0, 1.0}; }
Abcd ShuntAdmittance(Cplx y) { return {1.0, 0.0, y, 1.0}; }

Abcd LineAbcd(Cplx z, Cplx gl) {
  return {std::cosh(gl), z * std::sinh(gl), std::sinh(gl) / z, std::cosh(gl)};
}

// Scaling b and c by z0 makes all four terms dimensionless. s12 carries the determinant ad - bc,
// which is 1 for the reciprocal parts built here, so s12 equals s21.
SMatrix AbcdToS(const Abcd& m, double z0) {
  const Cplx bz = m.b / z0, cz = m.c * z0;
  const Cplx den = m.a + bz + cz + m.d;
  SMatrix s;
  s.s11 = (m.a + bz - cz - m.d) / den;
  s.s12 = 2.0 * (m.a * m.d - m.b * m.c) / den;
  s.s21 = 2.0 / den;
  s.s22 = (-m.a + bz - cz + m.d) / den;
  return s;
}

// Each value follows from the one before it, so the loop must run upwards. Element k is stored at
// index k - 1. Order 5 with 0.1 dB ripple gives about 1.147, 1.371, 1.975, 1.371, 1.147. The order
// must be at least 1 and the ripple above zero.
std::vector<double> ChebyshevPrototype(int n, double rippleDb) {
  std::vector<double> g(static_cast<size_t>(n));
  const double beta = std::log(1.0 / std::tanh(rippleDb / 17.37));
  const double gamma = std::sinh(beta / (2.0 * n));
  std::vector<double> a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
  for (int k = 1; k <= n; ++k) {
    a[k - 1] = std::sin((2.0 * k - 1) * kPi / (2.0 * n));
    b[k - 1] = gamma * gamma + std::pow(std::sin(k * kPi / n), 2);
  }
  g[0] = 2.0 * a[0] / gamma;
  for (int k = 2; k <= n; ++k) g[k - 1] = 4.0 * a[k - 2] * a[k - 1] / (b[k - 2] * g[k - 2]);
  return g;
}

SMatrix DemoAttenuator(double f) {
  // A resistive 10 dB tee with a little series inductance in its arms.
  const double k = std::pow(10.0, 10.0 / 20.0);
  // With k = 3.162 the arms are about 25.97 ohms each and the shunt leg 35.14 ohms, which matches
  // 50 ohms at both ports.
  const double rSeries = kZ0 * (k - 1) / (k + 1);
  const double rShunt = 2 * kZ0 * k / (k * k - 1);
  const double w = 2 * kPi * f;
  const Cplx arm(rSeries, w * 0.08e-9);
  const Abcd pad = SeriesImpedance(arm) * ShuntAdmittance(1.0 / Cplx(rShunt, w * 0.02e-9)) *
                   SeriesImpedance(arm);
  return AbcdToS(ConnectorLine(f) * pad * ConnectorLine(f));
}

SMatrix DemoBandPass(double f) {
  const std::vector<double> g = ChebyshevPrototype(5, 0.1);
  const double w0 = 2 * kPi * 1e9, fbw = 0.10, q = 180.0;
  const double w = 2 * kPi * f;
  Abcd m = ConnectorLine(f);
  for (size_t k = 0; k < g.size(); ++k) {
    if (k % 2 == 0) {  // shunt capacitor of the prototype: a parallel resonator
      // Dividing by the fractional bandwidth turns the prototype capacitor into a resonator, and l
      // is chosen so that l c = 1 / w0². The first element, 1.147, gives about 36.5 pF and 0.69
      // nH, resonant at 1 GHz.
      const double c = g[k] / (fbw * kZ0 * w0);
      const double l = fbw * kZ0 / (g[k] * w0);
      m = m * ShuntResonator(l, c, q, w);
    } else {  // series inductor: a series resonator
      const double l = g[k] * kZ0 / (fbw * w0);
      const double c = fbw / (g[k] * kZ0 * w0);
      m = m * SeriesResonator(l, c, q, w);
    }
  }
  return AbcdToS(m * ConnectorLine(f));
}

SMatrix DemoLowPass(double f) {
  const std::vector<double> g = ChebyshevPrototype(7, 0.1);
  const double wc = 2 * kPi * 1e9, q = 120.0;
  const double w = 2 * kPi * f;
  Abcd m = ConnectorLine(f);
  for (size_t k = 0; k < g.size(); ++k) {
    if (k % 2 == 0) {
      const double c = g[k] / (kZ0 * wc);
      // The loss grows with w along with the susceptance, so q is the same at every frequency,
      // unlike in the resonators above.
      m = m * ShuntAdmittance(Cplx(w * c / q, w * c));
    } else {
      const double l = g[k] * kZ0 / wc;
      m = m * SeriesImpedance(Cplx(w * l / q, w * l));
    }
  }
  return AbcdToS(m * ConnectorLine(f));
}

SMatrix DemoSteppedLine(double f) {
  const double vf = 0.7, len = 0.06;
  const double beta = 2 * kPi * f / (kLightSpeed * vf);
  const double alpha = 0.05 * std::sqrt(f / 1e9);
  const Cplx gl = Cplx(alpha, beta) * len;
  const Abcd m = LineAbcd(50.0, gl) * LineAbcd(75.0, gl) * LineAbcd(35.0, gl) * LineAbcd(50.0, gl);
  return AbcdToS(ConnectorLine(f) * m * ConnectorLine(f));
}

const DemoSet& DemoSetInfo(int number) {
  static const std::array<DemoSet, kDemoSets> sets = {{
      {1, "Attenuator", 300000.0, 8.5e9, 201, DemoAttenuator},
      {2, "Bandpass filter", 600e6, 1.4e9, 401, DemoBandPass},
      {3, "Lowpass filter", 10e6, 3e9, 301, DemoLowPass},
      // A harmonic grid (start = step) of 512 points, as the time domain needs.
      {4, "Stepped impedance line", 11718750.0, 6e9, 512, DemoSteppedLine},
  }};
  // The check must come before the lookup, which subtracts 1 to index the table.
  if (number < 1 || number > kDemoSets) number = 2;
  return sets[static_cast<size_t>(number - 1)];
}

double DemoPointFrequency(const DemoSet& set, int i) {
  // A plan of one point has no step, and the division below would be by zero.
  if (set.points < 2) return set.startHz;
  // In set 4 the step is (6 GHz - 11.71875 MHz) / 511 = 11.71875 MHz, equal to the start, so point
  // i lies at i times the start.
  return set.startHz + (i - 1) * ((set.stopHz - set.startHz) / (set.points - 1));
}

}  // namespace vorn::sim
