#pragma once
// Low-frequency points (900 kHz and below): the analyser sends, per receiver, one block
// of 32 raw samples (128 bytes, little-endian signed words); the PC low-pass filters the
// block, folds it to one period of 8 samples and demodulates it into one complex value.

#include <array>
#include <string_view>

namespace vorn {

inline constexpr int kLowFreqTaps = 17;
inline constexpr int kLowFreqBlockBytes = 128;
using LowFreqFilter = std::array<double, kLowFreqTaps>;

// The 17 taps: a Blackman-windowed sinc low-pass with cut-off 0.13 of the sample rate,
// normalised to a sum of 1.
void InitLowFreqFilter(LowFreqFilter& fir);

// One complex value from one 128-byte block. The scale is accepted and not used (the
// samples are decoded with scale 1); bandwidth indices below 2 decode as 2. False, with
// both results 0, when the block is not 128 bytes long or the bandwidth index has no
// factor.
bool DecodeLowFreqBlock(std::string_view block, int bwIndex, double scale,
                        const LowFreqFilter& fir, double& re, double& im);

}  // namespace vorn
