#pragma once
// The analyser's own port-2 receiver as a power meter: the receiver-sensitivity table
// decoded into IntLevelTable, and the reading in dBm with the IF cable's loss added back.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "instrument/point_stream.h"
#include "sweep/point_readers.h"

namespace vorn {

inline constexpr int kSensEntries = 1750;

struct IntLevelEntry {
  float Sensitivity = 0.0f;
  float Offset = 0.0f;
};
using IntLevelTable = std::array<IntLevelEntry, kSensEntries>;

// The 7000-byte block: per record a signed 16-bit offset (/1000) and a signed 16-bit
// sensitivity (/10), high byte first. Nothing when the block is short.
std::optional<IntLevelTable> DecodeSensitivityTable(const std::string& block);

// One reading of the port-2 receiver (the fourth of the four).
class InternalReceiver {
public:
  virtual ~InternalReceiver() = default;
  virtual bool ReadPort2(int bwIndex, int16_t lowFreq, double& re, double& im) = 0;
};

// On the analyser: "Yu" (low-frequency reading) or "YU", then the four receivers.
class AnalyserReceiver final : public InternalReceiver {
public:
  AnalyserReceiver(PointStream& stream, PointReaders& readers) : stream_(stream), readers_(readers) {}
  bool ReadPort2(int bwIndex, int16_t lowFreq, double& re, double& im) override;

private:
  PointStream& stream_;
  PointReaders& readers_;
};

// The level (dBm) of a port-2 magnitude m at f: 20 log10(max(m x 1000 / Sensitivity,
// 1e-11)) + Offset + cableLoss x sqrt(f / 1 GHz), with f limited to 300 kHz .. fMax.
// An entry with no sensitivity reads as the floor.
float InternalLevel(const IntLevelTable& table, double f, double fMax, double m, double cableLoss);
// The frequency the reading uses.
double LimitInternalFrequency(double f, double fMax);

}  // namespace vorn
