/*
 * Holds the arithmetic that removes the error terms from one measured point, and the rules that
 * refresh the isolation terms it subtracts. TwelveTermsAt and BoxTermsAt gather the terms of one
 * index from the per-point arrays, and the Correct functions work on those values alone. The
 * isolation updates write into the same arrays, so they have to run before the terms of that point
 * are gathered.
 */
#include "sweep/correction.h"

#include "instrument/numeric.h"
#include "sweep/complex_matrix.h"

namespace vorn {

TwelveTerms TwelveTermsAt(const ErrorTermSet& e, int k) {
  TwelveTerms t;
  t.Df = At(e.ErrDfRe, e.ErrDfIm, k);
  t.Rf = At(e.ErrRfRe, e.ErrRfIm, k);
  t.Sf = At(e.ErrSfRe, e.ErrSfIm, k);
  t.Lf = At(e.ErrLfRe, e.ErrLfIm, k);
  t.Tf = At(e.ErrTfRe, e.ErrTfIm, k);
  t.If = At(e.ErrIfRe, e.ErrIfIm, k);
  t.Dr = At(e.ErrDrRe, e.ErrDrIm, k);
  t.Rr = At(e.ErrRrRe, e.ErrRrIm, k);
  t.Sr = At(e.ErrSrRe, e.ErrSrIm, k);
  t.Lr = At(e.ErrLrRe, e.ErrLrIm, k);
  t.Tr = At(e.ErrTrRe, e.ErrTrIm, k);
  t.Ir = At(e.ErrIrRe, e.ErrIrIm, k);
  return t;
}

BoxTerms BoxTermsAt(const ErrorTermSet& e, int k) {
  BoxTerms b;
  b.A11 = At(e.ErrBoxA11Re, e.ErrBoxA11Im, k);
  b.A12 = At(e.ErrBoxA12Re, e.ErrBoxA12Im, k);
  b.A21 = At(e.ErrBoxA21Re, e.ErrBoxA21Im, k);
  b.A22 = At(e.ErrBoxA22Re, e.ErrBoxA22Im, k);
  b.B11 = At(e.ErrBoxB11Re, e.ErrBoxB11Im, k);
  b.B12 = At(e.ErrBoxB12Re, e.ErrBoxB12Im, k);
  b.B21 = At(e.ErrBoxB21Re, e.ErrBoxB21Im, k);
  b.B22 = At(e.ErrBoxB22Re, e.ErrBoxB22Im, k);
  b.K = At(e.ErrBoxKRe, e.ErrBoxKIm, k);
  return b;
}

// Solves m11 = df + rf S / (1 - sf S) for S. With m11 = 0.5, df = 0.1, rf = 0.9 and sf = 0.25, d
// is 0.4 and t is 1.0, so S is 0.4.
CPair CorrectOnePort(CPair m11, CPair df, CPair rf, CPair sf) {
  const CPair d = Sub(m11, df);
  const CPair t = Add(Mul(sf, d), rf);
  return Div(d, t);
}

CPair CorrectResponse(CPair m21, CPair isoF, CPair tf) { return Div(Sub(m21, isoF), tf); }

// s11c must be the corrected reflection, not the raw one: the factor 1 - sf s11c removes the
// re-reflection between source and device. With no reverse measurement, the load match stays
// uncorrected.
CPair CorrectOnePath(CPair m21, CPair s11c, CPair isoF, CPair sf, CPair tf) {
  const CPair q = Mul(Sub(m21, isoF), Sub(One(), Mul(sf, s11c)));
  return Div(q, tf);
}

SPoint Correct12Term(const SPoint& m, const TwelveTerms& t) {
  // Normalised readings with offset and tracking removed; the port matches are still in them, and
  // all four results below need all four readings.
  const CPair a = Div(Sub(m.s11, t.Df), t.Rf);
  const CPair b = Div(Sub(m.s21, t.If), t.Tf);
  const CPair c = Div(Sub(m.s12, t.Ir), t.Tr);
  const CPair d = Div(Sub(m.s22, t.Dr), t.Rr);

  const CPair onePlusASf = Add(One(), Mul(a, t.Sf));
  const CPair onePlusDSr = Add(One(), Mul(d, t.Sr));
  const CPair bLf = Mul(b, t.Lf);
  const CPair bLr = Mul(b, t.Lr);
  // Shared by the four results. With a = d = 0, b = c = 0.5 and Lf = Lr = 0.2, den is 1 - 0.1 *
  // 0.2 * 0.5 = 0.99, so S21 is about 0.505 and S11 about -0.051.
  const CPair den = Sub(Mul(onePlusASf, onePlusDSr), Mul(Mul(bLf, t.Lr), c));

  SPoint s;
  s.s21 = Div(Mul(b, Add(One(), Mul(d, Sub(t.Sr, t.Lf)))), den);
  s.s11 = Div(Sub(Mul(a, onePlusDSr), Mul(bLf, c)), den);
  s.s12 = Div(Mul(c, Add(One(), Mul(a, Sub(t.Sf, t.Lr)))), den);
  s.s22 = Div(Sub(Mul(d, onePlusASf), Mul(bLr, c)), den);
  return s;
}

SPoint CorrectUnknownThru(SPoint& m, CPair isoF, CPair isoR, const BoxTerms& b) {
  // Has to come before the matrix product, which takes the transmissions from m. The reflections
  // in m stay as measured.
  m.s21 = Sub(m.s21, isoF);
  m.s12 = Sub(m.s12, isoR);
  // Y = inverse(A) x (S21m Tm) x B is the device's T matrix times K S21m: no quotient by
  // the measured transmission, which a device that passes little or nothing leaves near
  // nil. The factor cancels from S11 and S22; with det(S21m Tm) = S12m S21m the
  // transmissions are S21 = K S21m / Y22 and S12 = S12m det(inverse(A)) det(B) / (K Y22).
  const CMat2 ai = CMatInv2(CMat2{b.A11, b.A12, b.A21, b.A22});
  const CMat2 bm{b.B11, b.B12, b.B21, b.B22};
  const CMat2 y = CMatMul2(ai, CMatMul2(TransmissionScaledT(CMat2{m.s11, m.s12, m.s21, m.s22}), bm));
  const CPair r = Div(One(), y.m22);
  SPoint s;
  s.s11 = Mul(y.m12, r);
  s.s12 = Div(Mul(Mul(m.s12, Mul(CDet2(ai), CDet2(bm))), r), b.K);
  s.s21 = Mul(Mul(b.K, m.s21), r);
  s.s22 = Mul(Neg(y.m21), r);
  return s;
}

namespace {

bool PointInRange(int point) { return point >= 1 && point <= kMaxPoints; }

void Store(PointArray& re, PointArray& im, int k, CPair v) {
  re[k] = v.re;
  im[k] = v.im;
}

}  // namespace

// Refreshes the forward and reverse isolation at one point, numbered from 1; a number outside 1 to
// kMaxPoints changes nothing.
void UpdateIsolation2Port(ErrorTermSet& e, const IsolationSettings& s, double aRe, double aIm,
                          double bRe, double bIm, int point) {
  if (!PointInRange(point)) return;
  const int i = point - 1;
  CPair a{aRe, aIm};
  CPair b{bRe, bIm};
  // The library build measures the reflections relative to the calibration loads when it is given
  // them; a and b are local, so the caller's values stay untouched.
  if (s.Variant == BuildVariant::Library && s.Loads != nullptr) {
    a = Sub(a, At(s.Loads->P1Re, s.Loads->P1Im, i));
    b = Sub(b, At(s.Loads->P2Re, s.Loads->P2Im, i));
  }
  if (s.EnhancedIso == 1) {
    Store(e.ErrIfRe, e.ErrIfIm, i,
          IsolationModel(a, At(e.ErrIfP1Re, e.ErrIfP1Im, i), At(e.ErrIf0Re, e.ErrIf0Im, i), b,
                         At(e.ErrIfP2Re, e.ErrIfP2Im, i)));
    Store(e.ErrIrRe, e.ErrIrIm, i,
          IsolationModel(a, At(e.ErrIrP1Re, e.ErrIrP1Im, i), At(e.ErrIr0Re, e.ErrIr0Im, i), b,
                         At(e.ErrIrP2Re, e.ErrIrP2Im, i)));
  } else if (!s.EnhIsoMeasured) {
    // Without the enhanced model the base terms are restored, which clears what an earlier
    // modelled update left. With EnhIsoMeasured set, this branch is skipped and the stored terms
    // stay as they are.
    Store(e.ErrIfRe, e.ErrIfIm, i, At(e.ErrIf0Re, e.ErrIf0Im, i));
    Store(e.ErrIrRe, e.ErrIrIm, i, At(e.ErrIr0Re, e.ErrIr0Im, i));
  }
}

// Forward isolation only, driven by the port 1 reflection, and EnhIsoMeasured plays no part. A
// reflection of 0.5 with a slope of 0.02 and a base of 0.001 gives 0.011.
void UpdateIsolation1Path(ErrorTermSet& e, int enhancedIso, double aRe, double aIm, int point) {
  if (!PointInRange(point)) return;
  const int i = point - 1;
  if (enhancedIso == 1) {
    Store(e.ErrIfRe, e.ErrIfIm, i,
          Add(Mul(CPair{aRe, aIm}, At(e.ErrIfP1Re, e.ErrIfP1Im, i)), At(e.ErrIf0Re, e.ErrIf0Im, i)));
  } else {
    Store(e.ErrIfRe, e.ErrIfIm, i, At(e.ErrIf0Re, e.ErrIf0Im, i));
  }
}

}  // namespace vorn
