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

CPair CorrectOnePort(CPair m11, CPair df, CPair rf, CPair sf) {
  const CPair d = Sub(m11, df);
  const CPair t = Add(Mul(sf, d), rf);
  return Div(d, t);
}

CPair CorrectResponse(CPair m21, CPair isoF, CPair tf) { return Div(Sub(m21, isoF), tf); }

CPair CorrectOnePath(CPair m21, CPair s11c, CPair isoF, CPair sf, CPair tf) {
  const CPair q = Mul(Sub(m21, isoF), Sub(One(), Mul(sf, s11c)));
  return Div(q, tf);
}

SPoint Correct12Term(const SPoint& m, const TwelveTerms& t) {
  const CPair a = Div(Sub(m.s11, t.Df), t.Rf);
  const CPair b = Div(Sub(m.s21, t.If), t.Tf);
  const CPair c = Div(Sub(m.s12, t.Ir), t.Tr);
  const CPair d = Div(Sub(m.s22, t.Dr), t.Rr);

  const CPair onePlusASf = Add(One(), Mul(a, t.Sf));
  const CPair onePlusDSr = Add(One(), Mul(d, t.Sr));
  const CPair bLf = Mul(b, t.Lf);
  const CPair bLr = Mul(b, t.Lr);
  const CPair den = Sub(Mul(onePlusASf, onePlusDSr), Mul(Mul(bLf, t.Lr), c));

  SPoint s;
  s.s21 = Div(Mul(b, Add(One(), Mul(d, Sub(t.Sr, t.Lf)))), den);
  s.s11 = Div(Sub(Mul(a, onePlusDSr), Mul(bLf, c)), den);
  s.s12 = Div(Mul(c, Add(One(), Mul(a, Sub(t.Sf, t.Lr)))), den);
  s.s22 = Div(Sub(Mul(d, onePlusASf), Mul(bLr, c)), den);
  return s;
}

SPoint CorrectUnknownThru(SPoint& m, CPair isoF, CPair isoR, const BoxTerms& b) {
  m.s21 = Sub(m.s21, isoF);
  m.s12 = Sub(m.s12, isoR);

  CPair t11, t12, t21, t22;
  SToT(m.s11.re, m.s11.im, m.s12.re, m.s12.im, m.s21.re, m.s21.im, m.s22.re, m.s22.im,
       t11.re, t11.im, t12.re, t12.im, t21.re, t21.im, t22.re, t22.im);

  CPair x11, x12, x21, x22;
  CMatMul2(t11.re, t11.im, t12.re, t12.im, t21.re, t21.im, t22.re, t22.im,
           b.B11.re, b.B11.im, b.B12.re, b.B12.im, b.B21.re, b.B21.im, b.B22.re, b.B22.im,
           x11.re, x11.im, x12.re, x12.im, x21.re, x21.im, x22.re, x22.im);

  CPair ai11, ai12, ai21, ai22;
  CMatInv2(b.A11.re, b.A11.im, b.A12.re, b.A12.im, b.A21.re, b.A21.im, b.A22.re, b.A22.im,
           ai11.re, ai11.im, ai12.re, ai12.im, ai21.re, ai21.im, ai22.re, ai22.im);

  CPair y11, y12, y21, y22;
  CMatMul2(ai11.re, ai11.im, ai12.re, ai12.im, ai21.re, ai21.im, ai22.re, ai22.im,
           x11.re, x11.im, x12.re, x12.im, x21.re, x21.im, x22.re, x22.im,
           y11.re, y11.im, y12.re, y12.im, y21.re, y21.im, y22.re, y22.im);

  y11 = Div(y11, b.K);
  y12 = Div(y12, b.K);
  y21 = Div(y21, b.K);
  y22 = Div(y22, b.K);

  SPoint s;
  TToS(y11.re, y11.im, y12.re, y12.im, y21.re, y21.im, y22.re, y22.im,
       s.s11.re, s.s11.im, s.s12.re, s.s12.im, s.s21.re, s.s21.im, s.s22.re, s.s22.im);
  return s;
}

namespace {

bool PointInRange(int point) { return point >= 1 && point <= kMaxPoints; }

void Store(PointArray& re, PointArray& im, int k, CPair v) {
  re[k] = v.re;
  im[k] = v.im;
}

}  // namespace

void UpdateIsolation2Port(ErrorTermSet& e, const IsolationSettings& s, double aRe, double aIm,
                          double bRe, double bIm, int point) {
  if (!PointInRange(point)) return;
  const int i = point - 1;
  CPair a{aRe, aIm};
  CPair b{bRe, bIm};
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
    Store(e.ErrIfRe, e.ErrIfIm, i, At(e.ErrIf0Re, e.ErrIf0Im, i));
    Store(e.ErrIrRe, e.ErrIrIm, i, At(e.ErrIr0Re, e.ErrIr0Im, i));
  }
}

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
