#pragma once
// The seven calibration types as the computation tests run them, one row each: the
// bench steps that fill every reading the type needs, its error-term computation, how a
// two-port is connected for the type's measurement, the correction of a measured point
// as the sweep engine makes it, the parameters the type recovers, and a reading whose
// spoiling it must refuse. A new type added here gets every check of the calibration
// contract.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "calibration/tests/cal_test_support.h"
#include "sim/cal_bench.h"
#include "state/cal_in_force.h"
#include "sweep/correct_in_force.h"

namespace vorn::test {

// The kit's standard as the simulator's exact lossy offset line (independent of the
// kit models).
inline sim::OneportStandard FromKit(const CalKitDef& k, sim::CalStd s) {
  sim::OneportStandard d;
  switch (s) {
    case sim::CalStd::Open:
      d = {sim::OneportStandard::Kind::Open, k.OpenDelay, k.OpenLoss};
      d.c0 = k.C0, d.c1 = k.C1, d.c2 = k.C2, d.c3 = k.C3;
      break;
    case sim::CalStd::Short:
      d = {sim::OneportStandard::Kind::Short, k.ShortDelay, k.ShortLoss};
      d.l0 = k.ShortL;
      break;
    case sim::CalStd::Load: d = sim::IdealLoad(); break;
  }
  return d;
}

// The standards of the kits of kit ports kp[0] and kp[1] as exact lossy lines.
inline sim::StandardTruthFn PhysicalTruth(const VnaState& vna, std::array<int, 2> kp) {
  return [&vna, kp](int port, sim::CalStd s, int, double f) {
    return sim::StandardGamma(FromKit(vna.kit.Port[kp[port - 1]], s), f);
  };
}

// The matched line of a TRL kit: 50 ohms, lossy, of the given one-way delay.
inline sim::SMatrix TrlLine(double delay, double f) {
  sim::LineSpec ls;
  ls.velocityFactor = 0.7;
  ls.lengthM = delay * 299792458.0 * ls.velocityFactor;
  ls.lossDbPerMAt1GHz = 3.0;
  return sim::Line(ls, f);
}

// The TRL steps over the whole plan: matched loads below 500 MHz, a 200 ps line to
// 2 GHz, a 50 ps line above; the reflect is the kit's short on both ports.
inline void TrlSteps(VnaState& vna, sim::CalBench& bench, const sim::StandardTruthFn& truth) {
  vna.kitLines.KitLine1FMin = 2e9;
  vna.kitLines.KitLine2FMin = 500e6;
  vna.kitLines.KitLine2FMax = 2e9;
  CalStandards& c = vna.calStd;
  bench.MeasureInto([](int, double) { return sim::Thru(); }, c.TrlThruS11, c.TrlThruS21, c.TrlThruS12,
                    c.TrlThruS22);
  bench.MeasureInto([](int, double) { return sim::SMatrix{0.0, 1e-9, 1e-9, 0.0}; }, c.TrlMatchS11,
                    c.TrlMatchS21, c.TrlMatchS12, c.TrlMatchS22);
  bench.MeasureInto([](int, double f) { return TrlLine(200e-12, f); }, c.TrlLine2S11, c.TrlLine2S21,
                    c.TrlLine2S12, c.TrlLine2S22);
  bench.MeasureInto([](int, double f) { return TrlLine(50e-12, f); }, c.TrlLine1S11, c.TrlLine1S21,
                    c.TrlLine1S12, c.TrlLine1S22);
  bench.MeasureInto([&](int k, double f) {
                      const C r = truth(1, sim::CalStd::Short, k, f);
                      return sim::SMatrix{r, 0.0, 0.0, r};
                    },
                    c.TrlReflS11, c.TrlReflS21, c.TrlReflS12, c.TrlReflS22);
  vna.calStep.CalReflectDone = true;
}

using BenchSteps = std::function<void(VnaState&, sim::CalBench&, const sim::StandardTruthFn&)>;

struct CalType {
  const char* name;
  // The bench: the two-box model (no switch terms) for the types that assume it, and
  // no port-2 crosstalk term for the one-path type.
  bool twoBox = false;
  bool port2Crosstalk = true;
  std::array<int, 2> kitPorts{0, 0};  // the kit port of each port's standards
  BenchSteps steps;
  std::function<std::string(VnaState&, Prompter&)> compute;
  // What is connected to measure the two-port d: the type's view of it.
  std::function<sim::SMatrix(const sim::SMatrix&)> connect;
  // The calibration the type puts in force: the sweep engine corrects by it.
  CalInForce inForce;
  std::array<bool, 4> recovers;  // S11, S21, S12, S22
  // The two-port the type recovers exactly (the response calibration only its thru).
  std::function<sim::SMatrix(double)> device = Device;
  // A reading made not a number at index k (a transmission both where the step leaves it
  // and where the computation takes it), and what the refusal calls it.
  std::function<void(VnaState&, int k, double value)> spoil;
  const char* spoiltReading;
  // The flags Apply Cal sets for the type (a calibration file keeps what they select).
  std::function<void(CalFlags&)> applied;

