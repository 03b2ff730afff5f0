#pragma once
// Markers: the set-up table the user edits (one row per marker, the same for every
// channel) and the marker table the graph draws (one record per channel and marker).

#include <array>
#include <cstdint>

namespace vorn {

inline constexpr int kMarkersPerChannel = 8;

struct MarkerRecord {
  int16_t Number = 0;  // 1 to 8, the label drawn
  // 0 not shown; 1 shown; 2 the active marker; 3 the reference marker, following the
  // trace; 4 the reference marker fixed (keeps its values and screen position).
  int16_t State = 0;
  int16_t Trace = 0;  // 0 data trace, 1 memory trace
  int16_t Point = 0;  // sweep point, 1-based
  double ValueX = 0.0;  // plotted value (rectangular) or real part (Smith, polar)
  double ValueY = 0.0;  // imaginary part (Smith, polar)
  int32_t ScreenX = 0, ScreenY = 0;
  int32_t LabelY = 0;  // y of the number label as last drawn
};

struct MarkerSetupEntry {
  bool Shown = false;
  bool Reference = false;
  bool Active = false;
  int16_t Point = 0;  // 1-based; 0 places the marker at the centre point
};

struct MarkerState {
  // [channel 0..3][slot 0..8]; slot m holds marker m + 1, slot 8 is never used.
  std::array<std::array<MarkerRecord, kMarkersPerChannel + 1>, 4> MarkerTable{};
  std::array<MarkerSetupEntry, kMarkersPerChannel> MarkerSetup{};
  bool MarkersOn = false;

  // Brings the set-up points up to date from display channel 1's records (whatever
  // the active channel or layout).
  void SyncMarkerSetup() {
    for (int m = 0; m < kMarkersPerChannel; ++m) MarkerSetup[m].Point = MarkerTable[0][m].Point;
  }
};

}  // namespace vorn
