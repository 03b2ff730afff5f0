#pragma once
// What the simulated analyser's receivers see and how it puts them on the wire.
//
// For each plan point and direction the four receivers a0 (port-1 reference), a3 (port-2
// reference), b0 (port-1 test), b3 (port-2 test) follow from the connected device seen
// through the error model. A normal point goes out as eight little-endian signed 32-bit
// words (in-phase and quadrature of a0, a3, b0, b3), each value times the bandwidth's
// decimation factor times 262144 / 8.192; a point at or below 900 kHz goes out as four
// 128-byte blocks of 32 raw samples of a tone that the PC's low-frequency filter
// demodulates back to the receiver value.

#include <cstdint>
#include <string>
#include <vector>

#include "sim/rf_models.h"

namespace vorn::sim {

inline constexpr double kLowFreqLimitHz = 900000.0;
inline constexpr int kRecordBytes = 32;
inline constexpr int kLowFreqBlockBytes = 128;

// Receivers of one direction, in decoded units (a reading of 1 is 262144 / 8.192 counts
// at decimation factor 1).
struct ReceiverSet {
  Cplx a0, a3, b0, b3;
};

// Decimation factor of a bandwidth index 0..10 (indices outside are clamped).
double DecimationFactor(int bwIndex);

// The receivers with port 1 (reverse = false) or port 2 driven at amplitude drive.
ReceiverSet RenderReceivers(const ErrorModel& em, const SMatrix& dut, bool reverse, Cplx drive);

// One receiver value as a raw word: rounded to the nearest count, held to 32 bits.
int32_t QuantiseWord(double value, double factor);
// Little-endian bytes of a word.
void AppendWord(std::string& out, int32_t word);

// A normal point record (32 bytes).
void AppendRecord(std::string& out, const ReceiverSet& rx, int bwIndex);
// Four low-frequency blocks (512 bytes).
void AppendLowFreqBlocks(std::string& out, const ReceiverSet& rx, int bwIndex);
// The 32 samples (decoded units, unquantised) of a block that demodulates to value.
void LowFreqSamples(Cplx value, double samples[32]);

class ReceiverRenderer {
public:
  ReceiverRenderer();

  // What is connected, the error model, and the drive amplitude of the source.
  Connection connection;
  ErrorModelFn errorModel;
  Cplx drive{0.8, 0.6};

  ReceiverSet Receivers(double f, bool reverse) const;
  // One point: the forward record, and the reverse record when both.
  void AppendPoint(std::string& out, double f, int bwIndex, bool both) const;
  // A whole sweep over the given point frequencies.
  std::string RenderSweep(const std::vector<double>& freqs, int bwIndex, bool both) const;
};

}  // namespace vorn::sim
