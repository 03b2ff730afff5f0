#pragma once
// Re-referring a TRL-corrected two-port point from the impedance of the TRL line to the
// system impedance, inside the frequency band of each line.

#include "sweep/correction.h"

namespace vorn {

// Renormalises the two-port (S11, S12, S21, S22) from the line impedance Zl to the
// real system impedance z0: S to Z with Zl, then Z to S with z0. Every product is
// CplxMul and every quotient CplxDiv, so nothing faults. The outputs may be the storage
// the inputs were read from. With Zl = z0 + j0 the point comes back unchanged.
void ConvertTRLLineZ(double s11Re, double s11Im, double s12Re, double s12Im, double s21Re,
                     double s21Im, double s22Re, double s22Im, double& o11Re, double& o11Im,
                     double& o12Re, double& o12Im, double& o21Re, double& o21Im, double& o22Re,
                     double& o22Im, double zlRe, double zlIm, double z0);

// One TRL line as the conversion sees it: its switch (-1 on; any other value, 1
// included, off), its impedance (ohm) and its band (Hz, both ends included; 0 to 0 for a
// line the kit does not have).
struct TrlLine {
  int On = 0;
  double ZRe = 50.0;
  double ZIm = 0.0;
  double FMin = 0.0;
  double FMax = 0.0;

  bool Covers(double f) const { return On == -1 && FMin <= f && f <= FMax; }
};

// The line-impedance conversion of a TRL point at frequency f: line 1 is tested first;
// a point it converts is not converted again with line 2, even when it lies in line 2's
// band too. Returns the line used (1 or 2), or 0 when the point was left as it was.
int ApplyTrlLineZ(SPoint& s, double f, const TrlLine& line1, const TrlLine& line2, double z0);

// TRL correction of a measured point: the 12-term formula, then the line-impedance
// conversion of the point's band.
SPoint CorrectTRL(const SPoint& m, const TwelveTerms& t, double f, const TrlLine& line1,
                  const TrlLine& line2, double z0);

}  // namespace vorn
