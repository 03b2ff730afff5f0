#pragma once
// The stored calibration: the error terms as measured, with the plan they were measured
// on, kept beside the working terms the sweep engine applies. A calibration is stored
// when it is applied; when the user changes the plan it is restored whole or
// interpolated onto the new plan, always from the stored set (a second plan change
// interpolates again from the calibration as measured).

#include "platform/progress.h"
#include "platform/prompter.h"
#include "state/vna_state.h"

namespace vorn {

// The readings of the calibration being made put where the error-term computations take
// them: the thru, isolation and base-isolation transmissions of the plan's points into
// the working ErrTf / ErrTr, ErrIf / ErrIr and ErrIf0 / ErrIr0, the load readings into
// the set's port match, and the steps' flags (ThruCalDone, EnhancedIso,
// EnhIsoMeasured) into the calibration flags. Apply Cal stages the set it computes and
// puts the calibration in force back whole when the computation refuses.
void StageCalReadings(VnaState& state);

// Stores the working plan and the working terms of its points (indices beyond the plan
// keep what they held).
void CopyTerms(VnaState& state);

// Puts the stored plan and terms back as the working ones and interpolates the factory
// corrections onto that plan. Sends nothing to the analyser.
void RestoreTerms(VnaState& state, Prompter& prompter);

// The working terms of the working plan's points interpolated from the stored
// calibration (a natural cubic spline per array, in single precision); the progress
// bar (may be null) moves after each pair of the two-port and isolation arrays.
void AllNewTerms(VnaState& state, Prompter& prompter, Progress* progress);

// One array: the spline through the stored points, evaluated at the working plan's
// points. With fewer than two stored points (or knots that single precision cannot tell
// apart) every value is 0.
void InterpolateTermArray(const VnaState& state, const PointArray& stored, PointArray& working,
                          Prompter& prompter);

}  // namespace vorn
