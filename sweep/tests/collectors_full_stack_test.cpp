// Every collector on the whole road of a point: the simulated analyser renders a
// 1001-point sweep of a device through its error model, the simulator driver and the USB
// link carry the bytes, the point readers decode them and the collector corrects them
// with the terms that a perfect calibration of that error model computes. What comes out
// must be the device, within the bound that rounding the receiver words allows; and,
// fed the receivers before rounding, to 1e-12.
//
// The oracle is the test's own: the perfect calibration is worked out here from ideal
// standards measured on the simulator's error model (open, short, load, thru, loads for
// the isolation), the bound from the derivatives of the textbook corrections, both on
// std::complex with no code of the correction.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "instrument/low_freq_demod.h"
#include "instrument/point_stream.h"
#include "instrument/usb_link.h"
#include "platform/usb/sim_driver.h"
#include "sim/analyser_sim.h"
#include "sim/analyser_sweep.h"
#include "sweep/collector_adapters.h"
#include "sweep/collectors.h"
#include "sweep/tests/error_model.h"
#include "sweep/tests/quantisation_bound.h"

namespace vorn {
namespace {

using sim::Cplx;
using Rx = sim::ReceiverSet;
// S11, S21, S12, S22.
using S4 = std::array<Cplx, 4>;
using CollectFn = std::function<bool(CollectorContext&)>;

constexpr int kPoints = 1001;
constexpr int kBw = 10;

// The raw ratios of the readers: forward and reverse without switch-term removal, or
// with it (the two-direction reader).
S4 Ratios(const Rx& f, const Rx& r) { return {f.b0 / f.a0, f.b3 / f.a0, r.b0 / r.a3, r.b3 / r.a3}; }
S4 Switched(const Rx& f, const Rx& r) { return testing::SwitchTermFormula(f, r); }

// Switch-term removal with the switch terms given (as a calibration has them from its
// thru): a standard without transmission leaves a3 and b3 (a0' and b0') at zero.
S4 SwitchedWith(const Rx& f, const Rx& r, Cplx gf, Cplx gr) {
  const Cplx m11 = f.b0 / f.a0, m21 = f.b3 / f.a0, m12 = r.b0 / r.a3, m22 = r.b3 / r.a3;
  const Cplx d = 1.0 - m21 * m12 * gf * gr;
  return {(m11 - m12 * m21 * gf) / d, (m21 - m22 * m21 * gf) / d, (m12 - m11 * m12 * gr) / d,
          (m22 - m21 * m12 * gr) / d};
}

enum class Form { Ratios, Switched };

struct Terms12 {
  Cplx Df, Rf, Sf, Lf, Tf, If;
  Cplx Dr, Rr, Sr, Lr, Tr, Ir;
};

// What the analyser's raw ratios of a connection are at one frequency.
using MeasureFn = std::function<S4(const sim::Connection&)>;

sim::Connection Reflections(Cplx g) {
  return sim::ConnectDevice([g](double) { return sim::SMatrix{g, 0.0, 0.0, g}; });
}

// A perfect open-short-load-thru calibration: the open and short are +1 and -1, the
// load has the reflection loadGamma in the 50-ohm system (0 for a 50-ohm calibration;
// the reflection of Zl for one referred to Zl), the thru is flush, the isolation is read
// with loads on both ports.
Terms12 PerfectSolt(const MeasureFn& measure, Cplx loadGamma) {
  const S4 o = measure(Reflections(1.0)), s = measure(Reflections(-1.0));
  const S4 l = measure(Reflections(loadGamma));
  const S4 t = measure(sim::ConnectDevice([](double) { return sim::Thru(); }));
  Terms12 e;
  auto onePort = [](Cplx mo, Cplx ms, Cplx ml, Cplx& d, Cplx& r, Cplx& sm) {
    d = ml;
    const Cplx a = mo - d, b = ms - d;
    sm = (a + b) / (a - b);
    r = a * (1.0 - sm);
  };
  onePort(o[0], s[0], l[0], e.Df, e.Rf, e.Sf);
  onePort(o[3], s[3], l[3], e.Dr, e.Rr, e.Sr);
  e.If = l[1];
  e.Ir = l[2];
  const Cplx x = t[0] - e.Df, y = t[3] - e.Dr;
  e.Lf = x / (e.Rf + x * e.Sf);
  e.Tf = (t[1] - e.If) * (1.0 - e.Sf * e.Lf);
  e.Lr = y / (e.Rr + y * e.Sr);
  e.Tr = (t[2] - e.Ir) * (1.0 - e.Sr * e.Lr);
  return e;
}

Cplx OnePort(Cplx m, Cplx d, Cplx r, Cplx s) { return (m - d) / (r + s * (m - d)); }

// The textbook 12-term correction.
S4 Twelve(const S4& m, const Terms12& e) {
  const Cplx a = (m[0] - e.Df) / e.Rf, b = (m[1] - e.If) / e.Tf, c = (m[2] - e.Ir) / e.Tr,
             d = (m[3] - e.Dr) / e.Rr;
  const Cplx den = (1.0 + a * e.Sf) * (1.0 + d * e.Sr) - b * c * e.Lf * e.Lr;
  return {(a * (1.0 + d * e.Sr) - e.Lf * b * c) / den, b * (1.0 + d * (e.Sr - e.Lf)) / den,
          c * (1.0 + a * (e.Sf - e.Lr)) / den, (d * (1.0 + a * e.Sf) - e.Lr * b * c) / den};
}

test::M2 AsM2(const S4& s) { return {s[0], s[2], s[1], s[3]}; }
S4 AsS4(const test::M2& m) { return {m[0], m[2], m[1], m[3]}; }

void Set(PointArray& re, PointArray& im, int k, Cplx v) {
  re[k] = v.real();
  im[k] = v.imag();
}

void SetTerms(ErrorTermSet& e, int k, const Terms12& t) {
  Set(e.ErrDfRe, e.ErrDfIm, k, t.Df);
  Set(e.ErrRfRe, e.ErrRfIm, k, t.Rf);
  Set(e.ErrSfRe, e.ErrSfIm, k, t.Sf);
  Set(e.ErrLfRe, e.ErrLfIm, k, t.Lf);
  Set(e.ErrTfRe, e.ErrTfIm, k, t.Tf);
  Set(e.ErrDrRe, e.ErrDrIm, k, t.Dr);
  Set(e.ErrRrRe, e.ErrRrIm, k, t.Rr);
  Set(e.ErrSrRe, e.ErrSrIm, k, t.Sr);
  Set(e.ErrLrRe, e.ErrLrIm, k, t.Lr);
  Set(e.ErrTrRe, e.ErrTrIm, k, t.Tr);
  // The measured isolation is the base term; the working terms are stale until the
  // collector's isolation update (or kept, where the calibration says so).
  Set(e.ErrIf0Re, e.ErrIf0Im, k, t.If);
  Set(e.ErrIr0Re, e.ErrIr0Im, k, t.Ir);
  Set(e.ErrIfRe, e.ErrIfIm, k, t.If);
  Set(e.ErrIrRe, e.ErrIrIm, k, t.Ir);
}

double Dist(Cplx a, Cplx b) { return std::abs(a - b); }

std::string Sci(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3g", v);
  return b;
}

// Raw values straight from the simulator's receivers before rounding, formed with the
// test's own ratio and switch-term formulas.
class UnquantisedReaders final : public PointReaderPort {
public:
  UnquantisedReaders(const sim::ReceiverRenderer& ren, const std::vector<double>& freqs)
      : ren_(ren), freqs_(freqs) {}
  long USBQueueCount() override { return 1L << 30; }
  bool LowFreqPoint(int) override { return false; }
  bool ReadPointFwd(double& s11Re, double& s11Im, double& s21Re, double& s21Im, int,
                    bool) override {
    const Rx f = ren_.Receivers(freqs_[fwd_++], false);
    Out(f.b0 / f.a0, s11Re, s11Im);
    Out(f.b3 / f.a0, s21Re, s21Im);
    return true;
  }
  bool ReadPointRev(double& s22Re, double& s22Im, double& s12Re, double& s12Im, int,
                    bool) override {
    const Rx r = ren_.Receivers(freqs_[rev_++], true);
    Out(r.b3 / r.a3, s22Re, s22Im);
    Out(r.b0 / r.a3, s12Re, s12Im);
    return true;
  }
  bool ReadPointBoth(double& s11Re, double& s11Im, double& s21Re, double& s21Im, double& s12Re,
                     double& s12Im, double& s22Re, double& s22Im, int, bool, int point) override {
    const double f = freqs_[point - 1];
    const S4 s = Switched(ren_.Receivers(f, false), ren_.Receivers(f, true));
    Out(s[0], s11Re, s11Im);
    Out(s[1], s21Re, s21Im);
    Out(s[2], s12Re, s12Im);
    Out(s[3], s22Re, s22Im);
    return true;
  }

private:
  static void Out(Cplx v, double& re, double& im) {
    re = v.real();
    im = v.imag();
  }
  const sim::ReceiverRenderer& ren_;
  const std::vector<double>& freqs_;
  int fwd_ = 0, rev_ = 0;
};

// One correction under test.
struct Correction {
  CollectFn collect;
  int RunState::*counter;
  bool twoWay;
  // The test's own correction of a point's receivers (before rounding): what the
  // collector should compute from them.
  std::function<S4(int k, const Rx& f, const Rx& r)> correct;
  // What must come out at point index k, and which parameters the collector writes.
  std::function<S4(int k)> expect;
  std::array<bool, 4> checked;
};

struct Outcome {
  double worstQuantised = 0;    // largest error through the link, normal points
  double worstBoundUse = 0;     // largest error / bound
  double worstUnquantised = 0;  // largest error with unrounded receivers
};

class CollectorsFullStack : public ::testing::Test {
protected:
  CollectorsFullStack()
      : driver(ts.clock), link(*state, driver, svc), stream(link), readers(*state, stream, svc),
        fmt(*state, graph, svc),
        stack(*state, svc, readers, LinkQueue(link), averages, fmt, graph) {
    driver.Attach(analyser);
    sim::AttachSweep(analyser, sweep);
    state->factory.MiscCorrOff = true;
    InitLowFreqFilter(state->rd.LowFreqFIR);
    for (double h : state->rd.LowFreqFIR) sumAbsTaps += std::fabs(h);
    const char* params[] = {"S11", "S21", "S12", "S22"};
    for (int c = 0; c < 4; ++c) {
      state->display.DisplayChannels[c].Parameter = std::string(params[c]);
      state->display.DisplayChannels[c].GraphType = std::string(c == 1 ? "Phase" : "LogMag");
    }
    Plan(kPoints, 300e3, (6e9 - 300e3) / (kPoints - 1));  // the first point is a low one
  }
  void SetUp() override { ASSERT_EQ(link.OpenUSB(analyser.Description()), "OK"); }

