#pragma once
// Error correction of one measured point with the terms of each calibration type:
// one-port, response, one-path, 12-term (also the first step of TRL) and unknown thru
// (two error boxes), and the enhanced-isolation updates of the isolation terms.
//
// Every complex product is formed by CplxMul and every quotient by CplxDiv, so a zero
// term or determinant gives a finite result (the divisor's squared magnitude is floored
// at 1e-13) and nothing here can fault.

#include "instrument/cplx.h"
#include "state/error_terms.h"
#include "state/point_array.h"
#include "state/vna_state.h"

namespace vorn {

// A complex value as the sweep engine holds it (real part, imaginary part), with the
// arithmetic of instrument/cplx.h.
using CPair = Cplx;
inline CPair One() { return {1.0, 0.0}; }

// The four S-parameters of a two-port point (S21 the forward, S12 the reverse
// transmission).
struct SPoint {
  CPair s11, s12, s21, s22;
  bool operator==(const SPoint&) const = default;
};

// The value of a complex per-point array pair at index k.
inline CPair At(const PointArray& re, const PointArray& im, int k) { return {re[k], im[k]}; }

// The 12 terms of the two-port model at one point.
struct TwelveTerms {
  CPair Df, Rf, Sf, Lf, Tf, If;
  CPair Dr, Rr, Sr, Lr, Tr, Ir;
};
TwelveTerms TwelveTermsAt(const ErrorTermSet& e, int k);

// The terms of the two-error-box model at one point: A (port 1) and B (port 2) in T
// form, row order 11, 12, 21, 22, and the transmission factor K.
struct BoxTerms {
  CPair A11, A12, A21, A22;
  CPair B11, B12, B21, B22;
  CPair K;
};
BoxTerms BoxTermsAt(const ErrorTermSet& e, int k);

// One-port: (M11 - Df) / (Rf + Sf x (M11 - Df)).
CPair CorrectOnePort(CPair m11, CPair df, CPair rf, CPair sf);

// Response: (M21 - If) / Tf.
CPair CorrectResponse(CPair m21, CPair isoF, CPair tf);

// One-path: (M21 - If) x (1 - Sf x s11c) / Tf, where s11c is the one-port corrected S11
// of the point before any reference plane. Exact when port 2 is matched (the flow graph
// gives M21 - If = Tf S21 / (1 - Sf S11) then).
CPair CorrectOnePath(CPair m21, CPair s11c, CPair isoF, CPair sf, CPair tf);

// Full two-port 12-term correction of the measured point m (the same formula serves
// the TRL calibration before its line-impedance conversion).
SPoint Correct12Term(const SPoint& m, const TwelveTerms& t);

// Unknown-thru correction. The isolation is taken off the measured transmissions first:
// m.s21 -= isoF and m.s12 -= isoR, left in m (the collector stores them back into the
// raw arrays). The device's T matrix is inverse(A) x Tm x B / K, with Tm the T matrix of
// the isolation-corrected point; Tm is formed times the measured S21 and the factor taken
// out again in S form, so a device that passes little or nothing (two one-ports, a
// filter's stop band) is corrected as exactly as any other.
SPoint CorrectUnknownThru(SPoint& m, CPair isoF, CPair isoR, const BoxTerms& b);

// The load-standard readings of the calibration at port 1 and port 2, per point, which
// the remote library's build takes off the reflections before the two-port isolation
// model is evaluated.
struct CalLoadReadings {
  const PointArray& P1Re;
  const PointArray& P1Im;
  const PointArray& P2Re;
  const PointArray& P2Im;
};

// What selects the enhanced-isolation rules.
struct IsolationSettings {
  int EnhancedIso = 0;          // the model is used only when this holds exactly 1
  bool EnhIsoMeasured = false;  // the enhanced-isolation standards were measured
  BuildVariant Variant = BuildVariant::Program;
  const CalLoadReadings* Loads = nullptr;  // BuildVariant::Library only
};

// The enhanced-isolation model of one direction: (a x p1) + base + (b x p2), summed in
// that order, for the reflections a (port 1) and b (port 2).
inline CPair IsolationModel(CPair a, CPair p1, CPair base, CPair b, CPair p2) {
  return Add(Add(Mul(a, p1), base), Mul(b, p2));
}

// Brings the forward and reverse isolation of the point (1-based) up to date from the
// reflections a (port 1) and b (port 2): with EnhancedIso = 1, If = a x IfP1 + If0 +
// b x IfP2 and Ir = a x IrP1 + Ir0 + b x IrP2; else with EnhIsoMeasured clear If = If0
// and Ir = Ir0; else both stay. A point outside 1..kMaxPoints changes nothing.
void UpdateIsolation2Port(ErrorTermSet& e, const IsolationSettings& s, double aRe, double aIm,
                          double bRe, double bIm, int point);

// The forward isolation of a one-path calibration: If = a x IfP1 + If0 with
// EnhancedIso = 1, else If = If0. A point outside 1..kMaxPoints changes nothing.
void UpdateIsolation1Path(ErrorTermSet& e, int enhancedIso, double aRe, double aIm, int point);

}  // namespace vorn
