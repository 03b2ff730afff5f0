#pragma once
// A calibration test bench: an analyser with random, smooth error boxes (the full
// 12-term model with switch terms, or the plain two-box model), crosstalk that is
// constant or linear in the raw port reflections, and optional noise. It measures
// standards, thrus and devices and leaves the readings where the calibration steps
// leave them (the calibration being made: the measured-standard arrays and the step
// flags) and, for the thru and isolation transmissions and their flags, also where
// Apply Cal stages them for the computations (the working error-term arrays and the
// calibration flags), so every calibration type can be computed on its own or applied
// through the dialog and checked against the truth the bench applied.
//
// The bench takes the standards' true reflections from its caller, so a test can use
// an independent model or the kit's own.

#include <cstdint>
#include <functional>
#include <random>

#include "sim/rf_models.h"
#include "state/vna_state.h"

namespace vorn::sim {

struct CalBenchOptions {
  uint32_t seed = 1;
  double startHz = 10e6;
  double stopHz = 8.5e9;
  int points = 1001;
  bool switchTerms = true;       // 12-term boxes; false: the two-box model (Lf = Sr)
  bool linearCrosstalk = false;  // crosstalk = c0 + c1 M11 + c2 M22, else c0 only
  bool port2Crosstalk = true;    // with linearCrosstalk: the port-2 reflection counts too
  double noise = 0.0;            // standard deviation of each part of every raw reading
};

// The crosstalk of each direction as the bench applies it: base plus the coefficients of
// the raw port-1 and port-2 reflections of the same connection.
struct CrosstalkTruth {
  Cplx f0, f1, f2;  // into the forward transmission
  Cplx r0, r1, r2;  // into the reverse transmission
};

enum class CalStd { Open, Short, Load };

// The true reflection of a standard on a port (1 or 2) at plan index k and frequency f.
using StandardTruthFn = std::function<Cplx(int port, CalStd std, int k, double f)>;
// A two-port at plan index k and frequency f.
using PointTwoPortFn = std::function<SMatrix(int k, double f)>;

class CalBench {
public:
  explicit CalBench(const CalBenchOptions& options);

  const CalBenchOptions& Options() const { return opt_; }
  double Freq(int k) const;
  ErrorModel Errors(int k) const;
  CrosstalkTruth Crosstalk(int k) const;

  // Puts the bench's plan into the state (start, step, stop, points, no CW).
  void SetPlan(VnaState& vna) const;

  // The raw four S-parameters of what is connected at index k: S11 and S21 of the
  // forward sweep, S22 and S12 of the reverse one, crosstalk and noise included.
  SMatrix Measure(int k, const SMatrix& connected);
  // Standards on both ports, nothing between them.
  SMatrix MeasureStandards(int k, Cplx port1, Cplx port2);

  // The steps of each calibration type. Each writes every plan point and sets the step
  // flag it stands for.
  // "S11": load, short and open on port 1.
  void OnePortSteps(VnaState& vna, const StandardTruthFn& truth);
  // "S11 + S21": the same with the port-2 load in place, keeping the crosstalk of each.
  void OnePathSteps(VnaState& vna, const StandardTruthFn& truth);
  // "Insertable DUT(2 cal kits)": loads, shorts and opens on both ports together.
  void TwoKitSteps(VnaState& vna, const StandardTruthFn& truth);
  // "Non-insertable DUT (1 cal kit)": load/short, short/load, short/open, open/short
  // and the opens, all from the port-1 kit (truth port 1 for both ports).
  void OneKitSteps(VnaState& vna, const StandardTruthFn& truth);
  // The thru: forward only, or both directions (CalThruS11/S22, ErrTf/ErrTr).
  // clearsIsolationMeasured: the thru step clears EnhIsoMeasured.
  void ThruStep(VnaState& vna, const PointTwoPortFn& thru, bool bothDirections,
                bool clearsIsolationMeasured);
  // The response isolation: loads on both ports, S21 into ErrIf.
  void ResponseIsolationStep(VnaState& vna, const StandardTruthFn& truth);
  // The two-port isolation: with enhanced isolation a short on port 1 and an open on
  // port 2 (also kept as the short/open crosstalk), else loads; S21 / S12 into ErrIf /
  // ErrIr. EnhancedIso is set from enhanced. keepsAsBase: the readings of a plain isolation
  // are the base terms ErrIf0 / ErrIr0 too (the one-kit and unknown-thru steps).
  void TwoPortIsolationStep(VnaState& vna, const StandardTruthFn& truth, bool enhanced, bool keepsAsBase = false);
  // A device measured at every point into the raw arrays.
  void MeasureDevice(VnaState& vna, const PointTwoPortFn& device);
  // What is connected measured at every point into four measured-standard arrays (the
  // TRL steps).
  void MeasureInto(const PointTwoPortFn& connected, CplxPointArray& s11, CplxPointArray& s21,
                   CplxPointArray& s12, CplxPointArray& s22);

private:
  struct Smooth {
    double mag, phase, tau;
    Cplx c1, c2;
    Cplx At(double f, double fMax) const;
  };
  Smooth Draw(double lo, double hi, double tauMax);
  Cplx Noise();

  CalBenchOptions opt_;
  std::mt19937_64 rng_;
  std::normal_distribution<double> gauss_{0.0, 1.0};
  Smooth d1_, s1_, ti1_, to1_, d2_, s2_, ti2_, to2_, swF_, swR_;
  Smooth xf0_, xf1_, xf2_, xr0_, xr1_, xr2_;
};

}  // namespace vorn::sim
