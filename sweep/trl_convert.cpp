/*
 * Re-refers S-parameters from the impedance of a TRL line to the system impedance z0. CorrectTRL
 * applies the twelve-term correction first, then ApplyTrlLineZ chooses the line by frequency and
 * has ConvertTRLLineZ go through impedance parameters and back.
 */
#include "sweep/trl_convert.h"

namespace vorn {

void ConvertTRLLineZ(double s11Re, double s11Im, double s12Re, double s12Im, double s21Re,
                     double s21Im, double s22Re, double s22Im, double& o11Re, double& o11Im,
                     double& o12Re, double& o12Im, double& o21Re, double& o21Im, double& o22Re,
                     double& o22Im, double zlRe, double zlIm, double z0) {
  const CPair s11{s11Re, s11Im}, s12{s12Re, s12Im}, s21{s21Re, s21Im}, s22{s22Re, s22Im};
  const CPair zl{zlRe, zlIm};
  // The system impedance is real; as a complex pair it fits the same arithmetic.
  const CPair zo{z0, 0.0};

  // Impedance parameters referred to the line.
  const CPair p = Mul(s12, s21);
  const CPair d = Sub(Mul(Sub(One(), s11), Sub(One(), s22)), p);
  // With all S-parameters 0 and a 60 ohm line, z11 and z22 are 60 and the transfer terms 0; at z0
  // = 50 the new S11 is 10 / 110, about 0.091.
  const CPair z11 = Mul(Div(Add(Mul(Add(One(), s11), Sub(One(), s22)), p), d), zl);
  const CPair z12 = Mul(Div(Add(s12, s12), d), zl);
  const CPair z21 = Mul(Div(Add(s21, s21), d), zl);
  const CPair z22 = Mul(Div(Add(Mul(Sub(One(), s11), Add(One(), s22)), p), d), zl);

  // Back to S-parameters referred to the system impedance.
  const CPair q = Mul(z12, z21);
  const CPair e = Sub(Mul(Add(zo, z11), Add(zo, z22)), q);
  const CPair n11 = Div(Sub(Mul(Sub(z11, zo), Add(zo, z22)), q), e);
  const CPair n12 = Div(Add(Mul(z12, zo), Mul(z12, zo)), e);
  const CPair n21 = Div(Add(Mul(z21, zo), Mul(z21, zo)), e);
  const CPair n22 = Div(Sub(Mul(Add(zo, z11), Sub(z22, zo)), q), e);

  // Every input was read above, so the outputs may alias them.
  o11Re = n11.re;
  o11Im = n11.im;
  o12Re = n12.re;
  o12Im = n12.im;
  o21Re = n21.re;
  o21Im = n21.im;
  o22Re = n22.re;
  o22Im = n22.im;
}

// Where both lines cover f, line1 wins. Where neither does, s stays unchanged and the result is 0.
int ApplyTrlLineZ(SPoint& s, double f, const TrlLine& line1, const TrlLine& line2, double z0) {
  const TrlLine* line = nullptr;
  int used = 0;
  if (line1.Covers(f)) {
    line = &line1;
    used = 1;
  } else if (line2.Covers(f)) {
    line = &line2;
    used = 2;
  }
  if (line == nullptr) return 0;
  ConvertTRLLineZ(s.s11.re, s.s11.im, s.s12.re, s.s12.im, s.s21.re, s.s21.im, s.s22.re, s.s22.im,
                  s.s11.re, s.s11.im, s.s12.re, s.s12.im, s.s21.re, s.s21.im, s.s22.re, s.s22.im,
                  line->ZRe, line->ZIm, z0);
  return used;
}

SPoint CorrectTRL(const SPoint& m, const TwelveTerms& t, double f, const TrlLine& line1,
                  const TrlLine& line2, double z0) {
  // The order matters: the conversion expects corrected values still referred to the line.
  SPoint s = Correct12Term(m, t);
  ApplyTrlLineZ(s, f, line1, line2, z0);
  return s;
}

}  // namespace vorn
