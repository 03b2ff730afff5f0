#pragma once
// Reading and writing one point of the complex per-point arrays of the measured
// standards and of the error-term set, and the plan checks the computations share.

#include "instrument/cplx.h"
#include "state/cal_standards.h"
#include "state/point_array.h"
#include "state/vna_state.h"

namespace vorn::cal {

inline Cplx Get(const CplxPointArray& a, int k) { return {a.Re[k], a.Im[k]}; }
inline Cplx Get(const PointArray& re, const PointArray& im, int k) { return {re[k], im[k]}; }
inline void Put(PointArray& re, PointArray& im, int k, Cplx v) {
  re[k] = v.re;
  im[k] = v.im;
}

#define VORN_TERM(e, n, k) ::vorn::cal::Get((e).Err##n##Re, (e).Err##n##Im, (k))
#define VORN_SET_TERM(e, n, k, v) ::vorn::cal::Put((e).Err##n##Re, (e).Err##n##Im, (k), (v))

// Whether the plan's point count fits the arrays (1 .. 10001).
inline bool PlanFits(const SweepPlan& p) { return p.NumPoints >= 1 && p.NumPoints <= kMaxPoints; }

// Whether point i (1-based) lies in the plan.
inline bool InPlan(const VnaState& vna, int i) {
  return i >= 1 && i <= vna.plan.NumPoints && i <= kMaxPoints;
}

// The frequency of point i: StartFreq in CW mode.
inline double PointFreq(const SweepPlan& p, int i) {
  return p.CWMode ? p.StartFreq : p.StartFreq + (i - 1) * p.StepFreq;
}

}  // namespace vorn::cal
