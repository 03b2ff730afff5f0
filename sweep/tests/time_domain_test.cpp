#include "sweep/time_domain.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "instrument/numeric.h"

namespace vorn {
namespace {

using cd = std::complex<double>;

// The impulse response h (N samples) to the step response of the display: the 31-sample
// rotation, the running sum and the 30-sample shift.
std::vector<double> StepFromImpulse(const std::vector<double>& h, int n) {
  std::vector<double> sum(n + 1);
  double acc = 0.0;
  for (int j = 0; j < n; ++j) {
    acc += h[(j - 31 + n) % n];
    sum[j] = acc;
  }
  sum[n] = acc;
  std::vector<double> out(n + 1);
  out[0] = sum[0];
  for (int j = 1; j <= n - 30; ++j) out[j] = sum[j + 30];
  for (int j = n - 29; j <= n; ++j) out[j] = sum[j];
  return out;
}

// The step response the transform must give, computed directly: the Hermitian spectrum
// built from the input, its real inverse DFT as an O(N^2) sum with the same pi, then the
// 31-sample rotation, the running sum and the 30-sample shift.
std::vector<double> DirectStep(const std::vector<cd>& oneSided /* 0..M */, int n, double pi) {
  const int m = n / 2;
  std::vector<cd> x(n);
  for (int i = 0; i <= m; ++i) x[i] = oneSided[i];
  for (int i = m + 1; i < n; ++i) x[i] = std::conj(x[n - i]);
  std::vector<double> c(n), s(n);
  for (int k = 0; k < n; ++k) {
    c[k] = std::cos(2.0 * pi * k / n);
    s[k] = std::sin(2.0 * pi * k / n);
  }
  std::vector<double> h(n);
  for (int t = 0; t < n; ++t) {
    double acc = 0.0;
    for (int k = 0; k < n; ++k) {
      const int idx = static_cast<int>((static_cast<long long>(k) * t) % n);
      acc += x[k].real() * c[idx] - x[k].imag() * s[idx];
    }
    // The imaginary part of the Nyquist element, which a Hermitian spectrum lacks,
    // enters the Hartley form as (Im X[M]) (-1)^t.
    acc += x[m].imag() * ((t % 2) ? -1.0 : 1.0);
    h[t] = acc / n;
  }
  return StepFromImpulse(h, n);
}

// The same step response with the real DFT taken the way the transform's FFT takes it,
// as a direct sum. With a pi that is not exact the radix-2 FFT is not a DFT with that
// pi: its stage twiddles turn by pi / L per group, and the angles of the stages do not
// add up to 2 pi k n / M modulo 2 pi. Input m meets output k at the angle
// pi x Q(m, k) / M, Q = sum over the set bits t of m of (k mod L_t) x 2^(t + 1),
// L_t = M / 2^(t + 1), with a sign flip for every set bit t of m whose stage puts k in
// the lower half (bit log2 L_t of k). With an exact pi this kernel is the DFT's.
// The N-point real DFT is then formed from the M-point one as usual: the even and odd
// samples packed into one complex sequence, split, and a last stage with angle
// pi k / M.
std::vector<double> StageKernelStep(const std::vector<cd>& oneSided /* 0..M */, int n, double pi) {
  const int m = n / 2;
  std::vector<cd> x(n);
  for (int i = 0; i <= m; ++i) x[i] = oneSided[i];
  for (int i = m + 1; i < n; ++i) x[i] = std::conj(x[n - i]);
  std::vector<double> y(n);
  for (int k = 0; k < n; ++k) y[k] = x[k].real() + x[k].imag();
  std::vector<cd> z(m), zk(m);
  for (int i = 0; i < m; ++i) z[i] = cd(y[2 * i], y[2 * i + 1]);
  std::vector<long long> q(m);
  std::vector<char> flip(m);
  for (int k = 0; k < m; ++k) {
    // Q and the flips for every input, built up one set bit at a time.
    q[0] = 0;
    flip[0] = 0;
    for (int i = 1; i < m; ++i) {
      const int t = std::countr_zero(static_cast<unsigned>(i));
      const int l = m >> (t + 1);
      q[i] = q[i & (i - 1)] + (static_cast<long long>(k % l) << (t + 1));
      flip[i] = static_cast<char>(flip[i & (i - 1)] ^ ((k / l) & 1));
    }
    cd acc = 0.0;
    for (int i = 0; i < m; ++i) {
      const double a = pi * static_cast<double>(q[i]) / m;
      const cd w(std::cos(a), -std::sin(a));
      acc += flip[i] ? -z[i] * w : z[i] * w;
    }
    zk[k] = acc;
  }
  std::vector<double> h(n);
  for (int k = 0; k < m; ++k) {
    const cd a = zk[k], b = std::conj(zk[(m - k) % m]);
    const cd e = 0.5 * (a + b), o = (a - b) / cd(0.0, 2.0);
    const double ang = pi * k / m;
    const cd t = cd(std::cos(ang), -std::sin(ang)) * o;
    const cd lo = e + t, hi = e - t;
    h[k] = (lo.real() + lo.imag()) / n;
    h[k + m] = (hi.real() + hi.imag()) / n;
  }
  return StepFromImpulse(h, n);
}

double MaxAbs(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) m = std::max(m, std::abs(x));
  return m;
}

struct TransformCase {
  int numPoints;
  const char* window;
  const char* termination;
  int order;
  double ohms;
};

void PrintTo(const TransformCase& c, std::ostream* os) {
  *os << c.numPoints << " points, " << c.window << " " << c.order << ", " << c.termination << " "
      << c.ohms;
}

class TransformVsDirectDft : public ::testing::TestWithParam<TransformCase> {};

TEST_P(TransformVsDirectDft, MatchesTheDirectInverseDft) {
  const TransformCase tc = GetParam();
  TimeDomainState td;
  const int n = TimeDomainSize(tc.numPoints);
  const int m = n / 2;
  std::mt19937 rng(1234 + tc.numPoints);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int i = 1; i <= 4096; ++i) {
    td.TDInputRe[i] = u(rng);
    td.TDInputIm[i] = u(rng);
  }

