/*
 * Turns trace values into pixel positions, stores both in the graph state and draws the stored
 * positions as lines. A pane is mapped as a Smith chart, a polar chart or a rectangular grid
 * according to its flags. Single points, batches of runs and whole-trace plots share the same
 * arithmetic and the coordinate pair MapX, MapY. That pair carries over from point to point: when
 * a rectangular mapping fails, the previous coordinate is used again, so the order of points and
 * runs affects the result.
 */
#include "graph/trace_plot.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "graph/graph_canvas.h"

namespace vorn {

namespace {

constexpr int kLastPoint = kTracePointSlots - 1;  // 10001

bool ValidPane(int pane) { return pane >= 0 && pane < kGraphPanes; }
bool ValidTrace(int trace) { return trace >= 0 && trace < kTracesPerPane; }

// The 32-bit integer nearest to v (halves to even), or false when v has none.
bool ToPixel(double v, int32_t& out) {
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
  if (!(v >= -2147483648.5 && v < 2147483647.5)) return false;
  const double r = RoundToEvenFast(v);
  if (r < -2147483648.0 || r > 2147483647.0) return false;
  out = static_cast<int32_t>(r);
  return true;
}

// Clamps in double first, so infinities land on the edge and nothing out of range is
// converted; a non-number takes `centre`.
int32_t ClampToPixel(double v, double lo, double hi, int32_t centre) {
  // Must come first: NaN compares false with both limits and would reach the conversion.
  if (std::isnan(v)) return centre;
  if (v > hi) v = hi;
  if (v < lo) v = lo;
  return NearestPixel(v);
}

// Places an offset from the pane's centre, dy counting upwards while pixel rows count downwards.
// The centre is rounded before the offset is added, so a centre of 274.5 counts as 274.
void MapChartPoint(GraphState& g, int pane, double dx, double dy, int32_t& x, int32_t& y) {
  const PaneFormat& f = g.PaneFormats[pane];
  const double W = static_cast<double>(f.Right) - f.Left, H = static_cast<double>(f.Bottom) - f.Top;
  const int32_t cx = NearestPixel(W / 2 + f.Left), cy = NearestPixel(H / 2 + f.Top);
  y = ClampToPixel(cy - dy, f.Top, f.Bottom, cy);
  x = ClampToPixel(cx + dx, f.Left, f.Right, cx);
}

// The rectangular mapping of one pane, with the per-pane terms worked out once; the
// arithmetic is that of a single mapping, in the same order.
class RectMapping {
public:
  // Terms that depend on the scale, width and point count are fixed here, whereas Map reads the
  // edges and reference value through f_. After a change to the pane, make a new mapping.
  RectMapping(GraphState& g, int pane) : f_(g.PaneFormats[pane]) {
    float s = f_.ScalePerDiv;
    // Zero is left alone and makes the vertical mapping fail later; raising it would turn that
    // failure into a position.
    if (std::fabs(s) < 1e-14f && s != 0.0f) {
      s = std::copysign(1e-14f, s);
      g.PaneFormats[pane].ScalePerDiv = s;
    }
    const double W = static_cast<double>(f_.Right) - f_.Left;
    const double den = static_cast<double>(f_.NumPoints) - 1.0;
    // A pane with one point has no step between points, so the division is avoided and x is never
    // set.
    xOk_ = den != 0.0;
    q_ = xOk_ ? W / den : 0.0;
    const double D = g.GridDivisions;
    const double ds = s;
    divisor_ = D * ds;
    yOk_ = !(divisor_ == 0.0 || std::isnan(divisor_));
    // Height of the reference line above the bottom edge, in value units: 12 divisions, position 5
    // and scale 10 give 70.
    a_ = (D - f_.RefPosition) * ds;
    tb_ = static_cast<double>(f_.Top) - f_.Bottom;
  }

