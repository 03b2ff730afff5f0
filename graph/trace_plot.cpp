#include "graph/trace_plot.h"

#include <algorithm>
#include <cmath>

#include "graph/graph_canvas.h"

namespace vorn {

namespace {

constexpr int kLastPoint = kTracePointSlots - 1;  // 10001

bool ValidPane(int pane) { return pane >= 0 && pane < kGraphPanes; }
bool ValidTrace(int trace) { return trace >= 0 && trace < kTracesPerPane; }

// The 32-bit integer nearest to v (halves to even), or false when v has none.
bool ToPixel(double v, int32_t& out) {
  if (!(v >= -2147483648.5 && v < 2147483647.5)) return false;
  const double r = std::nearbyint(v);
  if (r < -2147483648.0 || r > 2147483647.0) return false;
  out = static_cast<int32_t>(r);
  return true;
}

// Clamps in double first, so infinities land on the edge and nothing out of range is
// converted; a non-number takes `centre`.
int32_t ClampToPixel(double v, double lo, double hi, int32_t centre) {
  if (std::isnan(v)) return centre;
  if (v > hi) v = hi;
  if (v < lo) v = lo;
  return NearestPixel(v);
}

void MapChartPoint(GraphState& g, int pane, double dx, double dy, int32_t& x, int32_t& y) {
  const PaneFormat& f = g.PaneFormats[pane];
  const double W = static_cast<double>(f.Right) - f.Left, H = static_cast<double>(f.Bottom) - f.Top;
  const int32_t cx = NearestPixel(W / 2 + f.Left), cy = NearestPixel(H / 2 + f.Top);
  y = ClampToPixel(cy - dy, f.Top, f.Bottom, cy);
  x = ClampToPixel(cx + dx, f.Left, f.Right, cx);
}

}  // namespace

void MapRectPoint(GraphState& g, int pane, int point, double value, int32_t& x, int32_t& y) {
  if (!ValidPane(pane)) return;
  PaneFormat& f = g.PaneFormats[pane];
  float s = f.ScalePerDiv;
  if (std::fabs(s) < 1e-14f && s != 0.0f) {
    s = std::copysign(1e-14f, s);
    f.ScalePerDiv = s;
  }
  [&] {
    const double W = static_cast<double>(f.Right) - f.Left;
    const double den = static_cast<double>(f.NumPoints) - 1.0;
    if (den == 0.0) return;
    const double q = W / den;
    int32_t nx;
    if (!ToPixel((point - 1) * q + f.Left, nx)) return;
    x = nx;
    const double D = g.GridDivisions;
    const double ds = s;
    const double divisor = D * ds;
    if (divisor == 0.0 || std::isnan(divisor)) return;
    const double yd = ((D - f.RefPosition) * ds + (value - f.RefValue)) *
                          (static_cast<double>(f.Top) - f.Bottom) / divisor +
                      f.Bottom;
    int32_t ny;
    if (!ToPixel(yd, ny)) return;
    y = ny;
  }();
  if (y > f.Bottom) y = f.Bottom;
  if (y < f.Top) y = f.Top;
}

void MapSmithPoint(GraphState& g, int pane, double re, double im, int32_t& x, int32_t& y) {
  if (!ValidPane(pane)) return;
  const PaneFormat& f = g.PaneFormats[pane];
  const double H = static_cast<double>(f.Bottom) - f.Top;
  MapChartPoint(g, pane, H * re / 2, H * im / 2, x, y);
}

void MapPolarPoint(GraphState& g, int pane, double re, double im, int32_t& x, int32_t& y) {
  if (!ValidPane(pane)) return;
  const PaneFormat& f = g.PaneFormats[pane];
  const double H = static_cast<double>(f.Bottom) - f.Top;
  const float s = f.ScalePerDiv;
  const float divX = 10.0f * s;
  const double divY = 10.0 * static_cast<double>(s);
  MapChartPoint(g, pane, H * re / static_cast<double>(divX), H * im / divY, x, y);
}

void MapTracePoint(GraphState& g, int point, int pane, int trace, double value, double im) {
  if (!ValidPane(pane) || !ValidTrace(trace) || point < 0 || point > kLastPoint) return;
  const PaneFormat& f = g.PaneFormats[pane];
  if (f.IsSmith == -1)
    MapSmithPoint(g, pane, value, im, g.MapX, g.MapY);
  else if (f.IsPolar == -1)
    MapPolarPoint(g, pane, value, im, g.MapX, g.MapY);
  else
    MapRectPoint(g, pane, point, value, g.MapX, g.MapY);
  g.TraceValues(pane, trace, point, 0) = value;
  g.TraceValues(pane, trace, point, 1) = im;
  g.TraceScreenXY(pane, trace, point, 0) = g.MapX;
  g.TraceScreenXY(pane, trace, point, 1) = g.MapY;
}

void DrawTrace(GraphCanvas& canvas, const GraphState& g, int pane, int trace, int32_t count) {
  if (!ValidPane(pane) || !ValidTrace(trace)) return;
  const TracePen& pen = g.TracePens[pane][trace];
  canvas.SetForeColour(pen.PenColour);
  canvas.SetLineStyle(pen.PenStyle);
  canvas.SetLineWidth(pen.PenWidth);
  const int n = std::min<int32_t>(count, kLastPoint);
  if (n < 1) return;
  std::vector<QPoint>& pts = canvas.PointBuffer();
  for (int i = 1; i <= n; ++i)
    pts[i - 1] = QPoint(g.TraceScreenXY(pane, trace, i, 0), g.TraceScreenXY(pane, trace, i, 1));
  canvas.MoveTo(pts[0].x(), pts[0].y());
  canvas.Polyline(pts.data(), n);
}

void PlotTrace(GraphCanvas& canvas, GraphState& g, int pane, int trace, int32_t count, int16_t valuesValid) {
  if (!ValidPane(pane) || !ValidTrace(trace)) return;
  g.TraceMaxIndex = static_cast<float>(count);
  TracePen& pen = g.TracePens[pane][trace];
  pen.TraceShown = -1;
  pen.PointCount = count;
  const PaneFormat& f = g.PaneFormats[pane];
  const int n = std::min<int32_t>(count, kLastPoint);
  const bool rect = f.IsSmith == 0 && f.IsPolar == 0;
  for (int i = 1; i <= n; ++i) {
    if (rect) {
      if (valuesValid == 0) g.TraceValues(pane, trace, i, 0) = f.RefValue;
      const double value = g.TraceValues(pane, trace, i, 0);
      MapRectPoint(g, pane, i, value, g.MapX, g.MapY);
    } else {
      if (valuesValid != 0) continue;
      g.TraceValues(pane, trace, i, 0) = 0.0;
      g.TraceValues(pane, trace, i, 1) = 0.0;
      if (f.IsSmith == -1)
        MapSmithPoint(g, pane, 0.0, 0.0, g.MapX, g.MapY);
      else
        MapPolarPoint(g, pane, 0.0, 0.0, g.MapX, g.MapY);
    }
    g.TraceScreenXY(pane, trace, i, 0) = g.MapX;
    g.TraceScreenXY(pane, trace, i, 1) = g.MapY;
  }
  DrawTrace(canvas, g, pane, trace, count);
}

void HideTrace(GraphState& g, int pane, int trace) {
  if (!ValidPane(pane) || !ValidTrace(trace)) return;
  g.TracePens[pane][trace].TraceShown = 0;
}

void DrawExtraTraces(GraphCanvas& canvas, GraphState& g) {
  for (int pane = 0; pane < kGraphPanes; ++pane) {
    if (g.PaneFormats[pane].InUse != -1) continue;
    for (int trace = 1; trace <= 3; ++trace) {
      const TracePen& pen = g.TracePens[pane][trace];
      if (pen.TraceShown == -1) DrawTrace(canvas, g, pane, trace, pen.PointCount);
    }
  }
  const TracePen& data = g.TracePens[0][0];
  canvas.SetForeColour(data.PenColour);
  canvas.SetLineStyle(data.PenStyle);
  canvas.SetLineWidth(data.PenWidth);
}

}  // namespace vorn
