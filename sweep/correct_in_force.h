#pragma once
// One measured point corrected by the calibration in force, as the sweep loops correct
// it before the reference planes, de-embedding and impedance conversion.

#include "state/cal_in_force.h"
#include "sweep/correction.h"

namespace vorn {

// The point m (the raw averaged values at index k) corrected with the terms of `vna` for
// the calibration `cal`. The isolation terms are brought up to date from m's reflections
// first (S11+S21: the one-path rule; 12 terms and unknown thru: the two-port rules, with
// the library's load readings `loads`); the unknown thru leaves m's transmissions
// isolation-corrected (the loop keeps them as the raw transmissions). TRL converts the
// line impedance of the point's band. Parameters the calibration does not give are zero,
// all four with none in force.
SPoint CorrectInForce(CalInForce cal, VnaState& vna, SPoint& m, int k, const CalLoadReadings* loads = nullptr);

// The load readings of the calibration in force (the error-term set's port match), as
// the library's isolation model takes them.
inline CalLoadReadings LoadsInForce(const VnaState& vna) {
  const ErrorTermSet& e = vna.err;
  return {e.PortMatchP1Re, e.PortMatchP1Im, e.PortMatchP2Re, e.PortMatchP2Im};
}

}  // namespace vorn
