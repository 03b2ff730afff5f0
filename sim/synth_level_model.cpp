/*
 * Generates calibration records from a formula and reads levels back out of such records. Encoding
 * and decoding must agree on the byte format, the step positions and the frequency grid. Decoding
 * interpolates first within a record by level word, then between two records by frequency.
 */
#include "sim/synth_level_model.h"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

double Tenths(double v) { return std::round(v * 10.0) / 10.0; }

double RecordLevel(std::string_view record, int j) {
  const size_t at = static_cast<size_t>(2 * (j - 1));
  // A step past the end of the record reads as 0 dB. Bytes 128 and 15 decode to -1.5.
  if (at + 1 >= record.size()) return 0.0;
  const int hi = static_cast<unsigned char>(record[at]);
  const int lo = static_cast<unsigned char>(record[at + 1]);
  const double v = ((hi & 127) * 256 + lo) / 10.0;
  return (hi & 128) ? -v : v;
}

// Step position of a word on an output.
double StepOf(int output, int word) {
  return output == 1 ? (word - 1600) / 320.0 : word / 464.0;
}

double LevelInRecord(std::string_view record, int output, int word) {
  const double u = StepOf(output, word);
  // Holding j to 1..34 keeps step j + 1 inside the record, while u itself stays unclamped so the
  // end segments extrapolate. Word 2080 on output 1 gives u = 1.5, midway between steps 1 and 2.
  const int j = std::clamp(static_cast<int>(std::floor(u)), 1, 34);
  const double a = RecordLevel(record, j);
  const double b = RecordLevel(record, j + 1);
  return a + (b - a) * (u - j);
}

}  // namespace

double SynthSimGridFreq(int k) {
  if (k <= 4) return 200000.0 + 100000.0 * k;
  // Doubles from 1 MHz at k = 5 to 16 MHz at k = 9.
  if (k <= 9) return std::ldexp(1e6, k - 5);
  return (k - 9) * 50e6;
}

double SynthSimModelLevel(int output, int k, int j) {
  if (output == 1) {
    // About +20 dBm at the first step with a ripple of 1 dB across the grid and a
    // roll-off towards the top; 1.4 dB per step.
    const double top = Tenths(20.5 + std::sin(0.37 * k) - 1.5 * (k / 169.0) * (k / 169.0));
    // Rounding again removes the binary residue of the product, keeping a multiple of 0.1.
    return Tenths(top - 1.4 * (j - 1));
  }
  const double bottom = Tenths(-28.0 + 0.8 * std::sin(0.23 * k));
  return Tenths(bottom + 1.2 * (j - 1));
}

std::string SynthSimModelRecord(int output, int k) {
  std::string r;
  for (int j = 1; j <= 35; ++j) {
    const double v = SynthSimModelLevel(output, k, j);
    const int magnitude = static_cast<int>(std::lround(std::fabs(v) * 10.0));
    // The sign has its own bit: -1.4 dB is magnitude 14, stored as 128, 14.
    const int hi = ((magnitude >> 8) & 127) | (v < 0 ? 128 : 0);
    r.push_back(static_cast<char>(hi));
    r.push_back(static_cast<char>(magnitude & 255));
  }
  return r;
}

double SynthSimDecodeLevel(std::string_view table, int output, double f, int word) {
  auto record = [&](int k) { return table.substr(static_cast<size_t>(k - 1) * 70, 70); };
  // Must precede any call of record, whose offsets assume a full table.
  if (table.size() < static_cast<size_t>(kSynthSimGridPoints) * 70) return 0.0;
  if (f <= SynthSimGridFreq(1)) return LevelInRecord(record(1), output, word);
  if (f >= SynthSimGridFreq(kSynthSimGridPoints))
    return LevelInRecord(record(kSynthSimGridPoints), output, word);
  // Ends before the last grid point because higher frequencies have returned already. For 550 kHz,
  // k is 3 and t is 0.5.
  int k = 1;
  while (SynthSimGridFreq(k + 1) <= f) ++k;
  const double t = (f - SynthSimGridFreq(k)) / (SynthSimGridFreq(k + 1) - SynthSimGridFreq(k));
  const double lo = LevelInRecord(record(k), output, word);
  const double hi = LevelInRecord(record(k + 1), output, word);
  return lo + (hi - lo) * t;
}

}  // namespace vorn