  // The one-sided spectrum by the rules, computed independently.
  std::vector<cd> x(m + 1);
  for (int i = 1; i <= m; ++i) x[i] = cd(td.TDInputRe[i], td.TDInputIm[i]);
  const std::string term = tc.termination;
  double dc = 0.0;
  if (term == "Auto") dc = std::clamp(3 * x[1].real() - 3 * x[2].real() + x[3].real(), -1.0, 1.0);
  if (term == "Open") dc = 1.0;
  if (term == "Short") dc = -1.0;
  if (term == "Res") dc = (tc.ohms - 50.0) / (tc.ohms + 50.0);
  x[0] = dc;
  const std::string win = tc.window;
  for (int i = 0; i <= m; ++i) {
    double w = 1.0;
    if (win == "RaisedCos") w = 0.5 + 0.5 * std::cos(6.283185 * i / m);
    if (win == "KaiserB") {
      const double r = static_cast<double>(i) / m;
      w = std::cyl_bessel_i(0.0, tc.order * std::sqrt(1.0 - r * r)) /
          std::cyl_bessel_i(0.0, double(tc.order));
    }
    x[i] *= w;
  }

  // With an exact pi on both sides the FFT path and the direct sum agree to rounding.
  const double exactPi = std::acos(-1.0);
  ComputeTimeDomainWithPi(td, tc.numPoints, tc.window, tc.termination, tc.order, tc.ohms, exactPi);
  std::vector<double> want = DirectStep(x, n, exactPi);
  const std::vector<double> exactDirect = want;
  double scale = MaxAbs(want);
  ASSERT_GT(scale, 0.0);
  for (int j = 0; j <= n; ++j)
    ASSERT_NEAR(td.TDStepResponse[j], want[j], 1e-9 * scale) << "sample " << j;

  // With the program's short pi the FFT is no longer a DFT with that pi: its stage
  // twiddles add up to angles that differ from 2 pi' k n / N (see StageKernelStep), which
  // leaves each impulse sample up to a few parts in 1e8 from the plain direct sum;
  // compare the impulse samples (the step's first differences), which the running sum
  // would otherwise accumulate.
  ComputeTimeDomain(td, tc.numPoints, tc.window, tc.termination, tc.order, tc.ohms);
  want = DirectStep(x, n, kPi);
  double hScale = 0.0;
  for (int j = 2; j <= n - 30; ++j) hScale = std::max(hScale, std::abs(want[j] - want[j - 1]));
  double worst = 0.0;
  for (int j = 2; j <= n - 30; ++j) {
    const double got = td.TDStepResponse[j] - td.TDStepResponse[j - 1];
    worst = std::max(worst, std::abs(got - (want[j] - want[j - 1])) / hScale);
  }
  EXPECT_LT(worst, 5e-8);

