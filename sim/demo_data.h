#pragma once
// The recorded data of demo mode, made from the simulated analyser: the sweep files of
// the four demonstrations at every bandwidth, and the item-file form the demo emulator
// reads (whole numbers 0 to 255, one reply byte each, separated by commas and line
// ends).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "sim/demo_devices.h"
#include "sim/receiver_renderer.h"

namespace vorn::sim {

// Sweeps recorded back to back in each demo sweep file: the emulator replays them in
// turn, so the trace moves with its noise as a live one does.
inline constexpr int kDemoSweepsPerFile = 3;

// Receiver bandwidth (Hz) of a bandwidth index 0 to 10 (clamped).
double BandwidthHz(int bwIndex);
// Standard deviation of the receiver noise at a bandwidth, relative to the source wave:
// it falls with the square root of the bandwidth (about -52 dB at 140 kHz, -95 dB at
// 10 Hz).
double DemoNoiseSigma(int bwIndex);

// What remains of the analyser's errors after a good calibration: small directivity
// and source match, tracking within a few hundredths of a dB, no switch terms.
ErrorModelFn DemoResidualErrors();

// sweeps whole two-direction sweeps of the set's plan at a bandwidth, 64 bytes a point,
// with receiver noise drawn from a generator seeded by seed.
std::string RenderDemoSweeps(const DemoSet& set, int bwIndex, int sweeps, uint32_t seed);

// The item text of reply bytes: itemsPerLine numbers to a line, lines ending in CR LF.
std::string DemoItemText(std::string_view bytes, int itemsPerLine);

// Writes the item text of bytes to path (through a temporary name). "OK" or the error.
std::string WriteDemoItemFile(const std::filesystem::path& path, std::string_view bytes,
                              int itemsPerLine);

}  // namespace vorn::sim
