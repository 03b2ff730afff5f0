#pragma once
// The simulator's error model as the session's 12-term error terms, point by point over
// the plan, for the benchmarks that measure through a calibration.

#include "sim/analyser_sweep.h"
#include "state/vna_state.h"

namespace vorn::bench {

inline void SetTerm(PointArray& re, PointArray& im, int k, sim::Cplx v) {
  re[k] = v.real();
  im[k] = v.imag();
}

template <class Model>
void SetModelTerms(VnaState& st, const Model& model) {
  for (int k = 0; k < st.plan.NumPoints; ++k) {
    const sim::TwelveTerms t = model(st.plan.FreqOfPoint(k + 1)).Terms();
    ErrorTermSet& e = st.err;
    SetTerm(e.ErrDfRe, e.ErrDfIm, k, t.Df), SetTerm(e.ErrRfRe, e.ErrRfIm, k, t.Rf);
    SetTerm(e.ErrSfRe, e.ErrSfIm, k, t.Sf), SetTerm(e.ErrLfRe, e.ErrLfIm, k, t.Lf);
    SetTerm(e.ErrTfRe, e.ErrTfIm, k, t.Tf), SetTerm(e.ErrIf0Re, e.ErrIf0Im, k, t.If);
    SetTerm(e.ErrDrRe, e.ErrDrIm, k, t.Dr), SetTerm(e.ErrRrRe, e.ErrRrIm, k, t.Rr);
    SetTerm(e.ErrSrRe, e.ErrSrIm, k, t.Sr), SetTerm(e.ErrLrRe, e.ErrLrIm, k, t.Lr);
    SetTerm(e.ErrTrRe, e.ErrTrIm, k, t.Tr), SetTerm(e.ErrIr0Re, e.ErrIr0Im, k, t.Ir);
  }
}

}  // namespace vorn::bench
