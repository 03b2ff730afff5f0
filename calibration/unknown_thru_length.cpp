#include "calibration/unknown_thru_length.h"

#include <cmath>
#include <optional>

#include "base/format_mask.h"
#include "base/text_number.h"
#include "calibration/standard_models.h"

namespace vorn {
namespace {

// The module's thru length (m) for the orientation in force; 0 when it stores none.
double ModuleThruLength(const EcalState& e) {
  return e.EcalMode == 1 ? e.EcalThruLen1 : e.EcalThruLen2;
}

// Asks until the answer's leading number is not 0; below `least` shows `invalid` and
// counts as 0. Nothing on Cancel.
std::optional<double> AskUntilGiven(Prompter& p, const char* prompt, double least,
                                    const char* invalid) {
  for (;;) {
    const std::optional<std::string> answer = p.Input(prompt, kUnknownThruTitle, "");
    if (!answer) return std::nullopt;
    double v = Val(*answer);
    if (v < least) {
      p.Message(invalid, "", MsgButtons::OK, MsgIcon::None);
      v = 0.0;
    }
    if (v != 0.0) return v;
  }
}

// The input sequence: the length (above 0), then the permittivity (1 or more).
bool InputSequence(VnaState& vna, Prompter& p) {
  const std::optional<double> len =
      AskUntilGiven(p, "Enter your unknown through appx. length (mm):", 0.0,
                    "Invalid value. Please re-enter");
  if (!len) return false;
  const std::optional<double> eps =
      AskUntilGiven(p, "Enter your unknown through appx. effective dielectric constant:", 1.0,
                    "Invalud value. Please re-enter");
  if (!eps) return false;
  vna.ut.UTLength = *len;
  vna.ut.UTEpsEff = *eps;
  return true;
}

}  // namespace

int LengthWindowStart(int numPoints) {
  int a = numPoints / 4;
  const int k = numPoints / 2;
  if (k - a > 49) a = k - 49;
  return a;
}

double EstimateThruLength(const SweepPlan& plan, const ThruPhaseFn& phases) {
  const int a = LengthWindowStart(plan.NumPoints);
  double track[6];
  for (int j = 0; j < 6; ++j) {
    const ThruPhases ph = phases(a + j);
    track[j] = j == 0 ? ph.phi1 : (ph.phi1 < ph.phi2 ? ph.phi1 : ph.phi2);
  }
  double tau[5];
  double sum = 0.0;
  for (int j = 0; j < 5; ++j) {
    double d = track[j] - track[j + 1];
    if (track[j + 1] > track[j]) d += 360;
    if (d > 180) d -= 180;
    tau[j] = d * 3.14159265 / 180 / plan.StepFreq / 6.2831853;
    sum += tau[j];
  }
  const double mean = sum / 5;
  int out = 0;
  for (int j = 1; j < 5; ++j)
    if (std::abs(tau[j] - mean) > std::abs(tau[out] - mean)) out = j;
  tau[out] = 0.0;
  const double t = (tau[0] + tau[1] + tau[2] + tau[3] + tau[4]) / 4;
  return t * 299792458.0;
}

std::string UnknownThruLengthStep(VnaState& vna, Prompter& prompter, const ThruPhaseFn& phases) {
  const EcalState& e = vna.ecal;
  const double moduleLen = ModuleThruLength(e);
  const int a = LengthWindowStart(vna.plan.NumPoints);
  // A plan too short for the six points of the estimate, or without a step, is treated
  // as one without a slope: the length is asked for.
  const bool slope = !vna.plan.CWMode && vna.plan.StepFreq > 0 && a >= 1 && a + 5 <= vna.plan.NumPoints;
  if (!slope) {
    if (e.UseEcal && moduleLen > 0 && !vna.IsLibrary()) {
      vna.ut.UTEpsEff = 1.0;
      vna.ut.UTLength = moduleLen * 1000;
      return kComputeOk;
    }
    return InputSequence(vna, prompter) ? kComputeOk : kUnknownThruCancelled;
  }
  double len = EstimateThruLength(vna.plan, phases);
  if (e.UseEcal && moduleLen > 0 && vna.plan.StepFreq < 1e6) len = moduleLen;
  const bool noQuestion = vna.IsLibrary() ? e.UseEcal : (e.UseEcal && e.EcalLoaded);
  bool yes = true;
  if (!noQuestion) {
    const std::string text = "The estimated unknown through equvalent free space length is = " +
                             FormatMask(len * 1000, "0.#0") + " mm. Is this as expected?";
    yes = prompter.Message(text, kUnknownThruTitle, MsgButtons::YesNo, MsgIcon::None) ==
          MsgResult::Yes;
  }
  if (yes) {
    vna.ut.UTEpsEff = 1.0;
    vna.ut.UTLength = len * 1000;
    return kComputeOk;
  }
  return InputSequence(vna, prompter) ? kComputeOk : kUnknownThruCancelled;
}

}  // namespace vorn
