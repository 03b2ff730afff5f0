/*
 * Builds a symmetric low-pass filter and uses it to reduce a block of 32 samples to one complex
 * value by filtering, folding and square-wave demodulation.
 */
#include "instrument/low_freq_demod.h"

#include <cmath>

#include "instrument/raw_decode.h"

namespace vorn {

void InitLowFreqFilter(LowFreqFilter& fir) {
  double sum = 0.0;
  for (int k = 0; k < kLowFreqTaps; ++k) {
    const double c = k - 8;
    // The centre tap takes the limit of sin(wc)/c, avoiding 0/0.
    double h = (c == 0) ? 0.816814089 : std::sin(0.816814089 * c) / c;
    h *= 0.42 - 0.5 * std::cos(6.2831853 * k / 16) + 0.08 * std::cos(12.5663706 * k / 16);
    fir[k] = h;
    sum += h;
  }
  for (double& h : fir) h /= sum;
}

bool DecodeLowFreqBlock(std::string_view block, int bwIndex, double /*scale*/,
                        const LowFreqFilter& fir, double& re, double& im) {
  re = 0.0;
  im = 0.0;
  if (block.size() != static_cast<std::size_t>(kLowFreqBlockBytes) || !ValidBandwidthIndex(bwIndex))
    return false;
  const int b = bwIndex < 2 ? 2 : bwIndex;
  double x[32];
  for (int n = 0; n < 32; ++n) x[n] = RxWordValue(block.data() + 4 * n, b, 1.0);
  double y[16];
  // Tap 16 reaches back 16 samples, so output starts at n = 16.
  for (int n = 16; n < 32; ++n) {
    double acc = 0.0;
    for (int j = 0; j < kLowFreqTaps; ++j) acc += x[n - j] * fir[j];
    y[n - 16] = acc;
  }
  double z[8];
  for (int m = 0; m < 8; ++m) z[m] = y[m] + y[8 + m];
  // Two square waves a quarter period (2 samples) apart; four plus and four minus signs cancel any
  // constant offset.
  re = z[0] + z[1] + z[2] + z[3] - z[4] - z[5] - z[6] - z[7];
  im = -z[0] - z[1] + z[2] + z[3] + z[4] + z[5] - z[6] - z[7];
  return true;
}

}  // namespace vorn
