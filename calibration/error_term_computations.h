#pragma once
// The computations Apply Cal runs to turn the measured standards into the error terms of
// each calibration type. Each works point by point over the sweep plan from the arrays
// the acquisition steps filled and the kit models, and returns kComputeOk ("OK") or the
// text of why it computed nothing; a refused computation changes no term.
//
// The thru and isolation readings sit in the working term arrays (ErrTf, ErrTr, ErrIf,
// ErrIr, ErrIf0, ErrIr0) on entry and are turned into terms in place: Apply Cal stages
// them there from the calibration being made (StageCalReadings) in a set that becomes the
// calibration in force only when the computation succeeds.

#include <string>

#include "platform/prompter.h"
#include "state/vna_state.h"

namespace vorn {

// A plan with no points (or more than the arrays hold).
inline constexpr const char* kNoSweepPlan = "Sweep Not Set";
// The one-kit type with a kit that carries no calibrated thru.
inline constexpr const char* kNoCalibratedThru =
    "Cal kit (Port 1/2) does not have calibrated Thru Standard.";

// "S11": port-1 directivity, source match and reflection tracking from the port-1 kit's
// load, short and open (full offset model, open floor 1e-23 F). Sets CalOn.
std::string Compute_OnePortTerms(VnaState& vna, Prompter& prompter);

// "S21": ErrTf = thru less isolation; ErrIf = the isolation measured, or 0 without the
// isolation step.
std::string Compute_ResponseTerms(VnaState& vna);

// "S11 + S21", after Compute_OnePortTerms: forward isolation (enhanced when ticked) and
// the transmission tracking of the thru, times (1 - Sf x the thru's corrected S11).
std::string Compute_S11S21Terms(VnaState& vna, bool enhancedIsoTicked);

// "Insertable DUT(2 cal kits)": all twelve terms from both kits and a flush thru;
// enhanced isolation as the isolation step left EnhancedIso.
std::string Compute_TwoKitTerms(VnaState& vna, Prompter& prompter);

// "Non-insertable DUT (1 cal kit)": all twelve terms from the port-1 kit on both ports
// and the kit's calibrated thru, de-embedded. Refused without kit thru data.
std::string Compute_ThruStdTerms(VnaState& vna, Prompter& prompter, bool enhancedIsoTicked);

// "Non-insertable DUT (unknown thru cal)", and the two-port types with the electronic
// module as the kit: both ports' one-port terms (port 2 from the port-2 kit only with the
// module), the isolation at the thru, the two error boxes and the transmission factor,
// whose sign follows the thru length of the length step (which asks the user). Refused
// with the length step's text when it is cancelled; nothing is changed then.
std::string Compute_UnknownThruTerms(VnaState& vna, Prompter& prompter, bool enhancedIsoTicked);

// "Insertable DUT (TRL / TRM)": the 12 terms (ErrLf = ErrSr, ErrLr = ErrSf, isolation =
// the reflect step's transmissions) and the box terms, per point from line 1, line 2 or
// the matched loads by the kit's line bands. Refused with "Reflect Cal Not Done" while
// the reflect step has not been measured.
std::string Compute_TRLTerms(VnaState& vna, Prompter& prompter);

}  // namespace vorn