  void Map(int point, double value, int32_t& x, int32_t& y) const {
    // The lambda lets a failed step return early and still reach the clamps below, which apply to
    // a kept y as well as to a new one.
    [&] {
      if (!xOk_) return;
      int32_t nx;
      if (!ToPixel((point - 1) * q_ + f_.Left, nx)) return;
      // Stored before the vertical part is tried, so x advances even when y cannot be worked out.
      x = nx;
      if (!yOk_) return;
      int32_t ny;
      if (!ToPixel((a_ + (value - f_.RefValue)) * tb_ / divisor_ + f_.Bottom, ny)) return;
      y = ny;
    }();
    if (y > f_.Bottom) y = f_.Bottom;
    if (y < f_.Top) y = f_.Top;
  }

private:
  const PaneFormat& f_;
  bool xOk_ = false, yOk_ = false;
  double q_ = 0, divisor_ = 0, a_ = 0, tb_ = 0;
};

}  // namespace

void MapRectPoint(GraphState& g, int pane, int point, double value, int32_t& x, int32_t& y) {
  if (!ValidPane(pane)) return;
  RectMapping(g, pane).Map(point, value, x, y);
}

void MapSmithPoint(GraphState& g, int pane, double re, double im, int32_t& x, int32_t& y) {
  if (!ValidPane(pane)) return;
  const PaneFormat& f = g.PaneFormats[pane];
  const double H = static_cast<double>(f.Bottom) - f.Top;
  // The pane height scales both axes, which keeps the chart round on a wide pane; magnitude 1 lies
  // half the height from the centre.
  MapChartPoint(g, pane, H * re / 2, H * im / 2, x, y);
}

void MapPolarPoint(GraphState& g, int pane, double re, double im, int32_t& x, int32_t& y) {
  if (!ValidPane(pane)) return;
  const PaneFormat& f = g.PaneFormats[pane];
  const double H = static_cast<double>(f.Bottom) - f.Top;
  const float s = f.ScalePerDiv;
  // The height stands for ten divisions. The horizontal divisor is rounded to 32 bits and the
  // vertical one is not, so the two may differ slightly for the same scale.
  const float divX = 10.0f * s;
  const double divY = 10.0 * static_cast<double>(s);
  MapChartPoint(g, pane, H * re / static_cast<double>(divX), H * im / divY, x, y);
}

void MapTracePoint(GraphState& g, int point, int pane, int trace, double value, double im) {
  // Point 0 is accepted here, although drawing starts at point 1.
  if (!ValidPane(pane) || !ValidTrace(trace) || point < 0 || point > kLastPoint) return;
  const PaneFormat& f = g.PaneFormats[pane];
  if (f.IsSmith == -1)
    MapSmithPoint(g, pane, value, im, g.MapX, g.MapY);
  else if (f.IsPolar == -1)
    MapPolarPoint(g, pane, value, im, g.MapX, g.MapY);
  else
    MapRectPoint(g, pane, point, value, g.MapX, g.MapY);
  // The values are stored even if the mapping failed; the position beside them is then wholly or
  // partly that of the previous point mapped.
  g.TraceValues(pane, trace, point, 0) = value;
  g.TraceValues(pane, trace, point, 1) = im;
  g.TraceScreenXY(pane, trace, point, 0) = g.MapX;
  g.TraceScreenXY(pane, trace, point, 1) = g.MapY;
}

namespace {

// A trace's value and screen-position cells, point p at index 2 p (part 0) and 2 p + 1.
struct TraceCells {
  // Indexing from the first cell relies on the tables keeping a trace's points together, with the
  // two parts of a point side by side.
  double* values;
  int32_t* xy;
  TraceCells(GraphState& g, int pane, int trace)
      : values(&g.TraceValues(pane, trace, 0, 0)), xy(&g.TraceScreenXY(pane, trace, 0, 0)) {}
  void Store(int point, double value, double im, int32_t x, int32_t y) const {
    values[2 * point] = value;
    values[2 * point + 1] = im;
    xy[2 * point] = x;
    xy[2 * point + 1] = y;
  }
};

// Points first..last, each point on every run in turn, as MapTracePoint called in that
// order: each run's pane kind is looked up once and a rectangular pane's mapping made
// when its first point is mapped (when MapTracePoint would first raise a tiny scale).
// Run has the members of MapRun, its values of any floating type.
template <class Run>
void MapRuns(GraphState& g, int first, int last, std::span<const Run> runs) {
  enum class Kind : unsigned char { Skip, Smith, Polar, Rect };
  struct Prepared {
    Kind kind = Kind::Skip;
    std::optional<RectMapping> mapping;
    std::optional<TraceCells> cells;
  };
  std::vector<Prepared> prepared(runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const int pane = runs[i].channelIndex, trace = runs[i].traceFlag;
    // Runs outside the tables stay Skip: they store nothing and leave the shared pair alone.
    if (!ValidPane(pane) || !ValidTrace(trace)) continue;
    const PaneFormat& f = g.PaneFormats[pane];
    prepared[i].kind = f.IsSmith == -1 ? Kind::Smith : f.IsPolar == -1 ? Kind::Polar : Kind::Rect;
    prepared[i].cells.emplace(g, pane, trace);
  }
  // The shared coordinate pair is carried in locals and written back at the end.
  int32_t x = g.MapX, y = g.MapY;
  for (int n = std::max(first, 0); n <= std::min(last, kLastPoint); ++n) {
    // Counted from the unclamped first point, so the values stay aligned when the start is cut
    // off: with first = -2, point 0 reads element 2.
    const std::ptrdiff_t k = n - first;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      Prepared& p = prepared[i];
      if (p.kind == Kind::Skip) continue;
      const Run& r = runs[i];
      const double value = r.x[k * r.stride];
      const double im = r.y ? r.y[k * r.stride] : 0.0;
      if (p.kind == Kind::Smith) {
        MapSmithPoint(g, r.channelIndex, value, im, x, y);
      } else if (p.kind == Kind::Polar) {
        MapPolarPoint(g, r.channelIndex, value, im, x, y);
      } else {
        // Waiting for the first mapped point means an empty range does not alter the pane's scale.
        if (!p.mapping) p.mapping.emplace(g, r.channelIndex);
        p.mapping->Map(n, value, x, y);
      }
      p.cells->Store(n, value, im, x, y);
    }
  }
  g.MapX = x;
  g.MapY = y;
}

}  // namespace