  // The direct sum with the kernel of the FFT's stage twiddles and the program's pi
  // gives the same step response to rounding; with an exact pi that kernel is the DFT.
  want = StageKernelStep(x, n, kPi);
  double worstStage = 0.0;
  for (int j = 0; j <= n; ++j) worstStage = std::max(worstStage, std::abs(td.TDStepResponse[j] - want[j]));
  std::ostringstream stageText;
  stageText << worstStage / scale;
  RecordProperty("stage_kernel_worst_relative", stageText.str());
  EXPECT_LT(worstStage, 1e-9 * scale);
  // With an exact pi the kernel is the DFT's, and the short pi moves the response by more
  // than the tolerance, so the comparison above does see which pi the transform takes.
  const std::vector<double> exactStage = StageKernelStep(x, n, exactPi);
  double oracleGap = 0.0, piGap = 0.0;
  for (int j = 0; j <= n; ++j) {
    oracleGap = std::max(oracleGap, std::abs(exactStage[j] - exactDirect[j]));
    piGap = std::max(piGap, std::abs(want[j] - exactDirect[j]));
  }
  EXPECT_LT(oracleGap, 1e-12 * scale);
  EXPECT_GT(piGap, 1e-9 * scale);
  std::ostringstream text;
  text << worst;
  RecordProperty("short_pi_worst_relative", text.str());
}

INSTANTIATE_TEST_SUITE_P(
    SizesWindowsTerminations, TransformVsDirectDft,
    ::testing::Values(TransformCase{512, "Rect", "Open", 0, 0}, TransformCase{1024, "RaisedCos", "Short", 0, 0},
                      TransformCase{2048, "KaiserB", "Auto", 5, 0}, TransformCase{4096, "KaiserB", "Res", 10, 75},
                      TransformCase{4096, "Rect", "Auto", 0, 0}, TransformCase{101, "RaisedCos", "Res", 0, 0}));

TEST(TimeDomainSize, SupportedCountsDoubleOthersUse2048) {
  EXPECT_EQ(TimeDomainSize(512), 1024);
  EXPECT_EQ(TimeDomainSize(1024), 2048);
  EXPECT_EQ(TimeDomainSize(2048), 4096);
  EXPECT_EQ(TimeDomainSize(4096), 8192);
  EXPECT_EQ(TimeDomainSize(101), 2048);
  EXPECT_EQ(TimeDomainSize(8192), 2048);
  EXPECT_TRUE(TimeDomainPointsSupported(2048));
  EXPECT_FALSE(TimeDomainPointsSupported(101));
  EXPECT_FALSE(TimeDomainPointsSupported(10001));
}

TEST(TimeDomainDc, TerminationRules) {
  struct Case {
    const char* term;
    double ohms;
    double re1, re2, re3;
    double dc;
  } cases[] = {
      {"Open", 0, 0, 0, 0, 1.0},         {"Short", 0, 0, 0, 0, -1.0},
      {"Res", 50, 0, 0, 0, 0.0},         {"Res", 0, 0, 0, 0, -1.0},
      {"Res", 150, 0, 0, 0, 0.5},        {"Auto", 0, 1.0, 0.2, 0.0, 1.0},   // 2.4 held at +1
      {"Auto", 0, -1.0, 0.0, 0.5, -1.0}, {"Auto", 0, 0.5, 0.4, 0.2, 0.5},   // 1.5 - 1.2 + 0.2
      {"short", 0, 0, 0, 0, 0.0},        {"Res", -50, 0, 0, 0, 0.0},        // no dc term
  };
  for (const Case& c : cases) {
    // With every other spectrum point zero, h[t] = dc / N, so the final element of
    // the step response (the sum of all impulse samples) is dc + 2 Re(X1 + X2 + X3)/N...
    // simpler: read the dc term back from the work array before the transform touches
    // it is not possible, so compare with a transform of a spectrum carrying that dc.
    TimeDomainState td;
    td.TDInputRe[1] = c.re1;
    td.TDInputRe[2] = c.re2;
    td.TDInputRe[3] = c.re3;
    ComputeTimeDomain(td, 512, "Rect", c.term, 0, c.ohms);
    TimeDomainState ref;
    ref.TDInputRe = td.TDInputRe;
    // "Open" puts +1 at dc; the response is linear in the dc term, so
    // step(case) = step(dc 0) + dc x (step(Open) - step(dc 0)).
    TimeDomainState zero = ref, open = ref;
    ComputeTimeDomain(zero, 512, "Rect", "none", 0, 0);
    ComputeTimeDomain(open, 512, "Rect", "Open", 0, 0);
    for (int j : {0, 1, 40, 500, 1024}) {
      const double want = zero.TDStepResponse[j] + c.dc * (open.TDStepResponse[j] - zero.TDStepResponse[j]);
      EXPECT_NEAR(td.TDStepResponse[j], want, 1e-12) << c.term << " " << c.ohms << " j " << j;
    }
  }
}

