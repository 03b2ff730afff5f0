/*
 * Computes the scattering parameters of a simulated two-port test object and the error terms of
 * the analyser that measures it, afresh at each frequency. Networks are joined by converting to T
 * parameters, multiplying and converting back, while one-port standards become reflection
 * coefficients directly. Connection::At picks between the two and yields a single S matrix. The
 * error models are built separately, as two boxes with isolation and switch terms, and Terms folds
 * them into the twelve-term form.
 */
#include "sim/rf_models.h"

#include <cmath>

namespace vorn::sim {

// Divides by s21, so the network must transmit forwards: a pair of one-port standards, with s21 =
// 0, has no finite T matrix and cannot be cascaded.
TMatrix ToT(const SMatrix& s) {
  const Cplx det = s.s11 * s.s22 - s.s12 * s.s21;
  return {-det / s.s21, s.s11 / s.s21, -s.s22 / s.s21, 1.0 / s.s21};
}

SMatrix ToS(const TMatrix& t) {
  // The determinant of T equals s12 / s21, so dividing by t22 = 1 / s21 gives back s12.
  const Cplx det = t.t11 * t.t22 - t.t12 * t.t21;
  return {t.t12 / t.t22, det / t.t22, 1.0 / t.t22, -t.t21 / t.t22};
}

TMatrix operator*(const TMatrix& x, const TMatrix& y) {
  return {x.t11 * y.t11 + x.t12 * y.t21, x.t11 * y.t12 + x.t12 * y.t22,
          x.t21 * y.t11 + x.t22 * y.t21, x.t21 * y.t12 + x.t22 * y.t22};
}

SMatrix Cascade(const SMatrix& a, const SMatrix& b) { return ToS(ToT(a) * ToT(b)); }

SMatrix Flipped(const SMatrix& s) { return {s.s22, s.s21, s.s12, s.s11}; }

SMatrix Attenuator(double lossDb) {
  // Decibels here are a voltage ratio: 20 dB gives t = 0.1.
  const double t = std::pow(10.0, -lossDb / 20.0);
  return {0.0, t, t, 0.0};
}

SMatrix Line(const LineSpec& line, double f) {
  // Dividing by 20 / ln 10, about 8.686 dB per neper, turns decibels into nepers.
  const double alpha =
      line.lossDbPerMAt1GHz * std::sqrt(f / 1e9) / (20.0 / std::log(10.0));  // Np/m
  const double beta = 2 * kPi * f / (kLightSpeed * line.velocityFactor);
  // One pass through the line. With the default 0.1 m and velocity factor 1, 1 GHz gives 20.96
  // rad/m, hence a lag of about 120 degrees.
  const Cplx p = std::exp(-Cplx(alpha, beta) * line.lengthM);
  const Cplx rho = (line.impedance - line.refZ) / (line.impedance + line.refZ);
  // Sums the repeated reflections between the two ends. When impedance equals refZ, rho is 0 and
  // only s21 = p remains.
  const Cplx den = 1.0 - rho * rho * p * p;
  const Cplx s11 = rho * (1.0 - p * p) / den;
  const Cplx s21 = p * (1.0 - rho * rho) / den;
  return {s11, s21, s21, s11};
}

Cplx StandardGamma(const OneportStandard& sd, double f, double z0) {
  const double w = 2 * kPi * f;
  Cplx zt;
  switch (sd.kind) {
    case OneportStandard::Kind::Open: {
      const double c = sd.c0 + f * (sd.c1 + f * (sd.c2 + f * sd.c3));
      if (c == 0.0 || f == 0.0) {
        // Stands for infinite impedance and avoids dividing by zero; the test against 1e200 below
        // turns it into a reflection of exactly 1.
        zt = Cplx(1e300, 0);
      } else {
        zt = Cplx(0, -1.0 / (w * c));
      }
      break;
    }
    case OneportStandard::Kind::Short: {
      const double l = sd.l0 + f * (sd.l1 + f * (sd.l2 + f * sd.l3));
      zt = Cplx(0, w * l);
      break;
    }
    case OneportStandard::Kind::Load:
      zt = sd.loadOhms;
      break;
  }
  // Termination reflection referred to the offset line, carried through the line, then
  // referred to the system reference.
  Cplx zc = sd.offsetZo;
  Cplx gl = 0.0;  // attenuation x length plus j phase x length
  if (sd.delay != 0.0 || sd.lossGohmPerS != 0.0) {
    const double sq = std::sqrt(f / 1e9);
    const double lossOhmPerS = sd.lossGohmPerS * 1e9;
    // At f = 0 the quotient would be 0 / 0, so the lossless offsetZo is kept.
    if (f > 0) zc = Cplx(sd.offsetZo + lossOhmPerS / (4 * kPi * f) * sq, -lossOhmPerS / (4 * kPi * f) * sq);
    const double al = lossOhmPerS * sd.delay / (2 * sd.offsetZo) * sq;
    gl = Cplx(al, w * sd.delay + al);
  }
  Cplx gt;
  if (std::abs(zt) > 1e200) {
    gt = 1.0;
  } else {
    gt = (zt - zc) / (zt + zc);
  }
  // The wave crosses the offset twice: 30 ps at 1 GHz is 0.188 rad one way and 0.377 rad in the
  // result.
  const Cplx gin = gt * std::exp(-2.0 * gl);
  // (Zin - z0) / (Zin + z0) with Zin = zc (1 + gin) / (1 - gin), kept finite for an open.
  const Cplx num = zc * (1.0 + gin) - z0 * (1.0 - gin);
  const Cplx den = zc * (1.0 + gin) + z0 * (1.0 - gin);
  return num / den;
}

TwelveTerms ErrorModel::Terms() const {
  TwelveTerms t;
  const ErrorBox& a = port1;
  const ErrorBox& b = port2;
  t.Df = a.directivity;
  t.Sf = a.sourceMatch;
  t.Rf = a.trackIn * a.trackOut;
  // The denominator sums the waves bouncing between the switch termination and port 2's
  // directivity; with switchFwd = 0 it is 1.
  t.Tf = a.trackIn * b.trackOut / (1.0 - b.directivity * switchFwd);
  t.Lf = b.sourceMatch + b.trackIn * b.trackOut * switchFwd / (1.0 - b.directivity * switchFwd);
  t.If = isolationFwd;
  t.Dr = b.directivity;
  t.Sr = b.sourceMatch;
  t.Rr = b.trackIn * b.trackOut;
  t.Tr = b.trackIn * a.trackOut / (1.0 - a.directivity * switchRev);
  t.Lr = a.sourceMatch + a.trackIn * a.trackOut * switchRev / (1.0 - a.directivity * switchRev);
  t.Ir = isolationRev;
  return t;
}

// The default boxes have unit tracking and no directivity or source match, so Terms then gives Lf
// = switchFwd, Lr = switchRev and unit Tf and Tr.
ErrorModel SwitchTermsOnly(Cplx switchFwd, Cplx switchRev) {
  ErrorModel m;
  m.switchFwd = switchFwd;
  m.switchRev = switchRev;
  return m;
}

ErrorModelFn TypicalErrorModel() {
  return [](double f) {
    const double g = f / 1e9;
    // GHz times ns counts whole turns, so a delay of 0.5 ns turns the phase once every 2 GHz.
    auto rot = [&](double mag, double delayNs, double phase0) {
      return std::polar(mag, phase0 - 2 * kPi * g * delayNs);
    };
    ErrorModel m;
    m.port1.directivity = rot(0.02 + 0.003 * g, 0.35, 0.4);
    m.port1.sourceMatch = rot(0.05 + 0.004 * g, 0.21, -1.1);
    m.port1.trackIn = rot(0.9 - 0.01 * g, 0.8, 0.3);
    m.port1.trackOut = rot(0.8 - 0.01 * g, 0.7, -0.2);
    m.port2.directivity = rot(0.025 + 0.002 * g, 0.41, 2.0);
    m.port2.sourceMatch = rot(0.06 + 0.003 * g, 0.27, 0.7);
    m.port2.trackIn = rot(0.85 - 0.01 * g, 0.9, -0.6);
    m.port2.trackOut = rot(0.75 - 0.01 * g, 0.75, 1.2);
    m.isolationFwd = rot(1e-5, 0.1, 0.5);
    m.isolationRev = rot(1.2e-5, 0.12, -0.4);
    m.switchFwd = rot(0.08 + 0.005 * g, 0.5, 1.3);
    m.switchRev = rot(0.07 + 0.004 * g, 0.45, -2.2);
    return m;
  };
}

SMatrix Connection::At(double f) const {
  // A set device takes precedence and the two standards are then ignored.
  if (device) return device(f);
  return {StandardGamma(port1, f), 0.0, 0.0, StandardGamma(port2, f)};
}

// An empty function leaves At using the standards, which default to ideal opens.
Connection ConnectDevice(TwoPortFn device) {
  Connection c;
  c.device = std::move(device);
  return c;
}

Connection ConnectStandards(const OneportStandard& port1, const OneportStandard& port2) {
  Connection c;
  c.port1 = port1;
  c.port2 = port2;
  return c;
}

}  // namespace vorn::sim
