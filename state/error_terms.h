#pragma once
// The error terms of a calibration: 27 complex per-point terms in real/imaginary array
// pairs, a stored copy of each (the calibration as measured) and the plan it was
// measured on.

#include "state/point_array.h"

namespace vorn {

// X(name): every complex term, in the order of the two-port model, the enhanced
// isolation terms and the two-error-box terms.
#define VORN_ERROR_TERMS(X) \
  X(Df) X(Dr) X(Sf) X(Sr) X(Rf) X(Rr) X(Lf) X(Lr) X(Tf) X(Tr) X(If) X(Ir) \
  X(If0) X(IfP1) X(IfP2) X(Ir0) X(IrP1) X(IrP2) \
  X(BoxA11) X(BoxA12) X(BoxA21) X(BoxA22) X(BoxB11) X(BoxB12) X(BoxB21) X(BoxB22) X(BoxK)

struct ErrorTermSet {
#define VORN_DECLARE_TERM(n) PointArray Err##n##Re, Err##n##Im, OrigErr##n##Re, OrigErr##n##Im;
  VORN_ERROR_TERMS(VORN_DECLARE_TERM)
#undef VORN_DECLARE_TERM

  // The plan the stored terms were measured on.
  double OrigStartFreq = 3e6;
  double OrigStopFreq = 3e9;
  double OrigStepFreq = (8.5e9 - 300000.0) / 100.0;
  int OrigNumPoints = 101;
};

}  // namespace vorn