TEST(TimeDomainDc, ExtrapolateDcIsTheQuadraticThroughThreePoints) {
  TimeDomainState td;
  td.FFTWorkRe[1] = 0.5;
  td.FFTWorkRe[2] = 0.4;
  td.FFTWorkRe[3] = 0.2;
  ExtrapolateDC(td);
  EXPECT_NEAR(td.FFTWorkRe[0], 0.5, 1e-15);
  td.FFTWorkRe[1] = 1.0;
  td.FFTWorkRe[2] = 0.2;
  td.FFTWorkRe[3] = 0.0;
  ExtrapolateDC(td);
  EXPECT_EQ(td.FFTWorkRe[0], 1.0);
}

TEST(TimeDomainWindow, BesselI0AndFactorial) {
  EXPECT_EQ(Factorial(0), 1.0);
  EXPECT_EQ(Factorial(-3), 1.0);
  EXPECT_EQ(Factorial(5), 120.0);
  EXPECT_EQ(Factorial(20), 2432902008176640000.0);
  EXPECT_EQ(BesselI0(0.0), 1.0);
  EXPECT_NEAR(BesselI0(5.0), 27.239871823604442, 1e-10);
  for (double x : {0.5, 1.0, 2.5, 5.0, 7.5, 10.0})
    EXPECT_NEAR(BesselI0(x), std::cyl_bessel_i(0.0, x), 1e-12 * std::cyl_bessel_i(0.0, x)) << x;
}

// The window weight at spectrum point k seen through the transform: a spectrum that is 1
// at k only (and at its mirror) gives the impulse response h[t] = 2 w(k) cos(2 pi k t / N)
// / N (w(M) cos(pi t) / N at the Nyquist point), and h[t] = step[t + 1] - step[t].
double WeightAt(const char* window, int order, int k) {
  TimeDomainState td;
  td.TDInputRe[k] = 1.0;
  // An exact pi keeps the FFT's own rounding out of the weight.
  const double pi = std::acos(-1.0);
  ComputeTimeDomainWithPi(td, 512, window, "none", order, 0, pi);
  const int n = 1024;
  int best = 1;
  for (int t = 1; t <= 8; ++t)
    if (std::abs(std::cos(2 * pi * k * t / n)) > std::abs(std::cos(2 * pi * k * best / n))) best = t;
  const double h = td.TDStepResponse[best + 1] - td.TDStepResponse[best];
  return h * n / ((k == 512 ? 1.0 : 2.0) * std::cos(2 * pi * k * best / n));
}

TEST(TimeDomainWindow, RaisedCosineRunsOneFullPeriodOverTheBand) {
  EXPECT_NEAR(WeightAt("RaisedCos", 0, 128), 0.5, 1e-6);
  EXPECT_NEAR(WeightAt("RaisedCos", 0, 256), 0.0, 1e-6);
  EXPECT_NEAR(WeightAt("RaisedCos", 0, 384), 0.5, 1e-6);
  EXPECT_NEAR(WeightAt("RaisedCos", 0, 512), 1.0, 1e-6);
  EXPECT_NEAR(WeightAt("RaisedCos", 0, 1), 0.5 + 0.5 * std::cos(6.283185 / 512), 1e-9);
  EXPECT_NEAR(WeightAt("Rect", 0, 256), 1.0, 1e-9);
  EXPECT_NEAR(WeightAt("Other", 0, 256), 1.0, 1e-9);
}

TEST(TimeDomainWindow, KaiserEndsAtOneOverI0Beta) {
  EXPECT_NEAR(WeightAt("KaiserB", 5, 512), 1.0 / BesselI0(5.0), 1e-9);
  EXPECT_NEAR(WeightAt("KaiserB", 5, 512), 1.0 / 27.2398718, 1e-8);
  const double r = 200.0 / 512;
  EXPECT_NEAR(WeightAt("KaiserB", 5, 200), std::cyl_bessel_i(0.0, 5 * std::sqrt(1 - r * r)) / BesselI0(5.0),
              1e-9);
  // Order 0 (the options never set) is a flat window.
  EXPECT_NEAR(WeightAt("KaiserB", 0, 300), 1.0, 1e-9);
}

