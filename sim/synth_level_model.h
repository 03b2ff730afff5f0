#pragma once
// The simulated synthesizer's output levels: calibration tables made from a level
// model with a ripple across frequency, and the decoding of level words back into dBm
// through those tables (as the device's own firmware would see them).
//
// Grid point k (1..169): 300, 400, 500, 600 kHz, 1, 2, 4, 8, 16 MHz, then
// (k - 9) x 50 MHz. Output 1 (table A): step j (1..35) is level word 1600 + 320 j, the
// level falling with j. Output 2 (table B): word 464 j, the level rising with j.
// Each record holds 35 levels in 0.1 dB, sign and magnitude, high byte first.

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

inline constexpr int kSynthSimGridPoints = 169;

double SynthSimGridFreq(int k);

// Level in dBm of step j in record k of output 1 or 2 (the model; multiples of 0.1 dB).
double SynthSimModelLevel(int output, int k, int j);
// One 70-byte record of the model.
std::string SynthSimModelRecord(int output, int k);

// Decoding through a table (169 records of 70 bytes): the level of a word at f Hz,
// linear between the steps of a record (the end segments extended) and linear in
// frequency between the records of the grid points around f; record 1 below the first
// grid point and record 169 above the last.
double SynthSimDecodeLevel(std::string_view table, int output, double f, int word);

}  // namespace vorn