void MapTracePoints(GraphState& g, int first, int last, std::span<const MapRun> runs) {
  MapRuns(g, first, last, runs);
}

// Maps points 1 to count, with values[0] belonging to point 1 and the imaginary part stored as
// zero.
void MapTraceValues(GraphState& g, int pane, int trace, int count, const float* values, std::ptrdiff_t stride) {
  struct SingleRun {
    int channelIndex, traceFlag;
    const float* x;
    const float* y;
    std::ptrdiff_t stride;
  };
  const SingleRun run{pane, trace, values, nullptr, stride};
  MapRuns(g, 1, count, std::span<const SingleRun>(&run, 1));
}

void DrawTrace(GraphCanvas& canvas, const GraphState& g, int pane, int trace, int32_t count) {
  if (!ValidPane(pane) || !ValidTrace(trace)) return;
  const TracePen& pen = g.TracePens[pane][trace];
  // The pen is set before the count is checked, so a trace without points still changes the canvas
  // pen.
  canvas.SetForeColour(pen.PenColour);
  canvas.SetLineStyle(pen.PenStyle);
  canvas.SetLineWidth(pen.PenWidth);
  const int n = std::min<int32_t>(count, kLastPoint);
  if (n < 1) return;
  // Filled by index without resizing, so the buffer must already have room for n points, up to
  // 10001.
  std::vector<QPoint>& pts = canvas.PointBuffer();
  for (int i = 1; i <= n; ++i)
    pts[i - 1] = QPoint(g.TraceScreenXY(pane, trace, i, 0), g.TraceScreenXY(pane, trace, i, 1));
  canvas.MoveTo(pts[0].x(), pts[0].y());
  // A Smith trace stays inside its chart: values beyond the unit circle (memory maths,
  // an active device) leave it at the rim.
  const PaneFormat& f = g.PaneFormats[pane];
  const bool smith = f.IsSmith == -1;
  if (smith) {
    const double W = static_cast<double>(f.Right) - f.Left, H = static_cast<double>(f.Bottom) - f.Top;
    canvas.ClipToCircle(NearestPixel(W / 2 + f.Left), NearestPixel(H / 2 + f.Top), H / 2);
  }
  canvas.Polyline(pts.data(), n);
  // Without this the circle would also cut off whatever is drawn next.
  if (smith) canvas.ClearClip();
}