TEST(TimeDomainTransform, FlatOpenSpectrumIsAUnitStepAtTimeZero) {
  TimeDomainState td;
  for (int i = 1; i <= 4096; ++i) td.TDInputRe[i] = 1.0;
  ComputeTimeDomain(td, 1024, "Rect", "Open", 0, 0);
  EXPECT_NEAR(td.TDStepResponse[0], 0.0, 1e-12);
  for (int j = 1; j <= 2048; ++j) ASSERT_NEAR(td.TDStepResponse[j], 1.0, 1e-9) << j;
}

TEST(TimeDomainTransform, DelayedImpulseStepsAtItsSample) {
  // A unit reflection delayed by a whole number of impulse samples n0: the step rises
  // from 0 to 1 between elements n0 and n0 + 1.
  const int numPoints = 2048, n = 4096, n0 = 300;
  TimeDomainState td;
  for (int i = 1; i <= numPoints; ++i) {
    const double a = -2.0 * kPi * i * n0 / n;
    td.TDInputRe[i] = std::cos(a);
    td.TDInputIm[i] = std::sin(a);
  }
  ComputeTimeDomain(td, numPoints, "Rect", "Open", 0, 0);
  for (int j = 1; j <= n0; ++j) ASSERT_NEAR(td.TDStepResponse[j], 0.0, 1e-6) << j;
  for (int j = n0 + 1; j <= n - 30; ++j) ASSERT_NEAR(td.TDStepResponse[j], 1.0, 1e-6) << j;
}

TEST(TimeDomainTransform, OtherPointCountsReadOnlyTheFirst1024Points) {
  TimeDomainState a, b;
  for (int i = 1; i <= 4096; ++i) a.TDInputRe[i] = b.TDInputRe[i] = std::sin(0.01 * i);
  for (int i = 1025; i <= 4096; ++i) b.TDInputRe[i] = 99.0;
  ComputeTimeDomain(a, 101, "Rect", "Auto", 0, 0);
  ComputeTimeDomain(b, 10001, "Rect", "Auto", 0, 0);
  for (int j = 0; j <= 2048; ++j) ASSERT_EQ(a.TDStepResponse[j], b.TDStepResponse[j]);
}

// The Kaiser window is kept while its length and beta stay the same: the same storage,
// and a transform after other lengths and betas gives the same result to the bit as
// before them. Its weights are those of the Bessel series.
TEST(TimeDomainWindow, KaiserWindowIsKeptForItsLengthAndBeta) {
  const std::vector<double>& w = KaiserWindow(1024, 6);
  for (int i : {0, 1, 511, 1000, 1024}) {
    const double r = i / 1024.0;
    EXPECT_EQ(w[i], BesselI0(6.0 * std::sqrt(1.0 - r * r)) / BesselI0(6.0)) << i;
  }
  const double* kept = w.data();
  EXPECT_EQ(KaiserWindow(1024, 6).data(), kept);
  EXPECT_EQ(KaiserWindow(1024, 6)[1000], w[1000]);

  auto transform = [](int points, int order) {
    TimeDomainState td;
    for (int i = 1; i <= 4096; ++i) {
      td.TDInputRe[i] = 0.5 * std::cos(-0.013 * i) + 1e-3 * (i % 7);
      td.TDInputIm[i] = 0.5 * std::sin(-0.013 * i);
    }
    ComputeTimeDomain(td, points, "KaiserB", "Auto", order, 50.0);
    return std::vector<double>(td.TDStepResponse.begin(), td.TDStepResponse.begin() + TimeDomainSize(points) + 1);
  };
  const std::vector<double> first = transform(1024, 6);
  // Other lengths and betas between: each window made for its own.
  const struct {
    int points, order;
  } between[] = {{1024, 3}, {4096, 6}, {512, 10}};
  for (const auto& b : between) {
    transform(b.points, b.order);
    const int m = TimeDomainSize(b.points) / 2;
    const double r = 0.5;
    EXPECT_EQ(KaiserWindow(m, b.order)[m / 2], BesselI0(b.order * std::sqrt(1.0 - r * r)) / BesselI0(b.order));
  }
  const std::vector<double> again = transform(1024, 6);
  ASSERT_EQ(again.size(), first.size());
  for (size_t j = 0; j < first.size(); ++j) ASSERT_EQ(std::bit_cast<uint64_t>(again[j]), std::bit_cast<uint64_t>(first[j])) << j;
  EXPECT_NE(transform(1024, 3), first) << "another beta, another window";
}

}  // namespace
}  // namespace vorn
