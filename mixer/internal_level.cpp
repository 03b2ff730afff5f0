/*
 * Decodes the analyser's sensitivity block into a table and turns a port-2 magnitude into a level
 * in dBm. ReadPort2 supplies the complex reading, and InternalLevel works from its magnitude and
 * the decoded table.
 */
#include "mixer/internal_level.h"

#include <algorithm>
#include <cmath>

#include "instrument/instrument_tables.h"

namespace vorn {

namespace {

int16_t Be16(const std::string& b, std::size_t at) {
  // The unsigned casts stop a byte of 0x80 or more from sign-extending into the other half: FF 38
  // gives -200, an offset of -0.2.
  const auto hi = static_cast<uint8_t>(b[at]);
  const auto lo = static_cast<uint8_t>(b[at + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>((hi << 8) | lo));
}

}  // namespace

std::optional<IntLevelTable> DecodeSensitivityTable(const std::string& block) {
  if (block.size() < 4u * kSensEntries) return std::nullopt;
  IntLevelTable t;
  for (std::size_t i = 0; i < static_cast<std::size_t>(kSensEntries); ++i) {
    t[i].Offset = static_cast<float>(Be16(block, 4 * i) / 1000.0);
    t[i].Sensitivity = static_cast<float>(Be16(block, 4 * i + 2) / 10.0);
  }
  return t;
}

bool AnalyserReceiver::ReadPort2(int bwIndex, int16_t lowFreq, double& re, double& im) {
  stream_.SendUSB(lowFreq ? "Yu" : "YU");
  double a0r, a0i, b0r, b0i, a3r, a3i;
  return readers_.ReadReceivers4(a0r, a0i, b0r, b0i, a3r, a3i, re, im, bwIndex, lowFreq ? 1 : 0);
}

double LimitInternalFrequency(double f, double fMax) {
  // The negated test also sends NaN to 300 kHz.
  if (!(f > 300000.0)) return 300000.0;
  return f > fMax ? fMax : f;
}

float InternalLevel(const IntLevelTable& table, double f, double fMax, double m, double cableLoss) {
  f = LimitInternalFrequency(f, fMax);
  const int i = std::clamp(FreqToSensIndex(f), 0, kSensEntries - 1);
  const IntLevelEntry& e = table[static_cast<std::size_t>(i)];
  const double ratio = e.Sensitivity > 0.0f ? m * 1000.0 / e.Sensitivity : 0.0;
  // The floor keeps log10 off zero, so the lowest result is -220 dB plus Offset, before the cable
  // loss.
  const float level = static_cast<float>(20.0 * std::log10(std::max(ratio, 1e-11)) + e.Offset);
  return static_cast<float>(cableLoss * std::sqrt(f / 1e9) + level);
}

}  // namespace vorn