  // The corrected point from the measured m at index k with the terms of v, as the
  // sweep loops correct it (the library's load readings for its isolation model).
  SPoint correct(VnaState& v, SPoint& m, int k) const {
    const CalLoadReadings loads{v.calStd.CalLoadP1.Re, v.calStd.CalLoadP1.Im, v.calStd.CalLoadP2.Re,
                                v.calStd.CalLoadP2.Im};
    return CorrectInForce(inForce, v, m, k, &loads);
  }
};

inline const std::vector<CalType>& CalTypes() {
  using Truth = sim::StandardTruthFn;
  static const auto flushThru = [](int, double) { return sim::Thru(); };
  static const auto lossyThru = [](int, double f) { return LossyThru(f); };
  static const auto asIs = [](const sim::SMatrix& d) { return d; };
  static const std::array<bool, 4> all{true, true, true, true};
  static const auto twelveTermFlags = [](CalFlags& f) { f.CalOn = f.Cal12Term = true, f.CalType = "All"; };
  static const std::vector<CalType> types = {
      {"one-port", false, true, {0, 0},
       [](VnaState& v, sim::CalBench& b, const Truth& t) { b.OnePortSteps(v, t); },
       [](VnaState& v, Prompter& p) { return Compute_OnePortTerms(v, p); },
       [](const sim::SMatrix& d) { return sim::SMatrix{d.s11, 0.0, 0.0, 0.0}; },
       CalInForce::S11,
       {true, false, false, false}, Device,
       [](VnaState& v, int k, double x) { v.calStd.CalShortP1.Re[k] = x; }, "Port 1 Short",
       [](CalFlags& f) { f.CalOn = f.CalS11 = true, f.CalType = "S11"; }},
      {"response", false, true, {0, 0},
       [](VnaState& v, sim::CalBench& b, const Truth& t) {
         b.ThruStep(v, flushThru, false, true);
         b.ResponseIsolationStep(v, t);
       },
       [](VnaState& v, Prompter&) { return Compute_ResponseTerms(v); }, asIs,
       CalInForce::S21,
       {false, true, false, false}, [](double) { return sim::Thru(); },
       [](VnaState& v, int k, double x) { v.err.ErrTfIm[k] = v.calStd.CalThruS21.Im[k] = x; }, "Thru",
       [](CalFlags& f) { f.CalOn = f.CalS21 = true, f.CalType = "S21"; }},
      {"one-path", false, false, {0, 0},
       [](VnaState& v, sim::CalBench& b, const Truth& t) {
         b.OnePathSteps(v, t);
         b.ThruStep(v, flushThru, false, true);
       },
       [](VnaState& v, Prompter& p) {
         const std::string s = Compute_OnePortTerms(v, p);
         return s == kComputeOk ? Compute_S11S21Terms(v, false) : s;
       },
       // Port 2 matched.
       [](const sim::SMatrix& d) { return sim::SMatrix{d.s11, 0.0, d.s21, 0.0}; },
       CalInForce::S11S21,
       {true, true, false, false}, Device,
       // A reading the one-port terms need: the one-path terms' own refusal, after the
       // one-port terms, is Apply Cal's to undo.
       [](VnaState& v, int k, double x) { v.calStd.CalLoadP1.Re[k] = x; }, "Port 1 Load",
       [](CalFlags& f) { f.CalOn = f.CalS11S21 = true, f.CalType = "both"; }},
      {"two-kit", false, true, {0, 1},
       [](VnaState& v, sim::CalBench& b, const Truth& t) {
         b.TwoKitSteps(v, t);
         b.ThruStep(v, flushThru, true, false);
         b.TwoPortIsolationStep(v, t, false);
       },
       [](VnaState& v, Prompter& p) { return Compute_TwoKitTerms(v, p); }, asIs, CalInForce::TwelveTerm, all, Device,
       [](VnaState& v, int k, double x) { v.calStd.CalOpenP2.Im[k] = x; }, "Port 2 Open", twelveTermFlags},
      {"calibrated thru", false, true, {0, 0},
       [](VnaState& v, sim::CalBench& b, const Truth& t) {
         // The kit defines its thru: between the table's rows the thru connected is the
         // kit's spline through them (the float table's own rounding is about 1e-7).
         const sim::CalBenchOptions& o = b.Options();
         FillThruTable(v.kit, o.startHz, (o.stopHz - o.startHz) / (kKitTableRows - 1));
         const ModelTruth kit(v, {0, 0}, kTwoPortOpenFloor);
         b.OneKitSteps(v, t);
         b.ThruStep(v, [&kit](int, double f) {
           const ThruSParams s = kit.Models().Thru(f);
           return sim::SMatrix{Cx(s.s11), Cx(s.s12), Cx(s.s21), Cx(s.s22)};
         }, true, true);
         b.TwoPortIsolationStep(v, t, false, true);
       },
       [](VnaState& v, Prompter& p) { return Compute_ThruStdTerms(v, p, false); }, asIs, CalInForce::TwelveTerm, all, Device,
       [](VnaState& v, int k, double x) { v.err.ErrTrRe[k] = v.calStd.CalThruS12.Re[k] = x; }, "Thru", twelveTermFlags},
      {"unknown thru", true, true, {0, 0},
       [](VnaState& v, sim::CalBench& b, const Truth& t) {
         v.ut.UTLength = 30;
         b.OneKitSteps(v, t);
         b.ThruStep(v, lossyThru, true, true);
         b.TwoPortIsolationStep(v, t, false, true);
       },
       [](VnaState& v, Prompter& p) { return Compute_UnknownThruTerms(v, p, false); }, asIs,
       CalInForce::UnknownThru,
       all, Device, [](VnaState& v, int k, double x) { v.calStd.CalThruS22.Re[k] = x; }, "Thru",
       [](CalFlags& f) { twelveTermFlags(f), f.CalUT = true; }},
      // TRL holds its crosstalk in the terms: no isolation update.
      {"TRL / TRM", true, true, {0, 0}, TrlSteps, [](VnaState& v, Prompter& p) { return Compute_TRLTerms(v, p); },
       asIs, CalInForce::TRL, all, Device,
       [](VnaState& v, int k, double x) { v.calStd.TrlLine1S12.Im[k] = x; }, "Line 1",
       [](CalFlags& f) { f.CalOn = f.Cal12Term = f.CalTRL = true; }},
  };
  return types;
}

}  // namespace vorn::test
