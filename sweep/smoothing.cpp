/*
 * Turns plotted values into smoothed trace points and fits and evaluates a cubic spline over the
 * time-domain step response. SmoothTrace takes the window length from SmoothingAperture, reuses
 * the weights cached in TraceFormatState, and sends each result to the graph. TDSplineEval relies
 * on the second derivatives TDSplineInit left in TimeDomainState, so the fit must be run again
 * after the step response, span or point count changes. Both build the knot grid from the same
 * step and start.
 */
#include "sweep/smoothing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sweep/time_domain.h"
#include "state/point_array.h"

namespace vorn {

bool IsSmoothedGraphType(std::string_view g) {
  using namespace std::string_view_literals;
  return g == "LogMag"sv || g == "Phase"sv || g == "SWR"sv || g == "Group Delay"sv ||
         g == "LinMag"sv || g == "Real"sv || g == "Imag"sv;
}

int SmoothingAperture(int smoothingPercent, int numPoints) {
  // Int() of the product over 100, rounding down also for negative products.
  const long long prod = static_cast<long long>(smoothingPercent) * numPoints;
  long long n = prod / 100;
  if (prod < 0 && prod % 100 != 0) --n;
  if (n < 1) n = 1;
  // An odd length gives the window a true centre: 5 percent of 201 points is 10, cut to 9. A
  // length of 2 stays as it is.
  if (n > 3 && n % 2 == 0) --n;
  return static_cast<int>(std::min<long long>(n, kMaxPoints));
}

namespace {

// Weights rise linearly from 0.2 at both ends to 1 one point from the centre; windows of
// up to 3 points are plain averages. Their sum is accumulated in 32 bits.
void BuildWindow(TraceFormatState& fmt, int N) {
  const int H = N / 2;
  fmt.SmoothAperture = N;
  fmt.SmoothWeights.assign(static_cast<std::size_t>(N), 1.0);
  float W = 0.0f;
  for (int k = 0; k < N; ++k) {
    double w = 1.0;
    if (N > 3 && H > 1) {
      w = 0.2 + 0.8 * static_cast<double>(H - std::abs(k - H)) / (H - 1);
      // The centre of the ramp would exceed 1, so it is cut off: N = 5 gives 0.2, 1, 1, 1, 0.2.
      if (w > 1.0) w = 1.0;
    }
    fmt.SmoothWeights[static_cast<std::size_t>(k)] = w;
    W = static_cast<float>(W + w);
  }
  fmt.SmoothWeightSum = W;
}

}  // namespace

void SmoothTrace(DisplayArrays& a, TraceFormatState& fmt, int smoothingPercent, int numPoints,
                 GraphPort& graph, int c, int n, int traceFlag) {
  numPoints = std::clamp(numPoints, 0, kMaxPoints);
  if (c < 1 || c > kDisplayChannels || n < 1 || n > kMaxPoints) return;
  const int N = SmoothingAperture(smoothingPercent, numPoints);
  const int H = N / 2;
  if (n < N) return;
  // The weights depend on N alone, so all channels share them.
  if (fmt.SmoothAperture != N) BuildWindow(fmt, N);

  double s0 = 0.0, s1 = 0.0;
  const double* w = fmt.SmoothWeights.data();
  // Neighbouring points of one channel lie kDisplayChannels elements apart, hence the stride in
  // the loop.
  const double* p0 = &a.PlottedValues(c, n - N + 1, 0);
  const double* p1 = &a.PlottedValues(c, n - N + 1, 1);
  for (int k = 0; k < N; ++k) {
    s0 += w[k] * p0[kDisplayChannels * k];
    s1 += w[k] * p1[kDisplayChannels * k];
  }
  const float W = fmt.SmoothWeightSum;
  const int o = n - H;
  // The graph gets the stored 32-bit values. Passing the float temporaries let GCC 12 at
  // -O3 hand on the unrounded doubles of its paired division.
  a.TraceValuesSingle(c, o, 0) = static_cast<float>(s0 / W);
  a.TraceValuesSingle(c, o, 1) = static_cast<float>(s1 / W);
  graph.MapTracePoint(o, c - 1, traceFlag, a.TraceValuesSingle(c, o, 0), a.TraceValuesSingle(c, o, 1));

  auto fill = [&](int from, int to, int src) {
    const float f0 = a.TraceValuesSingle(c, src, 0);
    const float f1 = a.TraceValuesSingle(c, src, 1);
    for (int j = from; j <= to; ++j) {
      a.TraceValuesSingle(c, j, 0) = f0;
      a.TraceValuesSingle(c, j, 1) = f1;
      graph.MapTracePoint(j, c - 1, traceFlag, f0, f1);
    }
  };
  // With N = 9 (H = 4), point 9 yields point 5, which is copied to 1 to 4; with 201 points, the
  // last call yields 197 and copies it to 198 to 201.
  if (n == N) fill(1, H, n - H);
  if (n == numPoints && H >= 1) fill(n - H + 1, numPoints, numPoints - H);
}

int TDSplineKnots(int numPoints) { return TimeDomainSize(numPoints); }

namespace {

// Knot spacing of the grid; TDMaxSpanNs 0 becomes 10 in the setting itself.
double KnotStep(TimeDomainState& td, int m) {
  if (td.TDMaxSpanNs == 0.0f) td.TDMaxSpanNs = 10.0f;
  return static_cast<double>(td.TDMaxSpanNs) * 1e-9 / (m - 1);
}

constexpr double kGridStart = -5e-9;

}  // namespace

void TDSplineInit(TimeDomainState& td, int numPoints) {
  const int m = TDSplineKnots(numPoints);
  const double dt = KnotStep(td, m);
  const double* y = td.TDStepResponse.data();  // knot j carries y[j], j = 1..M
  double* y2 = td.TDSecondDerivs.data();       // knot j at y2[j - 1]
  // A zero or non-finite step would divide by zero or spread NaN below, so the curvature is set to
  // zero instead.
  if (!(dt != 0.0) || !std::isfinite(dt)) {
    std::fill(y2, y2 + m, 0.0);
    return;
  }
  auto t = [&](int j) { return (j - 1) * dt + kGridStart; };
  std::vector<double> u(static_cast<std::size_t>(m) + 1, 0.0);
  y2[0] = 0.0;
  u[1] = 0.0;
  // Forward elimination: y2 temporarily holds the factors that the backward pass needs, and u the
  // reduced right-hand side. At j = 2, sig is 0.5 and p is 2, so y2[1] becomes -0.25.
  for (int j = 2; j <= m - 1; ++j) {
    const double tp = t(j - 1), tj = t(j), tn = t(j + 1);
    const double sig = (tj - tp) / (tn - tp);
    const double p = sig * y2[j - 2] + 2.0;
    y2[j - 1] = (sig - 1.0) / p;
    u[j] = (6.0 * ((y[j + 1] - y[j]) / (tn - tj) - (y[j] - y[j - 1]) / (tj - tp)) / (tn - tp) -
            sig * u[j - 1]) / p;
  }
  y2[m - 1] = 0.0;
  for (int j = m - 1; j >= 1; --j) y2[j - 1] = y2[j - 1] * y2[j] + u[j];
}

double TDSplineEval(TimeDomainState& td, int numPoints, double t, Prompter& prompter) {
  const int m = TDSplineKnots(numPoints);
  const double dt = KnotStep(td, m);
  auto knot = [&](int j) { return (j - 1) * dt + kGridStart; };
  int lo = 1, hi = m;
  while (hi - lo > 1) {
    const int sum = hi + lo;
    int k = sum / 2;
    // An odd sum here means a gap of at least 3, so rounding up still leaves k below hi.
    if (sum % 2 != 0 && k % 2 != 0) ++k;  // x.5 rounds to the even neighbour
    if (knot(k) > t)
      hi = k;
    else
      lo = k;
  }
  const double h = knot(hi) - knot(lo);
  if (h == 0.0) {
    prompter.Message("Cubic Spline Data Error", "TD Computation", MsgButtons::OK,
                     MsgIcon::Information);
    return 0.0;
  }
  // The weights a and b sum to 1; at a knot one is 0 and the cubic terms vanish, returning the
  // stored y exactly.
  const double a = (knot(hi) - t) / h;
  const double b = (t - knot(lo)) / h;
  const double* y = td.TDStepResponse.data();
  const double* y2 = td.TDSecondDerivs.data();
  return a * y[lo] + b * y[hi] +
         ((a * a * a - a) * y2[lo - 1] + (b * b * b - b) * y2[hi - 1]) * h * h / 6.0;
}

}  // namespace vorn
