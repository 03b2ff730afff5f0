#pragma once
// What each calibration standard really reflects at a plan point, from the kit in use:
// the lumped open (capacitance polynomial) and short (inductance) behind a lossy offset
// line, the load, or the kit's measured tables through cubic splines; and the
// S-parameters of the kit's calibrated thru.
//
// One StandardModels object serves one computation: Prepare builds the splines of the
// tables in use before the point loop, the models are then evaluated per point. The
// evaluations change nothing, so several threads may evaluate one object at once.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "instrument/cplx.h"
#include "instrument/cubic_spline.h"
#include "platform/prompter.h"
#include "state/kit_state.h"
#include "state/vna_state.h"

namespace vorn {

// The lowest capacitance an open is given: the one-port calibration's and that of the
// two-port calibrations.
inline constexpr double kOnePortOpenFloor = 1e-23;
inline constexpr double kTwoPortOpenFloor = 1e-20;

struct ThruSParams {
  Cplx s11, s21, s12, s22;
};

// The status a computation returns when it went through.
inline constexpr const char* kComputeOk = "OK";
// A kit table whose frequencies do not rise strictly (or hold a value a 32-bit float
// cannot), reported once before any point is computed.
inline constexpr const char* kSplineDataError = "Cubic Spline Data Error";
inline constexpr const char* kSplineDataTitle = "CS Computation";

class StandardModels {
public:
  // kit, plan and state are read as they stand when the models are evaluated.
  StandardModels(const VnaState& vna, Prompter& prompter);
  StandardModels(const VnaState&&, Prompter&) = delete;
  ~StandardModels();

  // Builds the splines of the load, short and open tables in use on the given kit
  // ports (0 = port 1, 1 = port 2) and, with thru, of the calibrated-thru table.
  // A table is in use when its flag is set and it was read (load) or both its tables
  // were read (short and open). Returns kComputeOk, or kSplineDataError (shown once
  // through the prompter) when a table in use cannot be splined; nothing is built then.
  // With moduleIso (and the module in use), also the module's two isolation tables.
  std::string Prepare(std::initializer_list<int> kitPorts, bool thru, bool moduleIso = false);

  // Kit port kp's tables give their first or last row outside their frequency range
  // (judged by the point's swept frequency in 32-bit precision) instead of
  // extrapolating.
  void ClampTables(int kp) { clamp_[kp] = true; }

  // The frequency of plan point i (1-based): StartFreq in CW mode.
  double Freq(int i) const;

  // The reflections of the standards of kit port kp (0 or 1) at point i, frequency f.
  // A lumped open or short sits behind its offset as the exact lossy line of
  // OffsetStdGamma, the same on every port: equal kit values give equal standards.
  Cplx Open(int kp, int i, double f, double capFloor) const;
  Cplx Short(int kp, int i, double f) const;
  Cplx Load(int kp, int i, double f) const;
  // The calibrated thru at f; zeros without kit thru data.
  ThruSParams Thru(double f) const;
  // The module's stored short/open and load/load isolation at f; 0 unless prepared.
  Cplx ModuleIsoSO(double f) const;
  Cplx ModuleIsoLL(double f) const;

  // Whether kit port kp's load, or short and open, come from its tables.
  bool LoadByTable(int kp) const;
  bool ShortOpenByTable(int kp) const;

private:
  struct TableSplines;
  Cplx Offset(double f, Cplx g0, double delay, double loss) const;
  double Kit(double x) const;  // a delay or loss as the build holds it
  double Swept(int i) const;   // StartFreq + (i - 1) x StepFreq, CW or not

  const VnaState& vna_;
  Prompter& prompter_;
  std::array<std::unique_ptr<TableSplines>, 2> load_, short_, open_;
  std::unique_ptr<TableSplines> thru_, isoSO_, isoLL_;
  std::array<bool, 2> clamp_{};
};

// The lumped reflection (jX - Z0) / (jX + Z0) of a reactance X in ohms.
Cplx LumpedGamma(double x, double z0);

}  // namespace vorn
