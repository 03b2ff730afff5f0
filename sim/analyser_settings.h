#pragma once
// The simulated analyser's settings: trigger mode "YT", bandwidth "YW", settling "Yd",
// CW time "Y6" (each acknowledged with "*"), the version "V", the temperature "t", the
// signal path "YL" / "YM" and the start-up setting "YR".

#include <cstdint>
#include <span>
#include <string>

#include "sim/plan_decoder.h"

namespace vorn {

class AnalyserSettings {
public:
  using Status = PlanDecoder::Status;
  using Step = PlanDecoder::Step;

  Step Consume(std::span<const uint8_t> in);

  // The 2-byte code the temperature sensor gives for t degrees C.
  static int TemperatureCode(double celsius);

  std::string version = "4.8";
  double temperature = 34.8;
  int trigMode = -1;
  int bandwidthIndex = -1;
  int settling = -1;
  int cwOn = -1;
  int cwWord = -1;
  std::string path;       // "YL" or "YM", the last one
  std::string yrBytes;    // the 8 bytes after "YR"
  int acksSent = 0;
};

}  // namespace vorn
