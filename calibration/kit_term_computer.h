#pragma once
// The error-term computations of calibration/ behind the calibration dialog's
// CalTermComputer: each type runs its computation on the state; a refusal is shown
// with its reason (the spline fault and the thru-length question have spoken already)
// and reported as not computed, so Apply Cal changes nothing more.

#include <functional>
#include <string>
#include <utility>

#include "calibration/calibration_ports.h"

namespace vorn {

class Prompter;
struct VnaState;

class KitTermComputer final : public CalTermComputer {
public:
  // enhancedIsoTicked: the dialog's enhanced-isolation box (read at each computation).
  KitTermComputer(VnaState& state, Prompter& prompter, std::function<bool()> enhancedIsoTicked = {})
      : state_(state), prompter_(prompter), enhancedIsoTicked_(std::move(enhancedIsoTicked)) {}

  bool Compute_OnePortTerms() override;
  bool Compute_ResponseTerms() override;
  bool Compute_S11S21Terms() override;
  bool Compute_TwoKitTerms() override;
  bool Compute_ThruStdTerms() override;
  bool Compute_UnknownThruTerms() override;
  bool Compute_TRLTerms() override;
  bool ShowsItsRefusals() const override { return true; }

  void SetEnhancedIsoTicked(std::function<bool()> ticked) { enhancedIsoTicked_ = std::move(ticked); }
  // The reason the last computation refused, empty after one that computed.
  const std::string& LastRefusal() const { return lastRefusal_; }

private:
  bool Ticked() const { return enhancedIsoTicked_ && enhancedIsoTicked_(); }
  bool Outcome(const std::string& result);

  VnaState& state_;
  Prompter& prompter_;
  std::function<bool()> enhancedIsoTicked_;
  std::string lastRefusal_;
};

}  // namespace vorn
