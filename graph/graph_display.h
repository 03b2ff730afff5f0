#pragma once
// The main window's graph: the picture, the trace formatting that feeds it, and the
// sweep engine's view of it. The Qt view paints Picture() whenever it is refreshed.

#include <functional>

#include "graph/graph_canvas.h"
#include "platform/services.h"
#include "state/vna_state.h"
#include "sweep/graph_port.h"
#include "sweep/trace_format.h"

namespace vorn {

class GraphDisplay final : public GraphPort {
public:
  GraphDisplay(VnaState& state, const Services& services, int width, int height);

  GraphCanvas& Canvas() { return canvas_; }
  TraceFormatter& Formatter() { return formatter_; }
  const QImage& Picture() { return canvas_.Image(); }
  // Changes the picture's size; the next redraw fills it.
  void Resize(int width, int height) { canvas_.Resize(width, height); }

  void MapTracePoint(int point, int channelIndex, int traceFlag, double x, double y) override;
  void MapTracePoints(int first, int last, std::span<const MapRun> runs) override;
  void ClearPicture() override { canvas_.Clear(); }
  void DrawTracesAndMarkers() override;
  void RefreshPicture() override;
  // true keeps the markers where they are (-1), false puts them back (0).
  void RedrawGraph(bool keepMarkers) override { Redraw(keepMarkers ? -1 : 0); }
  void Redraw(int16_t keepMarkers);

  // Called whenever the picture is to be shown anew.
  std::function<void()> onRefresh;

private:
  VnaState& s_;
  GraphCanvas canvas_;
  TraceFormatter formatter_;
};

}  // namespace vorn
