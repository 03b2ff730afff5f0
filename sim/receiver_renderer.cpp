#include "sim/receiver_renderer.h"

#include <array>
#include <cmath>
#include <limits>

namespace vorn::sim {
namespace {

constexpr std::array<double, 11> kFactor = {1, 2, 4, 8, 12, 24, 120, 240, 1200, 2400, 12000};
constexpr double kCountsPerUnit = 262144.0 / 8.192;

// The PC's low-frequency filter (a Blackman-windowed sinc, cut-off 0.13 of the sample
// rate, taps summing to 1), as the protocol defines it.
std::array<double, 17> LowFreqTaps() {
  std::array<double, 17> h{};
  double sum = 0;
  for (int k = 0; k < 17; ++k) {
    const double c = k - 8;
    double v = c == 0 ? 0.816814089 : std::sin(0.816814089 * c) / c;
    v *= 0.42 - 0.5 * std::cos(6.2831853 * k / 16) + 0.08 * std::cos(12.5663706 * k / 16);
    h[k] = v;
    sum += v;
  }
  for (double& v : h) v /= sum;
  return h;
}

// A tone x(n) = Re(X e^{j pi n / 4}) comes out of the filter as Re(X H e^{j pi n / 4});
// folding and demodulating with the sign patterns sr, si gives
//   re = 2 Re(W Cr), im = 2 Re(W Ci), W = X H, C = sum over m of s(m) e^{j pi m / 4}.
struct ToneMap {
  Cplx h, cr, ci;
  ToneMap() {
    const auto taps = LowFreqTaps();
    for (int j = 0; j < 17; ++j) h += taps[j] * std::polar(1.0, -kPi / 4 * j);
    const int sr[8] = {1, 1, 1, 1, -1, -1, -1, -1};
    const int si[8] = {-1, -1, 1, 1, 1, 1, -1, -1};
    for (int m = 0; m < 8; ++m) {
      cr += double(sr[m]) * std::polar(1.0, kPi / 4 * m);
      ci += double(si[m]) * std::polar(1.0, kPi / 4 * m);
    }
  }
};

const ToneMap& Tone() {
  static const ToneMap map;
  return map;
}

// The waves with one port driven: d the driven port's box, o the other's; s the device
// seen from the driven port; g the other port's termination at its receivers.
struct Waves {
  Cplx aD, bD, aO, bO;
};
Waves Solve(const ErrorBox& d, const ErrorBox& o, const SMatrix& s, Cplx g, Cplx drive) {
  const Cplx loadO = o.sourceMatch + o.trackIn * o.trackOut * g / (1.0 - o.directivity * g);
  const Cplx gin = s.s11 + s.s12 * s.s21 * loadO / (1.0 - s.s22 * loadO);
  const Cplx a1 = d.trackIn * drive / (1.0 - d.sourceMatch * gin);
  const Cplx b1 = gin * a1;
  const Cplx b2 = s.s21 * a1 / (1.0 - s.s22 * loadO);
  Waves w;
  w.aD = drive;
  w.bD = d.directivity * drive + d.trackOut * b1;
  w.bO = o.trackOut * b2 / (1.0 - o.directivity * g);
  w.aO = g * w.bO;
  return w;
}

}  // namespace

double DecimationFactor(int bwIndex) {
  if (bwIndex < 0) bwIndex = 0;
  if (bwIndex > 10) bwIndex = 10;
  return kFactor[bwIndex];
}

ReceiverSet RenderReceivers(const ErrorModel& em, const SMatrix& dut, bool reverse, Cplx drive) {
  ReceiverSet rx;
  if (!reverse) {
    const Waves w = Solve(em.port1, em.port2, dut, em.switchFwd, drive);
    rx.a0 = w.aD;
    rx.b0 = w.bD;
    rx.a3 = w.aO;
    rx.b3 = w.bO + em.isolationFwd * drive;
  } else {
    const Waves w = Solve(em.port2, em.port1, Flipped(dut), em.switchRev, drive);
    rx.a3 = w.aD;
    rx.b3 = w.bD;
    rx.a0 = w.aO;
    rx.b0 = w.bO + em.isolationRev * drive;
  }
  return rx;
}

int32_t QuantiseWord(double value, double factor) {
  const double counts = std::nearbyint(value * factor * kCountsPerUnit);
  if (!(counts > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (!(counts < std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(counts);
}

void AppendWord(std::string& out, int32_t word) {
  const uint32_t u = static_cast<uint32_t>(word);
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((u >> (8 * k)) & 0xFF));
}

void AppendRecord(std::string& out, const ReceiverSet& rx, int bwIndex) {
  const double fac = DecimationFactor(bwIndex);
  for (const Cplx& v : {rx.a0, rx.a3, rx.b0, rx.b3}) {
    AppendWord(out, QuantiseWord(v.real(), fac));
    AppendWord(out, QuantiseWord(v.imag(), fac));
  }
}

void LowFreqSamples(Cplx value, double samples[32]) {
  const ToneMap& t = Tone();
  // Solve [re; im] = 2 [[Re Cr, -Im Cr], [Re Ci, -Im Ci]] [u; v] for W = u + jv.
  const double a = 2 * t.cr.real(), b = -2 * t.cr.imag();
  const double c = 2 * t.ci.real(), d = -2 * t.ci.imag();
  const double det = a * d - b * c;
  const double u = (d * value.real() - b * value.imag()) / det;
  const double v = (a * value.imag() - c * value.real()) / det;
  const Cplx x = Cplx(u, v) / t.h;
  for (int n = 0; n < 32; ++n) samples[n] = (x * std::polar(1.0, kPi / 4 * n)).real();
}

void AppendLowFreqBlocks(std::string& out, const ReceiverSet& rx, int bwIndex) {
  // The PC decodes the samples at bandwidth index 2 or above.
  const double fac = DecimationFactor(bwIndex < 2 ? 2 : bwIndex);
  for (const Cplx& v : {rx.a0, rx.a3, rx.b0, rx.b3}) {
    double x[32];
    LowFreqSamples(v, x);
    for (double s : x) AppendWord(out, QuantiseWord(s, fac));
  }
}

ReceiverRenderer::ReceiverRenderer()
    : connection(ConnectDevice([](double) { return Thru(); })),
      errorModel([](double) { return SwitchTermsOnly(0.0, 0.0); }) {}

ReceiverSet ReceiverRenderer::Receivers(double f, bool reverse) const {
  return RenderReceivers(errorModel(f), connection.At(f), reverse, drive);
}

void ReceiverRenderer::AppendPoint(std::string& out, double f, int bwIndex, bool both) const {
  const ErrorModel em = errorModel(f);
  const SMatrix dut = connection.At(f);
  const bool low = f <= kLowFreqLimitHz;
  for (int dir = 0; dir < (both ? 2 : 1); ++dir) {
    const ReceiverSet rx = RenderReceivers(em, dut, dir == 1, drive);
    if (low) {
      AppendLowFreqBlocks(out, rx, bwIndex);
    } else {
      AppendRecord(out, rx, bwIndex);
    }
  }
}

std::string ReceiverRenderer::RenderSweep(const std::vector<double>& freqs, int bwIndex,
                                          bool both) const {
  std::string out;
  out.reserve(freqs.size() * (both ? 2 : 1) * kRecordBytes);
  for (double f : freqs) AppendPoint(out, f, bwIndex, both);
  return out;
}

}  // namespace vorn::sim
