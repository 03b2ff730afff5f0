#pragma once
// RF models of the simulated analyser: two-ports per frequency (attenuator, lossy
// transmission line, cascades), calibration standards (ideal and offset open, short,
// load, thru) and the analyser's error model (two error boxes with directivity, source
// match and tracking, isolation and switch terms for both directions).
//
// These models are the simulator's own, on std::complex; they share nothing with the
// program's correction code, so tests can use them as an independent oracle.

#include <complex>
#include <functional>

namespace vorn::sim {

using Cplx = std::complex<double>;

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kLightSpeed = 299792458.0;

struct SMatrix {
  Cplx s11, s12, s21, s22;
};

// T parameters: (b1, a1) = T (a2, b2); a cascade is the product in signal order.
struct TMatrix {
  Cplx t11, t12, t21, t22;
};

TMatrix ToT(const SMatrix& s);
SMatrix ToS(const TMatrix& t);
TMatrix operator*(const TMatrix& x, const TMatrix& y);
// Port 2 of a joined to port 1 of b.
SMatrix Cascade(const SMatrix& a, const SMatrix& b);
// The same network turned round (port 1 and port 2 swapped).
SMatrix Flipped(const SMatrix& s);

// A two-port as a function of frequency (Hz).
using TwoPortFn = std::function<SMatrix(double)>;

// A matched attenuator of the given loss (dB), no phase.
SMatrix Attenuator(double lossDb);
inline SMatrix Thru() { return {0.0, 1.0, 1.0, 0.0}; }

// A uniform line: physical length (m), loss in dB per metre at 1 GHz (growing with the
// square root of frequency), characteristic impedance (ohms), velocity factor, in a
// system of reference impedance refZ.
struct LineSpec {
  double lengthM = 0.1;
  double lossDbPerMAt1GHz = 0.0;
  double impedance = 50.0;
  double velocityFactor = 1.0;
  double refZ = 50.0;
};
SMatrix Line(const LineSpec& line, double f);

// A one-port standard: a termination behind an offset line of one-way delay (s) and
// loss (Gohm/s, the kit convention: the offset's characteristic impedance is
// Zo + (1 - j) loss / (4 pi f) sqrt(f / 1 GHz) and its attenuation loss x delay / (2 Zo)
// sqrt(f / 1 GHz) nepers). The open's capacitance is c0 + c1 f + c2 f^2 + c3 f^3
// (farads), the short's inductance l0 + l1 f + l2 f^2 + l3 f^3 (henries), the load's
// resistance loadOhms.
struct OneportStandard {
  enum class Kind { Open, Short, Load } kind = Kind::Open;
  double delay = 0.0;
  double lossGohmPerS = 0.0;
  double offsetZo = 50.0;
  double c0 = 0.0, c1 = 0.0, c2 = 0.0, c3 = 0.0;
  double l0 = 0.0, l1 = 0.0, l2 = 0.0, l3 = 0.0;
  double loadOhms = 50.0;
};
inline OneportStandard IdealOpen() { return {}; }
inline OneportStandard IdealShort() { return {OneportStandard::Kind::Short}; }
inline OneportStandard IdealLoad() { return {OneportStandard::Kind::Load}; }
// Reflection of the standard at frequency f in a system of reference z0.
Cplx StandardGamma(const OneportStandard& std, double f, double z0 = 50.0);

// One port's error box: analyser side "0", device side "1".
//   b(analyser) = directivity a(analyser) + trackOut b(device)
//   a(device)   = trackIn a(analyser) + sourceMatch b(device)
struct ErrorBox {
  Cplx directivity = 0.0;
  Cplx sourceMatch = 0.0;
  Cplx trackIn = 1.0;
  Cplx trackOut = 1.0;
};

// The classical twelve terms and the two switch terms that an analyser with this model
// shows: what a calibration should find.
struct TwelveTerms {
  Cplx Df, Sf, Rf, Tf, Lf, If;
  Cplx Dr, Sr, Rr, Tr, Lr, Ir;
};

struct ErrorModel {
  ErrorBox port1, port2;
  Cplx isolationFwd = 0.0;  // leakage from the port-1 drive into b3
  Cplx isolationRev = 0.0;  // leakage from the port-2 drive into b0
  // Reflection of the non-driven port's termination at its receivers: a3 / b3 with port 1
  // driven, a0 / b0 with port 2 driven.
  Cplx switchFwd = 0.0;
  Cplx switchRev = 0.0;

  TwelveTerms Terms() const;
};

using ErrorModelFn = std::function<ErrorModel(double)>;

// Ideal boxes, no isolation, the given switch terms.
ErrorModel SwitchTermsOnly(Cplx switchFwd, Cplx switchRev);
// A plausible frequency-dependent error model (all terms non-trivial).
ErrorModelFn TypicalErrorModel();

// What is connected to the two ports: either one two-port device across both, or a
// one-port standard on each port (no transmission between them).
struct Connection {
  TwoPortFn device;  // used when set
  OneportStandard port1 = IdealOpen();
  OneportStandard port2 = IdealOpen();

  SMatrix At(double f) const;
};
Connection ConnectDevice(TwoPortFn device);
Connection ConnectStandards(const OneportStandard& port1, const OneportStandard& port2);

}  // namespace vorn::sim