void ShowTrace(GraphState& g, int pane, int trace, int32_t count) {
  if (!ValidPane(pane) || !ValidTrace(trace)) return;
  // One value serves the whole graph state, so the latest call decides it, whichever pane it was
  // for.
  g.TraceMaxIndex = static_cast<float>(count);
  TracePen& pen = g.TracePens[pane][trace];
  pen.TraceShown = -1;
  pen.PointCount = count;
}

void PlotTrace(GraphCanvas& canvas, GraphState& g, int pane, int trace, int32_t count, int16_t valuesValid,
               bool draw) {
  if (!ValidPane(pane) || !ValidTrace(trace)) return;
  ShowTrace(g, pane, trace, count);
  const PaneFormat& f = g.PaneFormats[pane];
  const int n = std::min<int32_t>(count, kLastPoint);
  // Stricter than the test in MapTracePoint: a pane is rectangular only when both flags are
  // exactly 0. A flag of 1 takes the chart branch here.
  const bool rect = f.IsSmith == 0 && f.IsPolar == 0;
  std::optional<RectMapping> mapping;
  if (rect) mapping.emplace(g, pane);
  const TraceCells cells(g, pane, trace);
  int32_t x = g.MapX, y = g.MapY;
  for (int i = 1; i <= n; ++i) {
    if (rect) {
      // Only the first part is replaced; the second keeps its stored value.
      if (valuesValid == 0) cells.values[2 * i] = f.RefValue;
      mapping->Map(i, cells.values[2 * i], x, y);
    } else {
      // Chart positions already stored are kept, and the shared pair does not move.
      if (valuesValid != 0) continue;
      cells.values[2 * i] = 0.0;
      cells.values[2 * i + 1] = 0.0;
      if (f.IsSmith == -1)
        MapSmithPoint(g, pane, 0.0, 0.0, x, y);
      else
        MapPolarPoint(g, pane, 0.0, 0.0, x, y);
    }
    cells.xy[2 * i] = x;
    cells.xy[2 * i + 1] = y;
  }
  g.MapX = x;
  g.MapY = y;
  if (draw) DrawTrace(canvas, g, pane, trace, count);
}

// Clears only the flag. Values, positions and point count remain, so the trace can be shown again
// without mapping it anew.
void HideTrace(GraphState& g, int pane, int trace) {
  if (!ValidPane(pane) || !ValidTrace(trace)) return;
  g.TracePens[pane][trace].TraceShown = 0;
}

void DrawExtraTraces(GraphCanvas& canvas, GraphState& g, int firstTrace) {
  for (int pane = 0; pane < kGraphPanes; ++pane) {
    if (g.PaneFormats[pane].InUse != -1) continue;
    // Starts at trace 1 even if firstTrace is lower, so the data traces are not drawn here.
    for (int trace = std::max(1, firstTrace); trace <= 3; ++trace) {
      const TracePen& pen = g.TracePens[pane][trace];
      if (pen.TraceShown == -1) DrawTrace(canvas, g, pane, trace, pen.PointCount);
    }
  }
  // Leaves the canvas in the pen of pane 0's data trace, whether or not anything was drawn, so
  // later lines do not take a memory trace's colour.
  const TracePen& data = g.TracePens[0][0];
  canvas.SetForeColour(data.PenColour);
  canvas.SetLineStyle(data.PenStyle);
  canvas.SetLineWidth(data.PenWidth);
}

}  // namespace vorn
