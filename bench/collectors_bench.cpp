// The 12-term and unknown-thru collectors over a 10001-point two-direction sweep from an
// in-memory point stream, with averaging (four moving averages), enhanced isolation,
// reference planes on all four parameters with losses, de-embedding and impedance
// conversion switched on, and four parameters handed to formatting; and the corrections
// on their own: unknown thru, 12 term with the per-point enhanced-isolation update, one
// port and TRL. The enhancement and formatting ports here do a small fixed
// amount of arithmetic in place of the real routines, so the figure is the collector's
// own cost: frame, reading from memory, averaging, isolation update, correction and the
// reference-plane arithmetic. collectors_full_bench runs the same sweep on the real parts.

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "sweep/collectors.h"
#include "sweep/moving_average.h"
#include "sweep/trl_convert.h"

namespace vorn {
namespace {

class MemoryStream final : public PointReaderPort {
public:
  explicit MemoryStream(int n) : pts(n) {
    for (int k = 0; k < n; ++k) {
      const double a = 0.001 * k;
      pts[k] = {{0.3 * std::cos(a), 0.3 * std::sin(a)}, {0.1, -0.05 * a},
                {0.7 * std::cos(2 * a), -0.7 * std::sin(2 * a)}, {-0.2, 0.1}};
    }
  }
  long USBQueueCount() override { return 1 << 20; }
  bool LowFreqPoint(int) override { return false; }
  bool ReadPointFwd(double& a, double& b, double& c, double& d, int, bool) override {
    const SPoint& p = pts[fwd++];
    a = p.s11.re, b = p.s11.im, c = p.s21.re, d = p.s21.im;
    return true;
  }
  bool ReadPointRev(double& a, double& b, double& c, double& d, int, bool) override {
    const SPoint& p = pts[rev++];
    a = p.s22.re, b = p.s22.im, c = p.s12.re, d = p.s12.im;
    return true;
  }
  bool ReadPointBoth(double& a, double& b, double& c, double& d, double& e, double& f, double& g,
                     double& h, int, bool, int) override {
    const SPoint& p = pts[fwd++];
    a = p.s11.re, b = p.s11.im, c = p.s21.re, d = p.s21.im;
    e = p.s12.re, f = p.s12.im, g = p.s22.re, h = p.s22.im;
    return true;
  }
  std::vector<SPoint> pts;
  int fwd = 0, rev = 0;
};

class LightEnhancement final : public EnhancementPort {
public:
  void RotateRefPlane(double re, double im, double delay, double& outRe, double& outIm,
                      int point) override {
    const std::complex<double> v = std::complex<double>(re, im) * std::polar(1.0, delay * point);
    outRe = v.real();
    outIm = v.imag();
  }
  void DeembedS11(int) override {}
  void DeembedS21(int) override {}
  void DeembedS11S21(int) override {}
  void DeembedAll(int) override {}
  void RenormaliseZ0(double, double, double a, double b, double c, double d, double e, double f,
                     double g, double h, double& o1, double& o2, double& o3, double& o4,
                     double& o5, double& o6, double& o7, double& o8) override {
    o1 = a, o2 = b, o3 = c, o4 = d, o5 = e, o6 = f, o7 = g, o8 = h;
  }
};

class SumTrace final : public TracePort {
public:
  void FormatPoint(double re, double im, int, std::string_view, int) override { sum += re + im; }
  void RedrawDuringSweep() override {}
  double sum = 0.0;
};

constexpr int kPoints = 10001;

// A state with a 10001-point plan, the 12 terms and the two error boxes of a mild
// analyser, enhanced isolation on, and every enhancement switched on.
std::unique_ptr<VnaState> BenchState(int averages) {
  constexpr int n = kPoints;
  auto vna = std::make_unique<VnaState>();
  vna->plan.NumPoints = n;
  vna->plan.NumAverages = averages;
  vna->plan.StartFreq = 1e6;
  vna->plan.StepFreq = 6e9 / (n - 1);
  vna->cal.EnhancedIso = 1;
  ErrorTermSet& e = vna->err;
  for (int k = 0; k < n; ++k) {
    e.ErrRfRe[k] = e.ErrTfRe[k] = e.ErrRrRe[k] = e.ErrTrRe[k] = 0.9;
    e.ErrSfRe[k] = e.ErrSrRe[k] = e.ErrLfRe[k] = e.ErrLrRe[k] = 0.05;
    e.ErrDfIm[k] = e.ErrDrIm[k] = 0.02;
    e.ErrIfP1Re[k] = e.ErrIrP2Re[k] = 1e-3;
    e.ErrBoxA11Re[k] = e.ErrBoxA22Re[k] = e.ErrBoxB11Re[k] = e.ErrBoxB22Re[k] = 1.1;
    e.ErrBoxA12Im[k] = e.ErrBoxB21Im[k] = 0.03;
    e.ErrBoxA21Re[k] = e.ErrBoxB12Re[k] = -0.05;
    e.ErrBoxKRe[k] = 0.8;
    e.ErrBoxKIm[k] = 0.2;
  }
  EnhancementState& s = vna->enh;
  s.RefPlaneLengthS11 = s.RefPlaneLengthS21 = s.RefPlaneLengthS12 = s.RefPlaneLengthS22 = 1.0;
  s.RefPlaneDelayS11 = s.RefPlaneDelayS22 = 1e-11;
  s.RefPlaneDelayS21 = s.RefPlaneDelayS12 = 2e-11;
  s.RefPlaneLossS11 = s.RefPlaneLossS22 = 0.2;
  s.RefPlaneLossS21 = s.RefPlaneLossS12 = 0.3;
  s.DeembedOn = true;
  s.ZoConversionOn = true;
  s.SystemZo = 75.0f;
  return vna;
}

// One collector over whole sweeps of the bench state.
void RunCollector(benchmark::State& state, bool (*collect)(CollectorContext&)) {
  constexpr int n = kPoints;
  auto vna = BenchState(static_cast<int>(state.range(0)));
  MovingAver a, b, c, d;
  for (MovingAver* m : {&a, &b, &c, &d}) m->init(n, 4);
  MovingAverSlots<MovingAver> slots(a, b, c, d);
  MemoryStream stream(n);
  LightEnhancement enh;
  SumTrace trace;
  NullEventPump pump;
  RecordingStatusBar status;
  Services services;
  services.pump = &pump;
  services.status = &status;
  for (auto _ : state) {
    vna->run.PointCountAll = 0;
    stream.fwd = stream.rev = 0;
    CollectorContext ctx{*vna, services, stream, slots, enh, trace};
    while (vna->run.PointCountAll < n) collect(ctx);
    benchmark::DoNotOptimize(trace.sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_point"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The whole point path of each collector; the corrections on their own (with the 12-term
// isolation update) are timed by the BM_Correct... benchmarks below.
void BM_CollectAll12Term_10001(benchmark::State& state) { RunCollector(state, CollectAll12Term); }
BENCHMARK(BM_CollectAll12Term_10001)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_CollectAllUT_10001(benchmark::State& state) { RunCollector(state, CollectAllUT); }
BENCHMARK(BM_CollectAllUT_10001)->Arg(1)->Unit(benchmark::kMillisecond);

// The unknown-thru correction alone over the 10001 points.
void BM_CorrectUnknownThru_10001(benchmark::State& state) {
  auto vna = BenchState(1);
  MemoryStream stream(kPoints);
  std::vector<BoxTerms> boxes(kPoints);
  for (int k = 0; k < kPoints; ++k) boxes[k] = BoxTermsAt(vna->err, k);
  for (auto _ : state) {
    double sum = 0.0;
    for (int k = 0; k < kPoints; ++k) {
      SPoint m = stream.pts[k];
      const SPoint s = CorrectUnknownThru(m, {1e-5, 0.0}, {0.0, 1e-5}, boxes[k]);
      sum += s.s11.re + s.s12.im + s.s21.re + s.s22.im;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["ns_per_point"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kPoints,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CorrectUnknownThru_10001)->Unit(benchmark::kMicrosecond);

void PerPoint(benchmark::State& state) {
  state.counters["ns_per_point"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kPoints,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The 12-term correction over the 10001 points as the collector forms it: the
// enhanced-isolation update of the point, then the correction with the point's terms
// read from the term arrays.
void BM_Correct12TermIsolation_10001(benchmark::State& state) {
  auto vna = BenchState(1);
  MemoryStream stream(kPoints);
  ErrorTermSet& e = vna->err;
  const IsolationSettings iso{1, true, BuildVariant::Program, nullptr};
  for (auto _ : state) {
    double sum = 0.0;
    for (int k = 0; k < kPoints; ++k) {
      const SPoint& m = stream.pts[k];
      UpdateIsolation2Port(e, iso, m.s11.re, m.s11.im, m.s22.re, m.s22.im, k + 1);
      const SPoint s = Correct12Term(m, TwelveTermsAt(e, k));
      sum += s.s11.re + s.s12.im + s.s21.re + s.s22.im;
    }
    benchmark::DoNotOptimize(sum);
  }
  PerPoint(state);
}
BENCHMARK(BM_Correct12TermIsolation_10001)->Unit(benchmark::kMicrosecond);

// The one-port correction over the 10001 points.
void BM_CorrectOnePort_10001(benchmark::State& state) {
  auto vna = BenchState(1);
  MemoryStream stream(kPoints);
  const ErrorTermSet& e = vna->err;
  for (auto _ : state) {
    double sum = 0.0;
    for (int k = 0; k < kPoints; ++k) {
      const CPair s = CorrectOnePort(stream.pts[k].s11, At(e.ErrDfRe, e.ErrDfIm, k),
                                     At(e.ErrRfRe, e.ErrRfIm, k), At(e.ErrSfRe, e.ErrSfIm, k));
      sum += s.re + s.im;
    }
    benchmark::DoNotOptimize(sum);
  }
  PerPoint(state);
}
BENCHMARK(BM_CorrectOnePort_10001)->Unit(benchmark::kMicrosecond);

// The TRL correction over the 10001 points, line 1 converting the lower half of the band
// to 52 ohm.
void BM_CorrectTRL_10001(benchmark::State& state) {
  auto vna = BenchState(1);
  MemoryStream stream(kPoints);
  const ErrorTermSet& e = vna->err;
  const TrlLine line1{-1, 52.0, 0.3, 0.0, 3e9};
  const TrlLine line2{0, 50.0, 0.0, 0.0, 0.0};
  for (auto _ : state) {
    double sum = 0.0;
    for (int k = 0; k < kPoints; ++k) {
      const double f = vna->plan.StartFreq + k * vna->plan.StepFreq;
      const SPoint s = CorrectTRL(stream.pts[k], TwelveTermsAt(e, k), f, line1, line2, 50.0);
      sum += s.s11.re + s.s12.im + s.s21.re + s.s22.im;
    }
    benchmark::DoNotOptimize(sum);
  }
  PerPoint(state);
}
BENCHMARK(BM_CorrectTRL_10001)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vorn
