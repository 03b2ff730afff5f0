#pragma once
// The bytes and values of the settings commands, as plain computation: panel texts,
// level caps and level bytes, the CW-time word, the idle point, the temperature code.

#include <string>

#include "state/vna_state.h"

namespace vorn {

// Status-bar panel 8 text of a bandwidth index 0..10.
const char* BandwidthText(int index);

// Source level of SetPort1LevelPoint at f: +3 dBm at most above 4 GHz (the remote
// library: +6 dBm above 6 GHz, as the plan).
float PointLevelCap(const VnaState& state, float dBm, double f);

// The three level bytes of a point at f: low byte of word 15, high and low byte of word
// 16 after LevelToPlanWords on zero words.
std::string LevelBytes(const InstrumentTablesState& tables, double f, float dBm);

// Temperature of a "t" reply code (b1 x 256 + b2), degrees C to one decimal.
float TemperatureFromCode(const VnaState& state, int code);

// "Y6" bytes for SetCWTime, and the time it puts in force.
struct CWTimeCommand {
  std::string bytes;
  float ms;
  bool on;
};
CWTimeCommand MakeCWTimeCommand(const VnaState& state, bool on, float ms);

// "YN" bytes of the idle point.
std::string IdlePointCommand(const VnaState& state);

// "YR" and twice the four bytes of 4736848.
std::string YRSettingCommand();

}  // namespace vorn
