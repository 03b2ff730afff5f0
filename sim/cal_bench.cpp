/*
 * Plays an analyser with known, randomly drawn errors and fills the calibration state with the raw
 * readings it would give. The constructor draws the error terms once; Errors and Crosstalk
 * evaluate them at a point, and Measure applies them to whatever is connected. The step methods
 * choose the standards, store the readings and then set the done flags. Noise comes from the same
 * generator as the terms, so with noise on, the readings depend on the order of the calls.
 */
#include "sim/cal_bench.h"

#include <cmath>

#include "sim/receiver_renderer.h"

namespace vorn::sim {
namespace {

void Put(CplxPointArray& a, int k, Cplx v) {
  a.Re[k] = v.real();
  a.Im[k] = v.imag();
}
// A transmission reading: where the steps leave it (the calibration being made) and
// where Apply Cal stages it for the computations (the working term arrays), so that a
// computation run on its own finds it too.
void Put(CplxPointArray& made, PointArray& re, PointArray& im, int k, Cplx v);

void Put(PointArray& re, PointArray& im, int k, Cplx v) {
  re[k] = v.real();
  im[k] = v.imag();
}
// A transmission reading: where the steps leave it (the calibration being made) and
// where Apply Cal stages it for the computations (the working term arrays), so that a
// computation run on its own finds it too.
void Put(CplxPointArray& made, PointArray& re, PointArray& im, int k, Cplx v) {
  Put(made, k, v);
  Put(re, im, k, v);
}

}  // namespace

// A delay's falling phase times a gentle quadratic in f / fMax, so fMax must not be 0. A tau of
// 1e-10 s turns the phase back by 36 degrees at 1 GHz. Draw keeps |c1| within 0.3 and |c2| within
// 0.2, so from 0 to fMax the magnitude stays between 0.5 and 1.5 times mag and cannot vanish.
Cplx CalBench::Smooth::At(double f, double fMax) const {
  const double u = f / fMax;
  return std::polar(mag, phase - 2 * kPi * f * tau) * (1.0 + c1 * u + c2 * u * u);
}

CalBench::Smooth CalBench::Draw(double lo, double hi, double tauMax) {
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  auto in = [&](double a, double b) { return a + (b - a) * uni(rng_); };
  Smooth s;
  s.mag = in(lo, hi);
  s.phase = in(-kPi, kPi);
  s.tau = in(0.0, tauMax);
  s.c1 = std::polar(in(0.0, 0.3), in(-kPi, kPi));
  s.c2 = std::polar(in(0.0, 0.2), in(-kPi, kPi));
  return s;
}

// The order of the draws fixes which values a seed gives to which term. Terms that the options
// leave out are drawn as well, so switching an option on or off doesn't change the others.
CalBench::CalBench(const CalBenchOptions& options) : opt_(options), rng_(options.seed) {
  d1_ = Draw(0.02, 0.15, 1e-10);
  s1_ = Draw(0.05, 0.3, 2e-10);
  ti1_ = Draw(0.6, 1.0, 5e-10);
  to1_ = Draw(0.6, 1.0, 5e-10);
  d2_ = Draw(0.02, 0.15, 1e-10);
  s2_ = Draw(0.05, 0.3, 2e-10);
  ti2_ = Draw(0.6, 1.0, 5e-10);
  to2_ = Draw(0.6, 1.0, 5e-10);
  swF_ = Draw(0.02, 0.15, 3e-10);
  swR_ = Draw(0.02, 0.15, 3e-10);
  xf0_ = Draw(1e-4, 1e-3, 1e-9);
  xf1_ = Draw(1e-4, 5e-4, 1e-9);
  xf2_ = Draw(1e-4, 5e-4, 1e-9);
  xr0_ = Draw(1e-4, 1e-3, 1e-9);
  xr1_ = Draw(1e-4, 5e-4, 1e-9);
  xr2_ = Draw(1e-4, 5e-4, 1e-9);
}

// k counts from 0. From 1 MHz to 3 MHz in 3 points the step is 1 MHz and k = 2 gives the stop
// frequency; a single point sits at the start.
double CalBench::Freq(int k) const {
  const double step = opt_.points > 1 ? (opt_.stopHz - opt_.startHz) / (opt_.points - 1) : 0.0;
  return opt_.startHz + k * step;
}

void CalBench::SetPlan(VnaState& vna) const {
  vna.plan.StartFreq = opt_.startHz;
  vna.plan.StopFreq = opt_.stopHz;
  // Must stay the same step as in Freq, or the plan and the readings would belong to different
  // frequencies.
  vna.plan.StepFreq = opt_.points > 1 ? (opt_.stopHz - opt_.startHz) / (opt_.points - 1) : 0.0;
  vna.plan.NumPoints = opt_.points;
  vna.plan.CWMode = false;
}

// The terms at point k, scaled against the stop frequency. Nothing is drawn here, so repeated
// calls for the same k agree.
ErrorModel CalBench::Errors(int k) const {
  const double f = Freq(k), fm = opt_.stopHz;
  ErrorModel m;
  m.port1 = {d1_.At(f, fm), s1_.At(f, fm), ti1_.At(f, fm), to1_.At(f, fm)};
  m.port2 = {d2_.At(f, fm), s2_.At(f, fm), ti2_.At(f, fm), to2_.At(f, fm)};
  if (opt_.switchTerms) {
    m.switchFwd = swF_.At(f, fm);
    m.switchRev = swR_.At(f, fm);
  }
  return m;
}

CrosstalkTruth CalBench::Crosstalk(int k) const {
  const double f = Freq(k), fm = opt_.stopHz;
  CrosstalkTruth x;
  x.f0 = xf0_.At(f, fm);
  x.r0 = xr0_.At(f, fm);
  // port2Crosstalk counts only together with linearCrosstalk; terms that are switched off keep
  // their initial values.
  if (opt_.linearCrosstalk) {
    x.f1 = xf1_.At(f, fm);
    x.r1 = xr1_.At(f, fm);
    if (opt_.port2Crosstalk) {
      x.f2 = xf2_.At(f, fm);
      x.r2 = xr2_.At(f, fm);
    }
  }
  return x;
}

Cplx CalBench::Noise() {
  // Returns before drawing, so readings without noise leave the generator alone.
  if (opt_.noise == 0.0) return 0.0;
  const double re = gauss_(rng_) * opt_.noise;
  const double im = gauss_(rng_) * opt_.noise;
  return {re, im};
}

SMatrix CalBench::Measure(int k, const SMatrix& connected) {
  const ErrorModel em = Errors(k);
  // One run for each direction. Readings are divided by the reference of the driven port, a0
  // forward and a3 in reverse, so s11 and s21 come from the first run and s22 and s12 from the
  // second.
  const ReceiverSet fw = RenderReceivers(em, connected, false, 1.0);
  const ReceiverSet rv = RenderReceivers(em, connected, true, 1.0);
  SMatrix m;
  m.s11 = fw.b0 / fw.a0;
  m.s21 = fw.b3 / fw.a0;
  m.s22 = rv.b3 / rv.a3;
  m.s12 = rv.b0 / rv.a3;
  const CrosstalkTruth x = Crosstalk(k);
  // Crosstalk follows the raw reflections, so it must be added before their noise. With f0 =
  // 0.001, f1 = 0.0002, f2 = 0 and s11 = 0.5, s21 gains 0.0011.
  m.s21 += x.f0 + x.f1 * m.s11 + x.f2 * m.s22;
  m.s12 += x.r0 + x.r1 * m.s11 + x.r2 * m.s22;
  m.s11 += Noise();
  m.s21 += Noise();
  m.s12 += Noise();
  m.s22 += Noise();
  return m;
}

SMatrix CalBench::MeasureStandards(int k, Cplx port1, Cplx port2) {
  return Measure(k, {port1, 0.0, 0.0, port2});
}

// Port 2 keeps its load while port 1 gets load, short and open; just s11 is stored.
void CalBench::OnePortSteps(VnaState& vna, const StandardTruthFn& t) {
  CalStandards& c = vna.calStd;
  for (int k = 0; k < opt_.points; ++k) {
    const double f = Freq(k);
    const Cplx l2 = t(2, CalStd::Load, k, f);
    Put(c.CalLoadP1, k, MeasureStandards(k, t(1, CalStd::Load, k, f), l2).s11);
    Put(c.CalShortP1, k, MeasureStandards(k, t(1, CalStd::Short, k, f), l2).s11);
    Put(c.CalOpenP1, k, MeasureStandards(k, t(1, CalStd::Open, k, f), l2).s11);
  }
  vna.calStep.CalLoadDone = vna.calStep.CalShortDone = vna.calStep.CalOpenDone = true;
}

// Port 2 keeps its load here too, yet the open and short s21 go to CalIsoOOS21 and CalIsoSSS21,
// which TwoKitSteps fills with the same standard on both ports. Unlike TwoKitSteps, this also
// marks the isolation as done.
void CalBench::OnePathSteps(VnaState& vna, const StandardTruthFn& t) {
  CalStandards& c = vna.calStd;
  ErrorTermSet& e = vna.err;
  for (int k = 0; k < opt_.points; ++k) {
    const double f = Freq(k);
    const Cplx l2 = t(2, CalStd::Load, k, f);
    const SMatrix load = MeasureStandards(k, t(1, CalStd::Load, k, f), l2);
    Put(c.CalLoadP1, k, load.s11);
    Put(c.CalIsoBaseS21, e.ErrIf0Re, e.ErrIf0Im, k, load.s21);
    const SMatrix open = MeasureStandards(k, t(1, CalStd::Open, k, f), l2);
    Put(c.CalOpenP1, k, open.s11);
    Put(c.CalIsoOOS21, k, open.s21);
    const SMatrix shrt = MeasureStandards(k, t(1, CalStd::Short, k, f), l2);
    Put(c.CalShortP1, k, shrt.s11);
    Put(c.CalIsoSSS21, k, shrt.s21);
  }
  vna.calStep.CalLoadDone = vna.calStep.CalShortDone = vna.calStep.CalOpenDone = true;
  vna.calStep.CalIsoDone = true;
}

// Both ports carry the same kind of standard at once, so three connections give all six
// reflections and the isolation readings in both directions.
void CalBench::TwoKitSteps(VnaState& vna, const StandardTruthFn& t) {
  CalStandards& c = vna.calStd;
  ErrorTermSet& e = vna.err;
  for (int k = 0; k < opt_.points; ++k) {
    const double f = Freq(k);
    const SMatrix load = MeasureStandards(k, t(1, CalStd::Load, k, f), t(2, CalStd::Load, k, f));
    Put(c.CalLoadP1, k, load.s11);
    Put(c.CalIsoBaseS21, e.ErrIf0Re, e.ErrIf0Im, k, load.s21);
    Put(c.CalLoadP2, k, load.s22);
    Put(c.CalIsoBaseS12, e.ErrIr0Re, e.ErrIr0Im, k, load.s12);
    const SMatrix shrt = MeasureStandards(k, t(1, CalStd::Short, k, f), t(2, CalStd::Short, k, f));
    Put(c.CalShortP1, k, shrt.s11);
    Put(c.CalIsoSSS21, k, shrt.s21);
    Put(c.CalShortP2, k, shrt.s22);
    Put(c.CalIsoSSS12, k, shrt.s12);
    const SMatrix open = MeasureStandards(k, t(1, CalStd::Open, k, f), t(2, CalStd::Open, k, f));
    Put(c.CalOpenP1, k, open.s11);
    Put(c.CalIsoOOS21, k, open.s21);
    Put(c.CalOpenP2, k, open.s22);
    Put(c.CalIsoOOS12, k, open.s12);
  }
  vna.calStep.CalLoadDone = vna.calStep.CalShortDone = vna.calStep.CalOpenDone = true;
}

// One kit serves both ports, so port 2 also uses the port 1 definitions and the two ports never
// carry the same standard. Of the four connections, ls.s22 and sl.s11 are not stored: the short on
// port 2 is taken from os and the short on port 1 from so.
void CalBench::OneKitSteps(VnaState& vna, const StandardTruthFn& t) {
  CalStandards& c = vna.calStd;
  for (int k = 0; k < opt_.points; ++k) {
    const double f = Freq(k);
    const Cplx l = t(1, CalStd::Load, k, f), s = t(1, CalStd::Short, k, f),
               o = t(1, CalStd::Open, k, f);
    const SMatrix ls = MeasureStandards(k, l, s);
    Put(c.CalLoadP1, k, ls.s11);
    Put(c.CalIsoLSS21, k, ls.s21);
    Put(c.CalIsoLSS12, k, ls.s12);
    const SMatrix sl = MeasureStandards(k, s, l);
    Put(c.CalIsoSLS21, k, sl.s21);
    Put(c.CalLoadP2, k, sl.s22);
    Put(c.CalIsoSLS12, k, sl.s12);
    const SMatrix so = MeasureStandards(k, s, o);
    Put(c.CalShortP1, k, so.s11);
    Put(c.CalIsoSOS21, k, so.s21);
    Put(c.CalOpenP2, k, so.s22);
    Put(c.CalIsoSOS12, k, so.s12);
    const SMatrix os = MeasureStandards(k, o, s);
    Put(c.CalOpenP1, k, os.s11);
    Put(c.CalIsoOSS21, k, os.s21);
    Put(c.CalShortP2, k, os.s22);
    Put(c.CalIsoOSS12, k, os.s12);
  }
  vna.calStep.CalLoadDone = vna.calStep.CalShortDone = vna.calStep.CalOpenDone = true;
}

void CalBench::ThruStep(VnaState& vna, const PointTwoPortFn& thru, bool both,
                        bool clearsIsolationMeasured) {
  CalStandards& c = vna.calStd;
  ErrorTermSet& e = vna.err;
  for (int k = 0; k < opt_.points; ++k) {
    const SMatrix m = Measure(k, thru(k, Freq(k)));
    Put(c.CalThruS11, k, m.s11);
    Put(c.CalThruS21, e.ErrTfRe, e.ErrTfIm, k, m.s21);
    // With both false, the s22 and s12 arrays keep what they held before.
    if (both) {
      Put(c.CalThruS22, k, m.s22);
      Put(c.CalThruS12, e.ErrTrRe, e.ErrTrIm, k, m.s12);
    }
  }
  vna.cal.ThruCalDone = vna.calStep.ThruCalDone = true;
  vna.calStep.CalThruStepDone = true;
  // Clears the flags only; isolation readings stored earlier stay in their arrays.
  if (clearsIsolationMeasured) vna.cal.EnhIsoMeasured = vna.calStep.EnhIsoMeasured = false;
}

void CalBench::ResponseIsolationStep(VnaState& vna, const StandardTruthFn& t) {
  for (int k = 0; k < opt_.points; ++k) {
    const double f = Freq(k);
    const SMatrix m = MeasureStandards(k, t(1, CalStd::Load, k, f), t(2, CalStd::Load, k, f));
    Put(vna.calStd.CalLoadP1, k, m.s11);
    Put(vna.calStd.CalIsoS21, vna.err.ErrIfRe, vna.err.ErrIfIm, k, m.s21);
  }
  vna.cal.EnhIsoMeasured = vna.calStep.EnhIsoMeasured = true;
  vna.calStep.CalIsoDone = true;
}

// Makes one connection per point: short on port 1 and open on port 2 when enhanced, otherwise
// loads on both. keepsAsBase has an effect only with the loads.
void CalBench::TwoPortIsolationStep(VnaState& vna, const StandardTruthFn& t, bool enhanced, bool keepsAsBase) {
  vna.cal.EnhancedIso = vna.calStep.EnhancedIso = enhanced ? 1 : 0;
  CalStandards& c = vna.calStd;
  ErrorTermSet& e = vna.err;
  for (int k = 0; k < opt_.points; ++k) {
    const double f = Freq(k);
    const SMatrix m = enhanced
                          ? MeasureStandards(k, t(1, CalStd::Short, k, f), t(2, CalStd::Open, k, f))
                          : MeasureStandards(k, t(1, CalStd::Load, k, f), t(2, CalStd::Load, k, f));
    Put(c.CalIsoS11, k, m.s11);
    Put(c.CalIsoS22, k, m.s22);
    Put(c.CalIsoS21, e.ErrIfRe, e.ErrIfIm, k, m.s21);
    Put(c.CalIsoS12, e.ErrIrRe, e.ErrIrIm, k, m.s12);
    if (enhanced) {
      // Short and open is also the so connection of OneKitSteps, so the reading goes to the same
      // two arrays.
      Put(c.CalIsoSOS21, k, m.s21);
      Put(c.CalIsoSOS12, k, m.s12);
    } else if (keepsAsBase) {
      Put(c.CalIsoBaseS21, e.ErrIf0Re, e.ErrIf0Im, k, m.s21);
      Put(c.CalIsoBaseS12, e.ErrIr0Re, e.ErrIr0Im, k, m.s12);
    }
  }
  vna.cal.EnhIsoMeasured = vna.calStep.EnhIsoMeasured = true;
  vna.calStep.CalIsoDone = true;
}

void CalBench::MeasureDevice(VnaState& vna, const PointTwoPortFn& device) {
  PointData& d = vna.data;
  for (int k = 0; k < opt_.points; ++k) {
    const SMatrix m = Measure(k, device(k, Freq(k)));
    Put(d.RawS11Re, d.RawS11Im, k, m.s11);
    Put(d.RawS21Re, d.RawS21Im, k, m.s21);
    Put(d.RawS12Re, d.RawS12Im, k, m.s12);
    Put(d.RawS22Re, d.RawS22Im, k, m.s22);
  }
}

// Writes just the four arrays it is given. With noise on, a second call gives different readings.
void CalBench::MeasureInto(const PointTwoPortFn& connected, CplxPointArray& s11,
                           CplxPointArray& s21, CplxPointArray& s12, CplxPointArray& s22) {
  for (int k = 0; k < opt_.points; ++k) {
    const SMatrix m = Measure(k, connected(k, Freq(k)));
    Put(s11, k, m.s11);
    Put(s21, k, m.s21);
    Put(s12, k, m.s12);
    Put(s22, k, m.s22);
  }
}

}  // namespace vorn::sim
