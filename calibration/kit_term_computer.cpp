/*
 * Runs the free computation functions on the shared state and passes the result text of each
 * through Outcome, which turns it into a yes or no.
 */
#include "calibration/kit_term_computer.h"

#include "calibration/error_term_computations.h"
#include "calibration/standard_models.h"
#include "platform/prompter.h"

namespace vorn {

// Any text but kComputeOk is kept as the reason for LastRefusal and gives false, even when no
// message is shown.
bool KitTermComputer::Outcome(const std::string& result) {
  if (result == kComputeOk) {
    lastRefusal_.clear();
    return true;
  }
  lastRefusal_ = result;
  // The spline fault has been shown where it arose.
  if (result != kSplineDataError)
    prompter_.Message(result, "Apply Calibration", MsgButtons::OK, MsgIcon::Exclamation);
  return false;
}

// The vorn:: prefix is needed: the member of the same name hides the free function.
bool KitTermComputer::Compute_OnePortTerms() { return Outcome(vorn::Compute_OnePortTerms(state_, prompter_)); }
bool KitTermComputer::Compute_ResponseTerms() { return Outcome(vorn::Compute_ResponseTerms(state_)); }
// With no callback set, Ticked() counts as unticked.
bool KitTermComputer::Compute_S11S21Terms() { return Outcome(vorn::Compute_S11S21Terms(state_, Ticked())); }
bool KitTermComputer::Compute_TwoKitTerms() { return Outcome(vorn::Compute_TwoKitTerms(state_, prompter_)); }
bool KitTermComputer::Compute_ThruStdTerms() {
  return Outcome(vorn::Compute_ThruStdTerms(state_, prompter_, Ticked()));
}
bool KitTermComputer::Compute_UnknownThruTerms() {
  return Outcome(vorn::Compute_UnknownThruTerms(state_, prompter_, Ticked()));
}
bool KitTermComputer::Compute_TRLTerms() { return Outcome(vorn::Compute_TRLTerms(state_, prompter_)); }

}  // namespace vorn