  void Plan(int points, double start, double step) {
    state->plan.NumPoints = points;
    state->plan.StartFreq = start;
    state->plan.StepFreq = step;
    state->plan.BandwidthIndex = kBw;
    freqs.clear();
    for (int i = 0; i < points; ++i) freqs.push_back(i * step + start);
    sweep.fixedPlan = {freqs, kBw};
    // The low-frequency flags, as the plan upload makes them.
    for (int i = 1; i <= points; ++i) state->planUpload.LowFreqPoint[i] = freqs[i - 1] <= 900e3 ? 1 : 0;
  }

  sim::ErrorModelFn& Model() { return sweep.renderer.errorModel; }
  const sim::ReceiverRenderer& Ren() const { return sweep.renderer; }

  // The raw ratios, or the switch-corrected ones, of a connection at frequency f through
  // the simulator's error model, before rounding.
  MeasureFn MeasureAt(double f, Form form) const {
    return [this, f, form](const sim::Connection& c) {
      const sim::ErrorModel em = Ren().errorModel(f);
      const sim::SMatrix dut = c.At(f);
      const Rx fw = sim::RenderReceivers(em, dut, false, Ren().drive);
      const Rx rv = sim::RenderReceivers(em, dut, true, Ren().drive);
      return form == Form::Ratios ? Ratios(fw, rv) : SwitchedWith(fw, rv, em.switchFwd, em.switchRev);
    };
  }

