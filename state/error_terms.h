#pragma once
// The error terms of the calibration in force: 27 complex per-point terms in
// real/imaginary array pairs, a stored copy of each (the calibration as measured), the
// plan it was measured on and its load readings. The calibration steps never write
// it: they measure into the calibration being made (`CalStandards` and `CalStepState`,
// state/cal_standards.h), from which Apply Cal computes a new set.
//
// Groups: the two-port model (12 terms, forward and reverse), the enhanced isolation
// (base terms and the coefficients of the port reflections) and the two-error-box model
// of the unknown-thru calibration (A, B and K).

#include <array>
#include <cstdint>
#include <string_view>

#include "state/point_array.h"

namespace vorn {

// X(name): every complex term, in the order of the two-port model, the enhanced
// isolation terms and the two-error-box terms.
#define VORN_ERROR_TERMS(X) \
  X(Df) X(Dr) X(Sf) X(Sr) X(Rf) X(Rr) X(Lf) X(Lr) X(Tf) X(Tr) X(If) X(Ir) \
  X(If0) X(IfP1) X(IfP2) X(Ir0) X(IrP1) X(IrP2) \
  X(BoxA11) X(BoxA12) X(BoxA21) X(BoxA22) X(BoxB11) X(BoxB12) X(BoxB21) X(BoxB22) X(BoxK)

// The terms of the two-port model and of the enhanced isolation: the 36 arrays that the
// program defaults clear.
#define VORN_TWO_PORT_AND_ISOLATION_TERMS(X) \
  X(Df) X(Dr) X(Sf) X(Sr) X(Rf) X(Rr) X(Lf) X(Lr) X(Tf) X(Tr) X(If) X(Ir) \
  X(If0) X(IfP1) X(IfP2) X(Ir0) X(IrP1) X(IrP2)

inline constexpr int kNumErrorTerms = 27;
inline constexpr int kNumTermArrays = 2 * kNumErrorTerms;

struct ErrorTermSet {
#define VORN_DECLARE_TERM(n) PointArray Err##n##Re, Err##n##Im, OrigErr##n##Re, OrigErr##n##Im;
  VORN_ERROR_TERMS(VORN_DECLARE_TERM)
#undef VORN_DECLARE_TERM

  // The plan the stored terms were measured on: stored point i lies at
  // OrigStartFreq + (i - 1) x OrigStepFreq; OrigNumPoints valid stored points (0 until
  // a calibration is stored or loaded).
  double OrigStartFreq = 3e6;
  double OrigStopFreq = 3e9;
  double OrigStepFreq = 8.4997e9 / 100.0;
  int16_t OrigNumPoints = 0;

  bool operator==(const ErrorTermSet&) const = default;

  // The load readings of the calibration in force, port 1 and port 2: the remote
  // library's isolation model takes the reflections less these, and the calibration
  // file keeps them as its raw port match. Apply Cal commits them from the load steps'
  // readings (`CalStandards::CalLoadP1`, `CalLoadP2`).
  PointArray PortMatchP1Re, PortMatchP1Im, PortMatchP2Re, PortMatchP2Im;

  // The program defaults: every entry of the two-port and enhanced-isolation arrays 0
  // (tracking terms included), the stored plan 3 MHz to 3 GHz with the step of
  // numPoints points over 8.4997 GHz. The box arrays, the stored twins and
  // OrigNumPoints are left as they are. With fewer than two points there is no step to
  // compute and OrigStepFreq keeps its value.
  void SetDefaults(int numPoints) {
#define VORN_CLEAR_TERM(n) Err##n##Re.Fill(0.0); Err##n##Im.Fill(0.0);
    VORN_TWO_PORT_AND_ISOLATION_TERMS(VORN_CLEAR_TERM)
#undef VORN_CLEAR_TERM
    OrigStartFreq = 3e6;
    OrigStopFreq = 3e9;
    if (numPoints >= 2) OrigStepFreq = 8.4997e9 / (numPoints - 1);
  }
};

// One array of the set: its name, the working array and its stored twin.
struct TermArrayRef {
  std::string_view name;
  PointArray ErrorTermSet::*working;
  PointArray ErrorTermSet::*stored;
};

// The fixed order in which the stored-set operations and the calibration files walk the
// 54 arrays: the forward transmission terms, the port-1 terms (real parts before the
// imaginary parts), the reverse terms, then the boxes (column by column) and K.
inline constexpr std::array<TermArrayRef, kNumTermArrays> TermArrayOrder = {{
#define VORN_TERM_ARRAY(n) {"Err" #n, &ErrorTermSet::Err##n, &ErrorTermSet::OrigErr##n}
    VORN_TERM_ARRAY(TfRe), VORN_TERM_ARRAY(TfIm), VORN_TERM_ARRAY(IfRe), VORN_TERM_ARRAY(IfIm),
    VORN_TERM_ARRAY(If0Re), VORN_TERM_ARRAY(If0Im), VORN_TERM_ARRAY(IfP1Re), VORN_TERM_ARRAY(IfP1Im),
    VORN_TERM_ARRAY(IfP2Re), VORN_TERM_ARRAY(IfP2Im), VORN_TERM_ARRAY(LfRe), VORN_TERM_ARRAY(LfIm),

    VORN_TERM_ARRAY(DfRe), VORN_TERM_ARRAY(RfRe), VORN_TERM_ARRAY(SfRe),
    VORN_TERM_ARRAY(DfIm), VORN_TERM_ARRAY(RfIm), VORN_TERM_ARRAY(SfIm),

    VORN_TERM_ARRAY(TrRe), VORN_TERM_ARRAY(TrIm), VORN_TERM_ARRAY(IrRe), VORN_TERM_ARRAY(IrIm),
    VORN_TERM_ARRAY(Ir0Re), VORN_TERM_ARRAY(Ir0Im), VORN_TERM_ARRAY(IrP1Re), VORN_TERM_ARRAY(IrP1Im),
    VORN_TERM_ARRAY(IrP2Re), VORN_TERM_ARRAY(IrP2Im), VORN_TERM_ARRAY(LrRe), VORN_TERM_ARRAY(LrIm),
    VORN_TERM_ARRAY(DrRe), VORN_TERM_ARRAY(DrIm), VORN_TERM_ARRAY(SrRe), VORN_TERM_ARRAY(SrIm),
    VORN_TERM_ARRAY(RrRe), VORN_TERM_ARRAY(RrIm),

    VORN_TERM_ARRAY(BoxA11Re), VORN_TERM_ARRAY(BoxA11Im), VORN_TERM_ARRAY(BoxA21Re),
    VORN_TERM_ARRAY(BoxA21Im), VORN_TERM_ARRAY(BoxA22Re), VORN_TERM_ARRAY(BoxA22Im),
    VORN_TERM_ARRAY(BoxA12Re), VORN_TERM_ARRAY(BoxA12Im), VORN_TERM_ARRAY(BoxB11Re),
    VORN_TERM_ARRAY(BoxB11Im), VORN_TERM_ARRAY(BoxB21Re), VORN_TERM_ARRAY(BoxB21Im),
    VORN_TERM_ARRAY(BoxB22Re), VORN_TERM_ARRAY(BoxB22Im), VORN_TERM_ARRAY(BoxB12Re),
    VORN_TERM_ARRAY(BoxB12Im), VORN_TERM_ARRAY(BoxKRe), VORN_TERM_ARRAY(BoxKIm),
#undef VORN_TERM_ARRAY
}};

}  // namespace vorn
