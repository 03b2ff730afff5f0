#pragma once
// Decoding of the analyser's receiver words: each word is a signed 32-bit integer sent
// least significant byte first, scaled by the decimation factor of the receiver
// bandwidth.

#include <array>
#include <cstdint>
#include <string_view>

namespace vorn {

inline constexpr int kNumBandwidths = 11;
// Decimation factor by bandwidth index (140 kHz ... 10 Hz).
inline constexpr std::array<double, kNumBandwidths> kDecimationFactor = {
    1, 2, 4, 8, 12, 24, 120, 240, 1200, 2400, 12000};
// Decoded value of one count at decimation factor 1: 8.192 / 2^18.
inline constexpr double kRxVoltsPerCount = 8.192 / 262144.0;

// The signed integer of four bytes, first byte least significant.
inline int32_t RxWordInt(const char* b) {
  const uint32_t u = static_cast<uint32_t>(static_cast<uint8_t>(b[0])) |
                     (static_cast<uint32_t>(static_cast<uint8_t>(b[1])) << 8) |
                     (static_cast<uint32_t>(static_cast<uint8_t>(b[2])) << 16) |
                     (static_cast<uint32_t>(static_cast<uint8_t>(b[3])) << 24);
  return static_cast<int32_t>(u);
}

// One word's value: integer / (scale x factor) x 8.192 / 262144. The bandwidth index
// must be 0..10 (see DecodeRxValue for the checked form).
inline double RxWordValue(const char* b, int bwIndex, double scale) {
  return static_cast<double>(RxWordInt(b)) / (scale * kDecimationFactor[bwIndex]) * 8.192 /
         262144.0;
}

inline bool ValidBandwidthIndex(int bwIndex) { return bwIndex >= 0 && bwIndex < kNumBandwidths; }

// An in-phase and a quadrature word (four byte-characters each) to one complex value.
// False, with both results 0, when a word is not four bytes long or the bandwidth index
// has no factor.
bool DecodeRxValue(std::string_view iBytes, std::string_view qBytes, int bwIndex, double scale,
                   double& outI, double& outQ);

}  // namespace vorn
