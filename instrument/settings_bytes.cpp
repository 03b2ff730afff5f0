/*
 * Turns settings into the command strings and values the instrument link uses, without sending
 * anything; several results depend on whether the program runs as the remote library.
 */
#include "instrument/settings_bytes.h"

#include <algorithm>
#include <cmath>

#include "base/byte_string.h"
#include "instrument/plan_records.h"

namespace vorn {

const char* BandwidthText(int index) {
  static const char* const kTexts[11] = {"BW: 140kHz", "BW: 70kHz", "BW: 35kHz", "BW: 15kHz",
                                         "BW: 10kHz",  "BW: 5kHz",  "BW: 1kHz",  "BW: 500Hz",
                                         "BW: 100Hz",  "BW: 50Hz",  "BW: 10Hz"};
  return index >= 0 && index <= 10 ? kTexts[index] : "";
}

// Exactly 4 GHz is not capped: 5 dBm stays 5 there and becomes 3 just above.
float PointLevelCap(const VnaState& state, float dBm, double f) {
  if (state.IsLibrary()) return PlanLevelCap(dBm, f);
  return (dBm > 3.0f && f > 4e9) ? 3.0f : dBm;
}

std::string LevelBytes(const InstrumentTablesState& tables, double f, float dBm) {
  PlanWords words;
  LevelToPlanWords(tables, f, dBm, words);
  const int w15 = static_cast<int>(words[15]);
  const int w16 = static_cast<int>(words[16]);
  return ByteString({w15 & 0xFF, (w16 >> 8) & 0xFF, w16 & 0xFF});
}

float TemperatureFromCode(const VnaState& state, int code) {
  const float factor = state.IsLibrary() ? 3.24f : 3.2f;
  // Code 240 gives 25.1 degrees with the factor 3.2 and 26.0 with 3.24.
  const float t = ((static_cast<float>(code) * factor / 1023.0f) - 0.5f) / 0.01f;
  return std::nearbyint(t * 10.0f) / 10.0f;
}

CWTimeCommand MakeCWTimeCommand(const VnaState& state, bool on, float ms) {
  const bool lib = state.IsLibrary();
  int word;
  if (on) {
    const float top = lib ? 220.0f : 60.0f;
    // The limits keep the word within 16 bits: 60 ms gives 65502. The clamped time is returned
    // with the bytes, so 0.1 ms comes back as 0.5.
    ms = !(ms >= 0.5f) ? 0.5f : (ms > top ? top : ms);  // a non-number takes the floor
    word = static_cast<int>(std::nearbyint(ms * (lib ? 273.4482 : 1091.7)));
  } else {
    word = lib ? 2735 : 10917;
    ms = 10.0f;
  }
  return {"Y6" + ByteString({on ? 1 : 0, (word >> 8) & 0xFF, word & 0xFF}), ms, on};
}

std::string IdlePointCommand(const VnaState& state) {
  int point = 1;
  // 1000 points give point 667, sent as bytes 2 and 155; an empty plan still gives point 1.
  if (!state.plan.CWMode) point = std::max(1, static_cast<int>(std::nearbyint(state.plan.NumPoints / 1.5)));
  return "YN" + ByteString({(point >> 8) & 0xFF, point & 0xFF});
}

std::string YRSettingCommand() {
  constexpr uint32_t v = 4736848;
  // The first of the four bytes is 0, so the command must be handled by length, not as a
  // null-terminated string.
  const std::string four = ByteString({static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF),
                                  static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)});
  return "YR" + four + four;
}

}  // namespace vorn