  // One sweep as a measurement loop runs it: the receiver path, the sweep command, then
  // the collector while bytes are queued, until the plan's last point.
  void SweepThroughTheLink(const Correction& c) {
    int& counter = state->run.*c.counter;
    counter = 0;
    ASSERT_EQ(link.SendUSB(c.twoWay ? "YE" : "Ye"), "OK");
    ASSERT_EQ(link.SendUSB(c.twoWay ? "A" : "F"), "OK");
    for (int guard = 0; counter < state->plan.NumPoints && guard < 100000; ++guard) {
      if (link.USBQueueCount() < 1) break;
      CollectorContext ctx = stack.Context();
      ASSERT_TRUE(c.collect(ctx)) << "point " << counter + 1 << " came short";
      driver.ClearCalls();
    }
    EXPECT_EQ(counter, state->plan.NumPoints);
    EXPECT_EQ(link.USBQueueCount(), 0);
  }

  void SweepUnquantised(const Correction& c) {
    UnquantisedReaders raw(Ren(), freqs);
    MovingAverSlots<MovingAver> slots(averages.A, averages.B, averages.C, averages.D);
    EnhancementAdapter enh(*state);
    TraceAdapter trace(fmt, graph);
    int& counter = state->run.*c.counter;
    counter = 0;
    for (int guard = 0; counter < state->plan.NumPoints && guard < 100000; ++guard) {
      CollectorContext ctx{*state, svc, raw, slots, enh, trace};
      ASSERT_TRUE(c.collect(ctx));
    }
  }

