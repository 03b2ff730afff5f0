#pragma once
// A simulated USB power sensor behind a VISA resource name. It applies the frequency
// correction of the last frequency it was told; "*RST" returns that to its 50 MHz
// default, so a reset after the frequency command reads with the wrong correction.
//
// U-series commands: "Freq <n>MHz", "READ?". Second maker's: "SENSe:FREQuency <Hz>",
// "*RST", "UNIT:POWer DBM", "INIT", "FETC?". Both answer "*IDN?". Readings are written
// as "-1.234567E+01".

#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/visa.h"

namespace vorn::sim {

class PowerSensorSim final : public VisaInstrument {
public:
  enum class Kind { USeries, SecondMaker };
  PowerSensorSim(Kind kind, Clock* clock = nullptr) : kind_(kind), clock_(clock) {}

  void OnWrite(const std::string& text) override;
  std::string OnRead() override;
  void OnTimeout(int ms) override { timeoutMs = ms; }

  // The power at the sensor (dBm) and the frequency it really has (Hz).
  double powerDBm = -12.34567;
  double actualHz = 1e9;
  // Error of a reading made with the correction of another frequency: dB per octave.
  double correctionSlopeDbPerOctave = 0.3;

  struct Write {
    std::string text;
    uint32_t atMs;
  };
  std::vector<Write> writes;
  int timeoutMs = 0;
  double correctionHz = 50e6;

private:
  std::string Reading() const;
  Kind kind_;
  Clock* clock_;
  std::string reply_;
};

}  // namespace vorn::sim
