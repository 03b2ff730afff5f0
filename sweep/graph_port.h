#pragma once
// What the sweep engine calls of the graph display. The graph implements it over the
// main window's graph picture; tests and headless builds use the recording one.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace vorn {

// One trace's share of a run of mapped points: point first + k takes x[k * stride] and
// y[k * stride] (0 where y is null).
struct MapRun {
  int channelIndex = 0;
  int traceFlag = 0;
  const double* x = nullptr;
  const double* y = nullptr;
  std::ptrdiff_t stride = 1;
};

class GraphPort {
public:
  virtual ~GraphPort() = default;
  // Maps one point (1-based) of channel index 0..3 into the pane and stores it in the
  // point buffer of the data trace (traceFlag 0) or the memory trace (1). x is the value
  // or real part, y the imaginary part for "Smith" and "Polar linear", else 0.
  virtual void MapTracePoint(int point, int channelIndex, int traceFlag, double x, double y) = 0;
  // MapTracePoint for points first..last, each point on every run in turn.
  virtual void MapTracePoints(int first, int last, std::span<const MapRun> runs) {
    for (int n = first; n <= last; ++n) {
      const std::ptrdiff_t k = n - first;
      for (const MapRun& r : runs)
        MapTracePoint(n, r.channelIndex, r.traceFlag, r.x[k * r.stride], r.y ? r.y[k * r.stride] : 0.0);
    }
  }
  // Clears the graph picture (what the sweep's redraw does before drawing).
  virtual void ClearPicture() {}
  // Draws the stored traces, the sweep-position mark, the markers and the limit rings.
  virtual void DrawTracesAndMarkers() = 0;
  // Shows what was drawn onto the picture.
  virtual void RefreshPicture() {}
  // Clears and redraws the whole graph from the stored data.
  virtual void RedrawGraph(bool flag) = 0;
};

// Records every call.
class RecordingGraphPort final : public GraphPort {
public:
  struct Mapped {
    int point;
    int channelIndex;
    int traceFlag;
    double x;
    double y;
  };
  void MapTracePoint(int point, int channelIndex, int traceFlag, double x, double y) override {
    mapped.push_back({point, channelIndex, traceFlag, x, y});
  }
  void ClearPicture() override { calls.push_back('c'); }
  void DrawTracesAndMarkers() override {
    ++draws;
    calls.push_back('d');
  }
  void RefreshPicture() override { calls.push_back('r'); }
  void RedrawGraph(bool flag) override { redraws.push_back(flag); }

  std::vector<Mapped> mapped;
  int draws = 0;
  std::string calls;  // 'c' clear, 'd' draw traces and markers, 'r' refresh, in order
  std::vector<bool> redraws;
};

}  // namespace vorn
