/*
 * Decodes one settings command from the front of the given bytes, stores its value and returns the
 * reply together with the number of bytes used.
 */
#include "sim/analyser_settings.h"

#include <cmath>

namespace vorn {

// Takes 0.5 plus 0.01 per degree and scales it so that 3.2 would give 1023: 34.8 degrees make
// 0.848 and the code 271.
int AnalyserSettings::TemperatureCode(double celsius) {
  return static_cast<int>(std::lround((celsius * 0.01 + 0.5) * 1023.0 / 3.2));
}

// No setting changes until all its argument bytes are present, so after NeedMore the same command
// can be offered again with more bytes.
AnalyserSettings::Step AnalyserSettings::Consume(std::span<const uint8_t> in) {
  if (in.empty()) return {};
  auto more = [] { return Step{Status::NeedMore, 0, {}}; };
  auto ack = [&](std::size_t n) {
    ++acksSent;
    return Step{Status::Done, n, "*"};
  };
  if (in[0] == 'V') return {Status::Done, 1, version.substr(0, 3)};
  if (in[0] == 't') {
    const int code = TemperatureCode(temperature);
    return {Status::Done, 1, std::string{static_cast<char>((code >> 8) & 0xFF), static_cast<char>(code & 0xFF)}};
  }
  if (in[0] != 'Y') return {};
  if (in.size() < 2) return more();
  switch (in[1]) {
    case 'T':
      if (in.size() < 3) return more();
      trigMode = in[2];
      return ack(3);
    case 'W':
      if (in.size() < 3) return more();
      bandwidthIndex = in[2];
      return ack(3);
    case 'd':
      if (in.size() < 3) return more();
      settling = in[2];
      return ack(3);
    case '6':
      if (in.size() < 5) return more();
      cwOn = in[2];
      // High byte first: 0x01, 0xF4 give 500.
      cwWord = in[3] * 256 + in[4];
      return ack(5);
    case 'L':
    case 'M':
      path = std::string("Y") + static_cast<char>(in[1]);
      return {Status::Done, 2, {}};
    case 'R':
      if (in.size() < 10) return more();
      // The explicit length keeps zero bytes among the eight.
      yrBytes.assign(reinterpret_cast<const char*>(in.data()) + 2, 8);
      return {Status::Done, 10, {}};
    default:
      return {};
  }
}

}  // namespace vorn