  S4 CorrectedAt(int k) const {
    const PointData& d = state->data;
    return {Cplx(d.CorrS11Re[k], d.CorrS11Im[k]), Cplx(d.CorrS21Re[k], d.CorrS21Im[k]),
            Cplx(d.CorrS12Re[k], d.CorrS12Im[k]), Cplx(d.CorrS22Re[k], d.CorrS22Im[k])};
  }

  // First-order bound of the error that rounding each receiver part to whole counts can
  // cause in the corrected point: the derivatives of the correction by each receiver part
  // times the largest rounding error of a part.
  std::array<double, 4> Bound(const Correction& c, int k, const Rx& f, const Rx& r) const {
    const bool low = freqs[k] <= sim::kLowFreqLimitHz;
    const double partError = testing::PartError(low, kBw, sumAbsTaps);
    std::array<double, 4> bound{};
    Rx base[2] = {f, r};
    for (int dir = 0; dir < (c.twoWay ? 2 : 1); ++dir) {
      Cplx* rx[4] = {&base[dir].a0, &base[dir].a3, &base[dir].b0, &base[dir].b3};
      for (Cplx* x : rx) {
        for (const Cplx unit : {Cplx(1, 0), Cplx(0, 1)}) {
          const double h = 1e-6 * std::max(std::abs(*x), 1e-3);
          const Cplx keep = *x;
          *x = keep + h * unit;
          const S4 up = c.correct(k, base[0], base[1]);
          *x = keep - h * unit;
          const S4 down = c.correct(k, base[0], base[1]);
          *x = keep;
          for (int s = 0; s < 4; ++s) bound[s] += std::abs((up[s] - down[s]) / (2 * h)) * partError;
        }
      }
    }
    return bound;
  }

  // Runs the correction through the link and unquantised; setTerms writes the perfect
  // terms of every point before each run.
  Outcome Check(const Correction& c, const std::function<void()>& setTerms, const char* name) {
    Outcome out;
    // The oracle first: the test's correction of the unrounded receivers is the device.
    for (int k = 0; k < kPoints; ++k) {
      const Rx f = Ren().Receivers(freqs[k], false), r = Ren().Receivers(freqs[k], true);
      const S4 want = c.expect(k), got = c.correct(k, f, r);
      for (int s = 0; s < 4; ++s)
        if (c.checked[s]) {
          EXPECT_LT(Dist(got[s], want[s]), 1e-12) << name << " oracle point " << k + 1;
        }
    }
    setTerms();
    SweepThroughTheLink(c);
    for (int k = 0; k < kPoints; ++k) {
      const Rx f = Ren().Receivers(freqs[k], false), r = Ren().Receivers(freqs[k], true);
      const auto bound = Bound(c, k, f, r);
      const S4 want = c.expect(k), got = CorrectedAt(k);
      for (int s = 0; s < 4; ++s) {
        if (!c.checked[s]) continue;
        const double err = Dist(got[s], want[s]);
        EXPECT_LE(err, 1.1 * bound[s] + 1e-14) << name << " point " << k + 1 << " S-parameter " << s;
        if (err > 1.1 * bound[s] + 1e-14) return out;
        if (freqs[k] > sim::kLowFreqLimitHz) out.worstQuantised = std::max(out.worstQuantised, err);
        if (bound[s] > 0) out.worstBoundUse = std::max(out.worstBoundUse, err / bound[s]);
      }
    }
    setTerms();
    SweepUnquantised(c);
    for (int k = 0; k < kPoints; ++k) {
      const S4 want = c.expect(k), got = CorrectedAt(k);
      for (int s = 0; s < 4; ++s)
        if (c.checked[s]) out.worstUnquantised = std::max(out.worstUnquantised, Dist(got[s], want[s]));
    }
    EXPECT_LT(out.worstUnquantised, 1e-12) << name;
    RecordProperty(std::string(name) + " worst error through the link", Sci(out.worstQuantised));
    RecordProperty(std::string(name) + " worst error over its bound", Sci(out.worstBoundUse));
    RecordProperty(std::string(name) + " worst error unquantised", Sci(out.worstUnquantised));
    return out;
  }

