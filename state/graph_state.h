#pragma once
// What the graph display keeps between drawings: the four pane records, the trace pens
// with their value and screen-position tables, the working rectangle and the pens of
// the frame. The graph writes it; the overlay, the markers and the mouse handling read
// it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

inline constexpr int kGraphPanes = 4;
inline constexpr int kTracesPerPane = 4;      // 0 data, 1 memory, 2 upper limit, 3 lower limit
inline constexpr int kTracePointSlots = 10002;  // points 0..10001; points 1..NumPoints used

// left, top, right, bottom in pixels of the graph picture.
struct GraphRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const GraphRect&) const = default;
};

// One pane of the graph. Flags are -1 (set) or 0.
struct PaneFormat {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // the grid area
  int16_t Position = 0;    // 0 whole, 1..6 quadrants and halves
  int16_t IsActive = 0;
  int16_t InUse = 0;
  int16_t IsSmith = 0;
  int16_t IsPolar = 0;
  int16_t IsTimeDomain = 0;
  float ScalePerDiv = 0.0f;
  double RefValue = 0.0;
  int16_t RefPosition = 0;  // divisions down from the top edge
  double StimStart = 0.0;   // Hz, frequency panes
  double StimStep = 0.0;
  float TimeStart = 0.0f;   // ns, time-domain panes
  float TimeStep = 0.0f;
  int32_t NumPoints = 0;
  std::string Units;
};

// A line setting: colour (32-bit colour value), style (0 solid, 2 dotted), width.
struct LinePen {
  int32_t Colour = 0;
  int16_t Style = 0;
  int16_t Width = 1;
};

struct TracePen {
  int32_t PointCount = 0;
  int16_t PenWidth = 0;
  int16_t PenStyle = 0;
  int32_t PenColour = 0;
  int16_t TraceShown = 0;  // -1 drawn
};

// pane 0..3, trace 0..3, point 0..10001, part 0..1.
template <class T>
class TraceTable {
public:
  TraceTable() : v_(static_cast<std::size_t>(kGraphPanes) * kTracesPerPane * kTracePointSlots * 2) {}
  static constexpr bool InRange(int pane, int trace, int point) {
    return pane >= 0 && pane < kGraphPanes && trace >= 0 && trace < kTracesPerPane &&
           point >= 0 && point < kTracePointSlots;
  }
  static constexpr std::size_t Index(int pane, int trace, int point, int part) {
    return ((static_cast<std::size_t>(pane) * kTracesPerPane + trace) * kTracePointSlots + point) * 2 +
           part;
  }
  T& operator()(int pane, int trace, int point, int part) { return v_[Index(pane, trace, point, part)]; }
  T operator()(int pane, int trace, int point, int part) const {
    return v_[Index(pane, trace, point, part)];
  }

private:
  std::vector<T> v_;
};

struct GraphState {
  std::array<PaneFormat, kGraphPanes> PaneFormats{};
  GraphRect CanvasRect;
  int GridDivisions = 10;      // 12 in the layout "one"
  int16_t CanvasModeFlag = 0;  // -1 while the marker legend column is reserved
  LinePen OutlinePen{0, 0, 1};
  LinePen GridPen{0x00808080, 2, 1};
  std::array<std::array<TracePen, kTracesPerPane>, kGraphPanes> TracePens{};
  TraceTable<double> TraceValues;    // part 0 value or real part, part 1 second value
  TraceTable<int32_t> TraceScreenXY;  // part 0 x, part 1 y
  float TraceMaxIndex = 0.0f;         // point count of the trace plotted last
  // The coordinate pair every mapping writes through; a failed rectangular mapping
  // leaves the previous mapping's value in it.
  int32_t MapX = 0, MapY = 0;
  // -1 once a redraw has plotted the data traces: from then on their stored values are
  // mapped again with the current pane formats.
  int16_t TracesInitialised = 0;
  // -1 while (and after) the redraw formats the reverse parameters S22 and S12.
  int16_t FormatReversePass = 0;
  // The frequency (whole MHz) of the marker whose readout is being formatted.
  double MarkerFreqMHz = 0.0;
  // Screen factors of the window scaling: vertical (screen height / 768 pixels at 15
  // twips per pixel) and horizontal; the graph fonts follow the vertical one.
  std::array<float, 2> ScreenScale{1.0f, 1.0f};
};

}  // namespace vorn
