/*
 * Turns a demo device model into receiver bytes, then into decimal text. RenderDemoSweeps connects
 * the device, adds the residual errors, steps through the plan in both directions and packs each
 * noisy reading as a record. DemoItemText spells such bytes as numbers, and WriteDemoItemFile
 * stores that text. The bandwidth index sets the noise level and is passed on to each record.
 */
#include "sim/demo_data.h"

#include <array>
#include <cmath>
#include <random>

#include "base/text_file.h"

namespace vorn::sim {

// An index out of range takes the nearest end: -3 gives 140 kHz and 12 gives 10 Hz.
double BandwidthHz(int bwIndex) {
  static constexpr std::array<double, 11> kHz = {140e3, 70e3, 35e3, 15e3, 10e3, 5e3,
                                                 1e3,   500,  100,  50,   10};
  if (bwIndex < 0) bwIndex = 0;
  if (bwIndex > 10) bwIndex = 10;
  return kHz[static_cast<size_t>(bwIndex)];
}

double DemoNoiseSigma(int bwIndex) { return 6.5e-6 * std::sqrt(BandwidthHz(bwIndex)); }

ErrorModelFn DemoResidualErrors() {
  return [](double f) {
    const double g = f / 1e9;
    // GHz times ns is a number of turns, so at 1 GHz a 0.9 ns delay turns the phase back by 0.9 of
    // a circle.
    auto rot = [&](double mag, double delayNs, double phase0) {
      return std::polar(mag, phase0 - 2 * kPi * g * delayNs);
    };
    ErrorModel m;
    m.port1.directivity = rot(0.004 + 0.0005 * g, 0.9, 0.3);
    m.port1.sourceMatch = rot(0.008 + 0.001 * g, 0.6, -1.0);
    m.port1.trackIn = 1.0 + rot(0.002, 1.3, 0.5);
    m.port1.trackOut = 1.0;
    m.port2.directivity = rot(0.005 + 0.0005 * g, 1.1, 2.1);
    m.port2.sourceMatch = rot(0.009 + 0.001 * g, 0.7, 0.6);
    m.port2.trackIn = 1.0 + rot(0.002, 1.2, -0.4);
    m.port2.trackOut = 1.0;
    m.isolationFwd = rot(2e-6, 0.2, 0.1);
    m.isolationRev = rot(2e-6, 0.25, -0.3);
    return m;
  };
}

std::string RenderDemoSweeps(const DemoSet& set, int bwIndex, int sweeps, uint32_t seed) {
  ReceiverRenderer ren;
  ren.connection = ConnectDevice(set.device);
  ren.errorModel = DemoResidualErrors();
  ren.drive = Cplx(0.8, 0.6);
  std::mt19937 rng(seed);
  std::normal_distribution<double> unit(0.0, 1.0);
  const double sigma = DemoNoiseSigma(bwIndex) * std::abs(ren.drive);
  // One generator runs on through all sweeps, so their noise differs; adding or reordering draws
  // changes the bytes a seed gives.
  auto noisy = [&](Cplx v) { return v + sigma * Cplx(unit(rng), unit(rng)); };

  std::string out;
  out.reserve(static_cast<size_t>(sweeps) * static_cast<size_t>(set.points) * 2 * kRecordBytes);
  for (int s = 0; s < sweeps; ++s) {
    for (int i = 1; i <= set.points; ++i) {
      const double f = DemoPointFrequency(set, i);
      for (bool reverse : {false, true}) {
        ReceiverSet rx = ren.Receivers(f, reverse);
        // The test receivers carry the noise; the reference receivers are strong.
        rx.b0 = noisy(rx.b0);
        rx.b3 = noisy(rx.b3);
        AppendRecord(out, rx, bwIndex);
      }
    }
  }
  return out;
}

// Bytes 1, 2, 3 at two to a line give "1,2" and "3", each ended by CR LF; no bytes give an empty
// text.
std::string DemoItemText(std::string_view bytes, int itemsPerLine) {
  if (itemsPerLine < 1) itemsPerLine = 1;
  std::string text;
  text.reserve(bytes.size() * 4);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Without the cast, a signed char would print byte 255 as -1.
    text += std::to_string(static_cast<unsigned char>(bytes[i]));
    const bool lineEnd = (i + 1) % static_cast<size_t>(itemsPerLine) == 0 || i + 1 == bytes.size();
    text += lineEnd ? "\r\n" : ",";
  }
  return text;
}

std::string WriteDemoItemFile(const std::filesystem::path& path, std::string_view bytes,
                              int itemsPerLine) {
  const FileResult r = WriteFileReplacing(path, DemoItemText(bytes, itemsPerLine));
  return r.ok ? "OK" : r.error;
}

}  // namespace vorn::sim