  // The simulator's typical error model with some of its terms taken out.
  static sim::ErrorModelFn TypicalWith(const std::function<void(sim::ErrorModel&)>& edit) {
    const sim::ErrorModelFn typical = sim::TypicalErrorModel();
    return [typical, edit](double f) {
      sim::ErrorModel m = typical(f);
      edit(m);
      return m;
    };
  }

  static sim::SMatrix LossyLine(double f) { return sim::Line({0.35, 6.0, 60.0, 0.69, 50.0}, f); }

  std::unique_ptr<VnaState> state = std::make_unique<VnaState>();
  TestServices ts;
  Services svc = ts.Get();
  SimDriver driver;
  AnalyserSim analyser;
  sim::AnalyserSweep sweep;
  UsbLink link;
  UsbLinkStream stream;
  PointReaders readers;
  RecordingGraphPort graph;
  TraceFormatter fmt;
  MovingAverages averages;
  CollectorStack stack;
  std::vector<double> freqs;
  double sumAbsTaps = 0;
};

TEST_F(CollectorsFullStack, PerfectCalibrationMatchesTheSimulatorsOwnTerms) {
  // Two independent derivations of the same terms: the calibration worked out here from
  // ideal standards, and the simulator's closed form of its error model.
  Model() = sim::TypicalErrorModel();
  for (int k : {0, 1, 500, 1000}) {
    const Terms12 e = PerfectSolt(MeasureAt(freqs[k], Form::Ratios), 0.0);
    const sim::TwelveTerms t = Ren().errorModel(freqs[k]).Terms();
    const Cplx got[] = {e.Df, e.Sf, e.Rf, e.Tf, e.Lf, e.If, e.Dr, e.Sr, e.Rr, e.Tr, e.Lr, e.Ir};
    const Cplx want[] = {t.Df, t.Sf, t.Rf, t.Tf, t.Lf, t.If, t.Dr, t.Sr, t.Rr, t.Tr, t.Lr, t.Ir};
    for (int i = 0; i < 12; ++i) EXPECT_LT(Dist(got[i], want[i]), 1e-13) << "term " << i << " point " << k;
  }
}

TEST_F(CollectorsFullStack, OnePortGivesTheDevice) {
  Model() = sim::TypicalErrorModel();
  sim::OneportStandard dev;
  dev.kind = sim::OneportStandard::Kind::Load;
  dev.delay = 45e-12;
  dev.lossGohmPerS = 2.0;
  dev.loadOhms = 31.0;
  sweep.renderer.connection = sim::ConnectStandards(dev, sim::IdealShort());
  std::vector<Terms12> terms(kPoints);
  for (int k = 0; k < kPoints; ++k) terms[k] = PerfectSolt(MeasureAt(freqs[k], Form::Ratios), 0.0);
  Correction c{CollectS11, &RunState::PointCountS11, false,
               [&](int k, const Rx& f, const Rx&) {
                 const Terms12& e = terms[k];
                 return S4{OnePort(f.b0 / f.a0, e.Df, e.Rf, e.Sf), 0.0, 0.0, 0.0};
               },
               [&](int k) { return S4{sim::StandardGamma(dev, freqs[k]), 0.0, 0.0, 0.0}; },
               {true, false, false, false}};
  const Outcome o = Check(c, [&] { for (int k = 0; k < kPoints; ++k) SetTerms(state->err, k, terms[k]); },
                          "one-port");
  EXPECT_LT(o.worstQuantised, 1e-6);
}

TEST_F(CollectorsFullStack, ResponseGivesTheDeviceOfAMatchedSystem) {
  // A response calibration is exact where source and load are matched: no source match
  // on port 1, none on port 2 and no switch term.
  Model() = TypicalWith([](sim::ErrorModel& m) {
    m.port1.sourceMatch = m.port2.sourceMatch = 0.0;
    m.switchFwd = 0.0;
  });
  sweep.renderer.connection = sim::ConnectDevice(LossyLine);
  std::vector<Terms12> terms(kPoints);
  for (int k = 0; k < kPoints; ++k) {
    terms[k] = PerfectSolt(MeasureAt(freqs[k], Form::Ratios), 0.0);
    ASSERT_LT(std::abs(terms[k].Lf) + std::abs(terms[k].Sf), 1e-13);
  }
  Correction c{CollectS21, &RunState::PointCountS21, false,
               [&](int k, const Rx& f, const Rx&) {
                 return S4{0.0, (f.b3 / f.a0 - terms[k].If) / terms[k].Tf, 0.0, 0.0};
               },
               [&](int k) { return S4{0.0, LossyLine(freqs[k]).s21, 0.0, 0.0}; },
               {false, true, false, false}};
  Check(c, [&] { for (int k = 0; k < kPoints; ++k) SetTerms(state->err, k, terms[k]); }, "response");
}

TEST_F(CollectorsFullStack, OnePathGivesTheThruAndAMismatchedDeviceExactly) {
  // Port 2 matched (no load match): the one-path model holds, and the exact removal of
  // the source match multiplies by (1 - Sf S11). The earlier division by (1 + Sf S11)
  // read a device with reflection S11 as S21 / (1 - (Sf S11)^2).
  Model() = TypicalWith([](sim::ErrorModel& m) {
    m.port2.sourceMatch = 0.0;
    m.switchFwd = 0.0;
  });
  std::vector<Terms12> terms(kPoints);
  for (int k = 0; k < kPoints; ++k) terms[k] = PerfectSolt(MeasureAt(freqs[k], Form::Ratios), 0.0);
  auto setTerms = [&] {
    for (int k = 0; k < kPoints; ++k) SetTerms(state->err, k, terms[k]);
  };
  state->cal.EnhancedIso = 1;  // the base isolation, no reflection coefficient
  auto correct = [&](int k, const Rx& f, const Rx&) {
    const Terms12& e = terms[k];
    const Cplx s11 = OnePort(f.b0 / f.a0, e.Df, e.Rf, e.Sf);
    return S4{s11, (f.b3 / f.a0 - e.If) * (1.0 - e.Sf * s11) / e.Tf, 0.0, 0.0};
  };
  const std::pair<const char*, sim::TwoPortFn> devices[] = {
      {"one-path thru", [](double) { return sim::Thru(); }}, {"one-path line", LossyLine}};
  for (const auto& [name, dev] : devices) {
    const sim::TwoPortFn device = dev;
    sweep.renderer.connection = sim::ConnectDevice(device);
    double oldGap = 0;
    Correction c{CollectS11S21, &RunState::PointCountAll, false, correct,
                 [&, device](int k) {
                   const sim::SMatrix d = device(freqs[k]);
                   const Cplx x = terms[k].Sf * d.s11;
                   oldGap = std::max(oldGap, std::abs(d.s21 / (1.0 - x * x) - d.s21));
                   return S4{d.s11, d.s21, 0.0, 0.0};
                 },
                 {true, true, false, false}};
    Check(c, setTerms, name);
    if (std::string(name) == "one-path line") {
      EXPECT_GT(oldGap, 1e-6);  // the line reflects
    }
  }
}

TEST_F(CollectorsFullStack, TwelveTermGivesTheDevice) {
  // The full error model: both boxes, crosstalk and switch terms. The working isolation
  // is stale before each sweep; the update brings it back from the base terms.
  Model() = sim::TypicalErrorModel();
  sweep.renderer.connection = sim::ConnectDevice(LossyLine);
  std::vector<Terms12> terms(kPoints);
  for (int k = 0; k < kPoints; ++k) terms[k] = PerfectSolt(MeasureAt(freqs[k], Form::Ratios), 0.0);
  for (int enhanced : {0, 1}) {
    state->cal.EnhancedIso = enhanced;
    state->cal.EnhIsoMeasured = enhanced == 1;
    auto setTerms = [&] {
      for (int k = 0; k < kPoints; ++k) {
        SetTerms(state->err, k, terms[k]);
        Set(state->err.ErrIfRe, state->err.ErrIfIm, k, 0.3);
        Set(state->err.ErrIrRe, state->err.ErrIrIm, k, -0.3);
      }
    };
    Correction c{CollectAll12Term, &RunState::PointCountAll, true,
                 [&](int k, const Rx& f, const Rx& r) { return Twelve(Ratios(f, r), terms[k]); },
                 [&](int k) {
                   const sim::SMatrix d = LossyLine(freqs[k]);
                   return S4{d.s11, d.s21, d.s12, d.s22};
                 },
                 {true, true, true, true}};
    Check(c, setTerms, enhanced ? "12-term, enhanced isolation" : "12-term");
    EXPECT_LT(Dist({state->err.ErrIfRe[7], state->err.ErrIfIm[7]}, terms[7].If), 1e-18);
  }
}

TEST_F(CollectorsFullStack, UnknownThruGivesTheDeviceBetweenItsTwoErrorBoxes) {
  // Switch-term removal leaves the eight-term model: the device between port 1's box and
  // port 2's box. Its boxes come from the perfect calibration of the switch-corrected
  // ratios, each known only up to a factor that K carries. (The simulator's crosstalk
  // enters b3 without a matching a3 and so survives no switch-term removal: none here.)
  Model() = TypicalWith([](sim::ErrorModel& m) { m.isolationFwd = m.isolationRev = 0.0; });
  sweep.renderer.connection = sim::ConnectDevice(LossyLine);
  std::vector<BoxTerms> boxes(kPoints);
  std::vector<Terms12> terms(kPoints);
  for (int k = 0; k < kPoints; ++k) {
    const Terms12 e = PerfectSolt(MeasureAt(freqs[k], Form::Switched), 0.0);
    ASSERT_LT(Dist(e.Lf, e.Sr) + Dist(e.Lr, e.Sf), 1e-12) << k;  // eight terms
    const test::M2 e1{e.Df, e.Rf, 1.0, e.Sf}, e2{e.Sr, e.Rr / e.Tf, e.Tf, e.Dr};
    boxes[k] = test::BoxesFor(e1, e2, std::polar(1.3, 0.4 + 1e-3 * k), std::polar(0.7, -1.1));
    terms[k] = e;
  }
  auto setTerms = [&] {
    ErrorTermSet& e = state->err;
    for (int k = 0; k < kPoints; ++k) {
      const BoxTerms& b = boxes[k];
      test::SetBoxTerms(e, k, b);
      Set(e.ErrIf0Re, e.ErrIf0Im, k, terms[k].If);
      Set(e.ErrIr0Re, e.ErrIr0Im, k, terms[k].Ir);
    }
  };
  Correction c{CollectAllUT, &RunState::PointCountAll, true,
               [&](int k, const Rx& f, const Rx& r) {
                 const BoxTerms& b = boxes[k];
                 const test::M2 a{test::Cx(b.A11), test::Cx(b.A12), test::Cx(b.A21), test::Cx(b.A22)};
                 const test::M2 bb{test::Cx(b.B11), test::Cx(b.B12), test::Cx(b.B21), test::Cx(b.B22)};
                 test::M2 t = test::MatMul(test::MatMul(test::MatInv(a), test::TOf(AsM2(Switched(f, r)))), bb);
                 for (Cplx& x : t) x /= test::Cx(b.K);
                 return AsS4(test::SOf(t));
               },
               [&](int k) {
                 const sim::SMatrix d = LossyLine(freqs[k]);
                 return S4{d.s11, d.s21, d.s12, d.s22};
               },
               {true, true, true, true}};
  Check(c, setTerms, "unknown thru");
}

TEST_F(CollectorsFullStack, TrlWithLineImpedanceConversionGivesTheDevice) {
  // Inside a line's band the calibration is referred to that line's impedance (its load
  // standard is the line); the collector's conversion brings the point back to 50 ohm.
  // Line 1 covers points 301 to 600, line 2 points 501 to 800: a point in both is
  // referred to line 1 and converted once, with line 1.
  Model() = TypicalWith([](sim::ErrorModel& m) { m.isolationFwd = m.isolationRev = 0.0; });
  sweep.renderer.connection = sim::ConnectDevice(LossyLine);
  const Cplx zl1(42.0, -1.5), zl2(70.0, 0.0);
  EnhancementState& en = state->enh;
  en.TrlLine1ZOn = en.TrlLine2ZOn = true;
  en.TrlLine1ZRe = zl1.real();
  en.TrlLine1ZIm = zl1.imag();
  en.TrlLine2ZRe = zl2.real();
  en.TrlLine2ZIm = zl2.imag();
  state->kitLines = {freqs[300], freqs[599], freqs[500], freqs[799]};
  auto lineZ = [&](int k) { return k >= 300 && k <= 599 ? zl1 : k >= 500 && k <= 799 ? zl2 : Cplx(50.0); };
  std::vector<Terms12> terms(kPoints);
  for (int k = 0; k < kPoints; ++k) {
    const Cplx z = lineZ(k);
    terms[k] = PerfectSolt(MeasureAt(freqs[k], Form::Switched), (z - 50.0) / (z + 50.0));
  }
  Correction c{CollectAllTRL, &RunState::PointCountAll, true,
               [&](int k, const Rx& f, const Rx& r) {
                 const S4 s = Twelve(Switched(f, r), terms[k]);
                 return AsS4(test::Renormalise(AsM2(s), lineZ(k), 50.0));
               },
               [&](int k) {
                 const sim::SMatrix d = LossyLine(freqs[k]);
                 return S4{d.s11, d.s21, d.s12, d.s22};
               },
               {true, true, true, true}};
  Check(c, [&] { for (int k = 0; k < kPoints; ++k) SetTerms(state->err, k, terms[k]); }, "TRL");
  // Without the conversion the points in the bands stay referred to the lines.
  en.TrlLine1ZOn = en.TrlLine2ZOn = false;
  for (int k = 0; k < kPoints; ++k) SetTerms(state->err, k, terms[k]);
  SweepUnquantised(c);
  const sim::SMatrix d = LossyLine(freqs[550]);
  const test::M2 atLine = test::Renormalise({d.s11, d.s12, d.s21, d.s22}, 50.0, zl1);
  EXPECT_LT(Dist(CorrectedAt(550)[0], atLine[0]), 1e-12);
  EXPECT_GT(Dist(CorrectedAt(550)[0], d.s11), 1e-3);
}

TEST_F(CollectorsFullStack, AveragingOverSweepsThroughTheLink) {
  // Response correction of a matched system is linear in the raw value, so the corrected
  // point is the mean of the last n devices' S21; the panel shows the sweeps averaged.
  Plan(201, 10e6, 20e6);
  Model() = TypicalWith([](sim::ErrorModel& m) {
    m.port1.sourceMatch = m.port2.sourceMatch = 0.0;
    m.switchFwd = 0.0;
  });
  const int n = 201, window = 3;
  state->plan.NumAverages = window;
  averages.Init(n, window);
  std::vector<Terms12> terms(n);
  for (int k = 0; k < n; ++k) {
    terms[k] = PerfectSolt(MeasureAt(freqs[k], Form::Ratios), 0.0);
    SetTerms(state->err, k, terms[k]);
  }
  auto device = [](int sweep) {
    return [sweep](double f) { return sim::Line({0.1 + 0.013 * sweep, 3.0, 50.0, 0.7, 50.0}, f); };
  };
  const double lsb = testing::PartError(false, kBw, 0.0);
  Correction c{CollectS21, &RunState::PointCountS21, false, {}, {}, {}};
  for (int s = 0; s < 5; ++s) {
    sweep.renderer.connection = sim::ConnectDevice(device(s));
    ts.status.writes.clear();
    SweepThroughTheLink(c);
    for (int k = 0; k < n; ++k) {
      Cplx mean = 0.0;
      const int first = std::max(0, s - window + 1);
      for (int j = first; j <= s; ++j) mean += device(j)(freqs[k]).s21;
      mean /= double(s - first + 1);
      const Cplx got(state->data.CorrS21Re[k], state->data.CorrS21Im[k]);
      // Rounding: at most half a count in b3 and in a0 per sweep, through 1 / (a0 Tf).
      const double bound = 2 * lsb / std::abs(Ren().drive * terms[k].Tf) * 2;
      ASSERT_LE(Dist(got, mean), bound) << "sweep " << s + 1 << " point " << k + 1;
    }
    ASSERT_EQ(ts.status.writes.size(), 1u);
    EXPECT_EQ(ts.status.writes[0].panel, 9);
    EXPECT_EQ(ts.status.writes[0].text, "Averages: " + std::to_string(std::min(s + 1, window)));
  }
}

}  // namespace
}  // namespace vorn
