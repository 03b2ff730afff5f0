#include "sweep/time_domain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "instrument/numeric.h"

namespace vorn {

int TimeDomainSize(int numPoints) {
  switch (numPoints) {
    case 512: return 1024;
    case 1024: return 2048;
    case 2048: return 4096;
    case 4096: return 8192;
    default: return 2048;
  }
}

bool TimeDomainPointsSupported(int numPoints) {
  return numPoints == 512 || numPoints == 1024 || numPoints == 2048 || numPoints == 4096;
}

double Factorial(int n) {
  double f = 1.0;
  for (int i = 2; i <= n; ++i) f *= i;
  return f;
}

double BesselI0(double x) {
  // Terms (x/2)^(2k) / (k!)^2 for k = 0 to 20, each from the one before.
  const double q = (x / 2.0) * (x / 2.0);
  double term = 1.0, sum = 1.0;
  for (int k = 1; k <= 20; ++k) {
    term *= q / (static_cast<double>(k) * k);
    sum += term;
  }
  return sum;
}

void ExtrapolateDC(TimeDomainState& td) {
  double dc = 3.0 * td.FFTWorkRe[1] - 3.0 * td.FFTWorkRe[2] + td.FFTWorkRe[3];
  if (dc < -1.0) dc = -1.0;
  if (dc > 1.0) dc = 1.0;
  td.FFTWorkRe[0] = dc;
}

const std::vector<double>& KaiserWindow(int m, int beta) {
  // One window a thread, kept while its length and beta stay the same.
  thread_local std::vector<double> window;
  thread_local int keptM = -1, keptBeta = 0;
  if (m != keptM || beta != keptBeta || window.size() != static_cast<std::size_t>(m) + 1) {
    const double b = beta;
    const double i0Beta = BesselI0(b);
    window.resize(static_cast<std::size_t>(m) + 1);
    for (int i = 0; i <= m; ++i) {
      const double r = static_cast<double>(i) / m;
      window[static_cast<std::size_t>(i)] = BesselI0(b * std::sqrt(1.0 - r * r)) / i0Beta;
    }
    keptM = m;
    keptBeta = beta;
  }
  return window;
}

namespace {

// The twiddles of a transform of size n = 2m: for each butterfly span `half` of the
// complex FFT of size m (1, 2, 4, ...) the factors w_j, j = 0 .. half - 1, advanced from
// w = 1 by the angle pi / half; then the factors of the last radix-2 stage, from
// w = e^(-2 pi j / n) on. Each is the running product the butterflies used to form one
// after the other, so the results are the same to the bit.
struct Twiddles {
  int m = -1;
  double pi = 0.0;
  std::vector<double> re, im;          // the spans' factors, span `half` from index half - 1
  std::vector<double> lastRe, lastIm;  // k = 1 .. m - 1 at k - 1
};

const Twiddles& TwiddlesOf(int m, double pi) {
  thread_local Twiddles t;
  if (t.m == m && t.pi == pi) return t;
  t.m = m;
  t.pi = pi;
  t.re.assign(static_cast<std::size_t>(std::max(m - 1, 0)), 0.0);
  t.im.assign(t.re.size(), 0.0);
  for (int half = 1; half < m; half <<= 1) {
    const double stepRe = std::cos(pi / half);
    const double stepIm = -std::sin(pi / half);
    double wRe = 1.0, wIm = 0.0;
    for (int j = 0; j < half; ++j) {
      t.re[static_cast<std::size_t>(half - 1 + j)] = wRe;
      t.im[static_cast<std::size_t>(half - 1 + j)] = wIm;
      const double nRe = wRe * stepRe - wIm * stepIm;
      wIm = wRe * stepIm + wIm * stepRe;
      wRe = nRe;
    }
  }
  const int n = 2 * m;
  t.lastRe.assign(static_cast<std::size_t>(std::max(m - 1, 0)), 0.0);
  t.lastIm.assign(t.lastRe.size(), 0.0);
  const double stepRe = std::cos(2.0 * pi / n);
  const double stepIm = -std::sin(2.0 * pi / n);
  double wRe = stepRe, wIm = stepIm;
  for (int k = 1; k < m; ++k) {
    t.lastRe[static_cast<std::size_t>(k - 1)] = wRe;
    t.lastIm[static_cast<std::size_t>(k - 1)] = wIm;
    const double nRe = wRe * stepRe - wIm * stepIm;
    wIm = wRe * stepIm + wIm * stepRe;
    wRe = nRe;
  }
  return t;
}

// In-place radix-2 decimation-in-time FFT (forward, unscaled) of size m, a power of 2,
// with the twiddles of TwiddlesOf.
void ComplexFft(double* re, double* im, int m, const Twiddles& tw) {
  for (int i = 1, j = 0; i < m; ++i) {
    int bit = m >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j |= bit;
    if (i < j) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }
  for (int half = 1; half < m; half <<= 1) {
    const double* wr = tw.re.data() + (half - 1);
    const double* wi = tw.im.data() + (half - 1);
    for (int i0 = 0; i0 < m; i0 += 2 * half) {
      double* ar = re + i0;
      double* ai = im + i0;
      double* br = ar + half;
      double* bi = ai + half;
      for (int j = 0; j < half; ++j) {
        const double tRe = wr[j] * br[j] - wi[j] * bi[j];
        const double tIm = wr[j] * bi[j] + wi[j] * br[j];
        br[j] = ar[j] - tRe;
        bi[j] = ai[j] - tIm;
        ar[j] += tRe;
        ai[j] += tIm;
      }
    }
  }
}

}  // namespace

void ComputeTimeDomain(TimeDomainState& td, int numPoints, std::string_view window,
                       std::string_view termination, int order, double resistance) {
  ComputeTimeDomainWithPi(td, numPoints, window, termination, order, resistance, kPi);
}

void ComputeTimeDomainWithPi(TimeDomainState& td, int numPoints, std::string_view window,
                             std::string_view termination, int order, double resistance,
                             double pi) {
  const int n = TimeDomainSize(numPoints);
  const int m = n / 2;
  double* xr = td.FFTWorkRe.data();
  double* xi = td.FFTWorkIm.data();

  // Load the one-sided spectrum.
  for (int i = 1; i <= m; ++i) {
    xr[i] = td.TDInputRe[static_cast<std::size_t>(i)];
    xi[i] = td.TDInputIm[static_cast<std::size_t>(i)];
  }
  xi[0] = 0.0;

  // dc term. A termination the options never produce, and "Res" at -50 ohm, give none.
  xr[0] = 0.0;
  if (termination == "Auto") {
    ExtrapolateDC(td);
  } else if (termination == "Short") {
    xr[0] = -1.0;
  } else if (termination == "Open") {
    xr[0] = 1.0;
  } else if (termination == "Res") {
    if (resistance + 50.0 != 0.0) xr[0] = (resistance - 50.0) / (resistance + 50.0);
  }

  // Window over 0 .. M.
  if (window == "RaisedCos") {
    for (int i = 0; i <= m; ++i) {
      const double w = 0.5 + 0.5 * std::cos(6.283185 * i / m);
      xr[i] *= w;
      xi[i] *= w;
    }
  } else if (window == "KaiserB") {
    const double* w = KaiserWindow(m, order).data();
    for (int i = 0; i <= m; ++i) {
      xr[i] *= w[i];
      xi[i] *= w[i];
    }
  }

  // Hermitian extension; X[0] and X[M] keep their values.
  for (int i = m + 1; i < n; ++i) {
    xr[i] = xr[n - i];
    xi[i] = -xi[n - i];
  }

  // Fold to a real sequence y (in FFTWorkRe), then pack z[k] = y[2k] + j y[2k + 1] into
  // FFTWorkIm: real parts at 0 .. M-1, imaginary parts at M .. N-1.
  for (int k = 0; k < n; ++k) xr[k] += xi[k];
  double* zr = xi;
  double* zi = xi + m;
  for (int k = 0; k < m; ++k) {
    zr[k] = xr[2 * k];
    zi[k] = xr[2 * k + 1];
  }
  const Twiddles& tw = TwiddlesOf(m, pi);
  ComplexFft(zr, zi, m, tw);

  // Split into the spectra of the even and odd samples, a last radix-2 stage, and the
  // impulse response h[k] = (Re Y[k] + Im Y[k]) / N into FFTWorkRe.
  const double invN = 1.0 / n;
  {
    const double e = zr[0], o = zi[0];
    xr[0] = (e + o) * invN;  // Y[0] = E + O, real
    xr[m] = (e - o) * invN;  // Y[M] = E - O, real
  }
  for (int k = 1; k < m; ++k) {
    const double wRe = tw.lastRe[static_cast<std::size_t>(k - 1)];
    const double wIm = tw.lastIm[static_cast<std::size_t>(k - 1)];
    const double aRe = zr[k], aIm = zi[k];
    const double bRe = zr[m - k], bIm = -zi[m - k];  // conj Z[M - k]
    const double eRe = 0.5 * (aRe + bRe), eIm = 0.5 * (aIm + bIm);
    // (a - b) / (2j) = (Im(a - b) - j Re(a - b)) / 2
    const double oRe = 0.5 * (aIm - bIm), oIm = -0.5 * (aRe - bRe);
    const double tRe = wRe * oRe - wIm * oIm;
    const double tIm = wRe * oIm + wIm * oRe;
    xr[k] = ((eRe + tRe) + (eIm + tIm)) * invN;
    xr[k + m] = ((eRe - tRe) + (eIm - tIm)) * invN;
  }

  // Rotate right by 31 samples (guard element r[N] = 0) and sum into FFTWorkIm.
  double* s = xi;
  double acc = 0.0;
  for (int j = 0; j < 31; ++j) {
    acc += xr[j - 31 + n];
    s[j] = acc;
  }
  for (int j = 31; j < n; ++j) {
    acc += xr[j - 31];
    s[j] = acc;
  }
  s[n] = acc;

  // Output with the 30-sample left shift; the last 30 elements are not shifted.
  double* out = td.TDStepResponse.data();
  out[0] = s[0];
  for (int j = 1; j <= n - 30; ++j) out[j] = s[j + 30];
  for (int j = n - 29; j <= n; ++j) out[j] = s[j];
}

}  // namespace vorn
