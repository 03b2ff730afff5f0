/*
 * Draws the changing layer of the graph in passes over the panes: data traces with their sweep
 * tick, marker symbols, readout text, and limit-fail rings last. DrawChannelMarkers turns the
 * marker set-up into records in s.markers.MarkerTable through PlaceMarker, and
 * DrawTracesAndMarkers works from those records. DrawMarkerSymbol does more than draw: it
 * refreshes the record from the trace tables, so the symbol pass has to come before the readouts
 * or they would print old values. Pane and marker indexes start at 0, trace points at 1.
 */
#include "graph/marker_overlay.h"

#include <cmath>

#include "base/format_mask.h"
#include "base/number_text.h"
#include "graph/channel_annotation.h"
#include "graph/graph_canvas.h"
#include "graph/marker_readout.h"
#include "graph/pane_layout.h"
#include "graph/trace_plot.h"
#include "state/cal_in_force.h"

namespace vorn {

namespace {

bool ValidPane(int pane) { return pane >= 0 && pane < kGraphPanes; }
bool ValidMarker(int m) { return m >= 0 && m < kMarkersPerChannel; }
bool InTable(int point) { return point >= 0 && point < kTracePointSlots; }

// Symbols and rings change colour, style and width, so both end with this call, which leaves the
// canvas on the pen of trace 0 in pane 0 whichever pane they drew in.
void SelectDataPenOfChannel1(GraphCanvas& canvas, const GraphState& g) {
  const TracePen& p = g.TracePens[0][0];
  canvas.SetForeColour(p.PenColour);
  canvas.SetLineStyle(p.PenStyle);
  canvas.SetLineWidth(p.PenWidth);
}

// Where the sweep in progress stands on a channel: the point of the tick, or 0 for none.
int SweepTickPoint(const VnaState& s, const std::string& parameter) {
  // With no calibration in force flag stays false and the result is 0. Otherwise the calibration
  // decides which point count applies and, for S11, S21 and S11S21, which parameters get a tick.
  // With S11 in force, a count of 57 and 201 points, an S11 channel gives 57 and an S21 channel 0.
  int p = 1;
  bool flag = false;
  switch (CalInForceOf(s.cal)) {
    case CalInForce::None: break;
    case CalInForce::S11: flag = parameter == "S11", p = s.run.PointCountS11; break;
    case CalInForce::S21: flag = parameter == "S21", p = s.run.PointCountS21; break;
    case CalInForce::S11S21: flag = parameter == "S11" || parameter == "S21", p = s.run.PointCountAll; break;
    default: flag = true, p = s.run.PointCountAll; break;
  }
  // A count that has reached NumPoints gives no tick, so the tick goes away at the end of the
  // sweep: 201 of 201 returns 0.
  return flag && p < s.plan.NumPoints ? p : 0;
}

}  // namespace

void PlaceMarker(VnaState& s, int pane, int trace, int point, int16_t state, int marker) {
  if (!ValidPane(pane) || !ValidMarker(marker)) return;
  MarkerRecord& r = s.markers.MarkerTable[pane][marker];
  if (trace == -1) trace = r.Trace;
  if (trace < 0 || trace >= kTracesPerPane) trace = 0;
  // Points count from 1, so a sweep of 201 has its middle at 201 / 2 + 1 = 101.
  const int centre = s.plan.NumPoints / 2 + 1;
  // A stored point can lie past the end of the present sweep, for example after NumPoints was
  // reduced; it then moves to the centre.
  if (point == -1) {
    point = r.Point;
    if (point == 0 || point > s.plan.NumPoints) point = centre;
  }
  if (point == 0) point = centre;
  if (!InTable(point) || point < 1) point = InTable(centre) ? centre : 1;  // never outside the tables
  const GraphState& g = s.graph;
  r.ScreenX = g.TraceScreenXY(pane, trace, point, 0);
  r.ScreenY = g.TraceScreenXY(pane, trace, point, 1);
  r.ValueX = g.TraceValues(pane, trace, point, 0);
  r.ValueY = g.TraceValues(pane, trace, point, 1);
  // The printed number counts from 1 while the table index counts from 0.
  r.Number = static_cast<int16_t>(marker + 1);
  r.State = state;
  r.Trace = static_cast<int16_t>(trace);
  r.Point = static_cast<int16_t>(point);
}

void DrawChannelMarkers(VnaState& s, int channel, int16_t keep) {
  if (!s.markers.MarkersOn || channel < 1 || channel > kGraphPanes) return;
  const int pane = channel - 1;
  for (int k = 1; k <= kMarkersPerChannel; ++k) {
    const MarkerSetupEntry& row = s.markers.MarkerSetup[k - 1];
    // The record of a marker that is not shown keeps its contents, State included; clearing it is
    // not done here.
    if (!row.Shown) continue;
    // State 1 is a plain marker, 2 the active one, 3 the reference and 4 a reference that
    // DrawMarkerSymbol does not refresh. Reference outranks Active, and a record already at 4
    // stays there instead of dropping back to 3.
    int16_t state = row.Active ? 2 : 1;
    if (row.Reference) state = s.markers.MarkerTable[pane][k - 1].State == 4 ? 4 : 3;
    if (keep == 0)
      PlaceMarker(s, pane, 0, row.Point, state, k - 1);
    else
      PlaceMarker(s, pane, -1, -1, state, k - 1);
  }
}

void DrawMarkerSymbol(GraphCanvas& canvas, VnaState& s, int pane, int marker) {
  if (!ValidPane(pane) || !ValidMarker(marker)) return;
  MarkerRecord& r = s.markers.MarkerTable[pane][marker];
  const GraphState& g = s.graph;
  const int trace = r.Trace >= 0 && r.Trace < kTracesPerPane ? r.Trace : 0;
  // Markers follow the trace as new sweep data arrives. State 4 is left out, so it keeps its
  // position and values until PlaceMarker fills it again, and the others can be compared with a
  // fixed reference.
  if (r.State != 4 && InTable(r.Point)) {
    r.ScreenX = g.TraceScreenXY(pane, trace, r.Point, 0);
    r.ScreenY = g.TraceScreenXY(pane, trace, r.Point, 1);
    r.ValueX = g.TraceValues(pane, trace, r.Point, 0);
    r.ValueY = g.TraceValues(pane, trace, r.Point, 1);
  }
  const TracePen& pen = g.TracePens[pane][trace];
  canvas.SetForeColour(pen.PenColour);
  canvas.SetLineStyle(pen.PenStyle);
  canvas.SetLineWidth(1);
  const std::string label = ShortText(r.Number);
  const double w = canvas.TextWidth(label), h = canvas.TextHeight(label);
  const double x = r.ScreenX, y = r.ScreenY;
  const double top = g.PaneFormats[pane].Top;
  // y grows downward, so the symbol goes above the point only while its top stays clear of the
  // pane's top edge. Reference symbols need 2.5 text heights, the others 2. With h = 12, top = 20
  // and y = 50, state 1 reaches 26 and goes above, while state 3 reaches 20 and is drawn below.
  const bool above = (r.State <= 2 ? y - 2 * h : y - 2.5 * h) > top;
  const int ix = NearestPixel(x), iy = NearestPixel(y);
  auto N = [](double v) { return NearestPixel(v); };
  auto stem = [&](double to) { canvas.Line(ix, iy, ix, N(to)); };
  auto print = [&](double lx, double ly) {
    canvas.CurrentX = lx;
    canvas.CurrentY = ly;
    canvas.Print(label);
  };
  // Draws an open chain of lines; a closed shape has to repeat its first point at the end, as the
  // triangles do.
  auto poly = [&](std::initializer_list<std::pair<double, double>> pts) {
    auto it = pts.begin();
    canvas.MoveTo(N(it->first), N(it->second));
    for (++it; it != pts.end(); ++it) canvas.LineTo(N(it->first), N(it->second));
  };
  // Tracks the vertical middle of the printed number, half a text height under the y it is printed
  // at: with y = 100 and h = 10, state 1 above prints at 81 and gives 86.
  double labelY = y;
  switch (r.State) {
    case 1:
      if (above) stem(y - h), print(x - 0.6 * w, y - 1.9 * h), labelY = y - 1.4 * h;
      else stem(y + h), print(x - 0.6 * w, y + h), labelY = y + 1.5 * h;
      break;
    // The active marker has a box around its number and a slightly shorter stem, which ends close
    // to the box.
    case 2:
      if (above) {
        stem(y - 0.8 * h);
        canvas.Rectangle(N(x - 0.5 * w), N(y - 1.9 * h), N(x + 0.8 * w), N(y - 0.75 * h));
        print(x - 0.6 * w, y - 1.8 * h), labelY = y - 1.3 * h;
      } else {
        stem(y + 0.8 * h);
        canvas.Rectangle(N(x - 0.6 * w), N(y + 0.9 * h), N(x + 0.7 * w), N(y + 1.8 * h));
        print(x - 0.6 * w, y + 0.8 * h), labelY = y + 1.3 * h;
      }
      break;
    // The triangle lies beyond the number as seen from the point. Its tip points up in both
    // placements, so below the point the tip faces the number.
    case 3:
      if (above) {
        stem(y - 0.8 * h);
        poly({{x + 0.5 * w, y - 1.9 * h}, {x - 0.5 * w, y - 1.9 * h}, {x, y - 2.5 * h}, {x + 0.5 * w, y - 1.9 * h}});
        print(x - 0.6 * w, y - 1.8 * h), labelY = y - 1.3 * h;
      } else {
        stem(y + 0.8 * h);
        poly({{x + 0.5 * w, y + 2.5 * h}, {x - 0.5 * w, y + 2.5 * h}, {x, y + 1.9 * h}, {x + 0.5 * w, y + 2.5 * h}});
        print(x - 0.7 * w, y + 0.9 * h), labelY = y + 1.4 * h;
      }
      break;
    // Two bars replace the triangle, which tells a held reference from one that follows the trace.
    case 4:
      if (above) {
        stem(y - 0.8 * h);
        canvas.Line(N(x + 0.5 * w), N(y - 1.9 * h), N(x - 0.5 * w), N(y - 1.9 * h));
        canvas.Line(N(x + 0.5 * w), N(y - 2.1 * h), N(x - 0.5 * w), N(y - 2.1 * h));
        print(x - 0.6 * w, y - 1.8 * h), labelY = y - 1.3 * h;
      } else {
        stem(y + 0.8 * h);
        canvas.Line(N(x + 0.5 * w), N(y + 2.2 * h), N(x - 0.5 * w), N(y + 2.2 * h));
        canvas.Line(N(x + 0.5 * w), N(y + 2.0 * h), N(x - 0.5 * w), N(y + 2.0 * h));
        print(x - 0.7 * w, y + 0.9 * h), labelY = y + 1.4 * h;
      }
      break;
    default:
      break;
  }
  // Other states have drawn nothing, so their LabelY stays as it was.
  if (r.State >= 1 && r.State <= 4) r.LabelY = NearestPixel(labelY);
  SelectDataPenOfChannel1(canvas, g);
}

std::array<QPoint, 29> LimitRingPoints(int32_t x0, int32_t y0, double sx, double sy) {
  static constexpr double kUV[29][2] = {
      {-3.5, 7.5},  {-2, 6.7},    {-0.8, 5.6}, {0, 4.3},    {0.7, 3.3},   {1, 2.3},   {1.3, 1},   {1.5, 0},
      {1.4, -1},    {1.3, -2},    {1, -2.9},   {0.5, -3.7}, {0, -4},      {-1, -4.5}, {-1.5, -4.6}, {-2, -4.5},
      {-2.5, -4.2}, {-3, -3.3},   {-3.1, -2.8}, {-3.05, -1.8}, {-3, -1},  {-2.6, 0},  {-2.3, 1},  {-1.9, 2},
      {-1.4, 3},    {-0.9, 4},    {0, 5.3},    {1, 6.9},    {1.9, 8}};
  // One table unit is a quarter of sx or sy, and the table's second value points up while y grows
  // down, hence the minus. With x0 = 100, y0 = 200, sx = 24 and sy = 16 the first entry gives 100
  // - 21 = 79 and 200 - 30 = 170.
  std::array<QPoint, 29> out;
  for (int i = 0; i < 29; ++i)
    out[i] = QPoint(NearestPixel(x0 + std::floor(kUV[i][0] * 0.25 * sx)),
                    NearestPixel(y0 + std::floor(-kUV[i][1] * 0.25 * sy)));
  return out;
}

void DrawLimitFailRing(GraphCanvas& canvas, VnaState& s, int channel, int point) {
  if (!ValidPane(channel) || !InTable(point)) return;
  // channel counts from 0 here, unlike in DrawChannelMarkers, but ChannelPosition counts from 1. A
  // negative position means the layout does not show the channel, so it gets no ring.
  if (ChannelPosition(s.display.ChannelLayout, channel + 1) < 0) return;
  const GraphState& g = s.graph;
  canvas.SetForeColour(0x000000FF);
  canvas.SetLineStyle(g.TracePens[channel][0].PenStyle);
  canvas.SetLineWidth(1);
  const double sx = 3 * canvas.TextWidth("F"), sy = canvas.TextHeight("F");
  const std::array<QPoint, 29> pts =
      LimitRingPoints(g.TraceScreenXY(channel, 0, point, 0), g.TraceScreenXY(channel, 0, point, 1), sx, sy);
  canvas.Polyline(pts.data(), static_cast<int>(pts.size()));
  SelectDataPenOfChannel1(canvas, g);
}

void PrintRefPlaneNote(GraphCanvas& canvas, VnaState& s, std::string_view firstLine, std::string_view label,
                       std::string_view value) {
  // Font size and colour are put back at the end; bold is simply left off.
  const double oldSize = canvas.FontSize();
  const int32_t oldColour = canvas.ForeColour();
  canvas.SetFontSize(ReadoutFontSize(s.graph.ScreenScale[0], 8));
  SetCanvasToPicture(canvas, s.graph);
  canvas.SetForeColour(s.colours.TextColour);
  const double L = 0, T = 0, W = canvas.Width(), H = canvas.Height();
  canvas.SetBold(true);
  // Measured with bold already on, or the centring would use the wrong width. The column spans 83
  // to 98 percent of the canvas: W = 1000 and w1 = 90 give 830 + (150 - 90) / 2 = 860.
  const double w1 = canvas.TextWidth(firstLine), h1 = canvas.TextHeight(firstLine);
  canvas.CurrentX = L + 0.83 * W + (0.15 * W - w1) / 2;
  canvas.CurrentY = T + 0.083 * H + 0.7 * h1;
  canvas.Print(firstLine);
  canvas.SetBold(false);
  const std::string second = std::string(label) + " " + std::string(value);
  const double w2 = canvas.TextWidth(second), h2 = canvas.TextHeight(label);
  canvas.CurrentX = L + 0.83 * W + (0.15 * W - w2) / 2;
  canvas.CurrentY = T + 0.083 * H + 1.7 * h2;
  canvas.Print(second);
  canvas.SetFontSize(oldSize);
  canvas.SetForeColour(oldColour);
}

void DrawTracesAndMarkers(GraphCanvas& canvas, VnaState& s) {
  GraphState& g = s.graph;
  for (int p = 0; p < kGraphPanes; ++p) {
    // These flags hold -1 for true. The later passes test InUse alone, so a pane with its data
    // trace hidden can still show markers.
    if (g.PaneFormats[p].InUse != -1 || g.TracePens[p][0].TraceShown != -1) continue;
    DrawTrace(canvas, g, p, 0, g.TracePens[p][0].PointCount);
    const int tick = SweepTickPoint(s, s.display.DisplayChannels[p].Parameter);
    if (tick > 0 && InTable(tick)) {
      const int x = g.TraceScreenXY(p, 0, tick, 0), y = g.TraceScreenXY(p, 0, tick, 1);
      canvas.Line(x, y, x, NearestPixel(y - canvas.TextHeight("I") / 2));
    }
  }

  // One reference and one active marker are kept for the whole graph: a later match replaces an
  // earlier one, and without a State 2 marker the active index stays 0.
  bool refFound = false;
  int refMarker = 0, activeMarker = 0;
  for (int p = 0; p < kGraphPanes; ++p) {
    if (g.PaneFormats[p].InUse != -1) continue;
    for (int m = 0; m < kMarkersPerChannel; ++m) {
      const MarkerRecord& r = s.markers.MarkerTable[p][m];
      if (r.State <= 0) continue;
      DrawMarkerSymbol(canvas, s, p, m);
      if (r.State > 2) refFound = true, refMarker = m;
      if (r.State == 2) activeMarker = m;
    }
  }

  for (int p = 0; p < kGraphPanes; ++p) {
    if (g.PaneFormats[p].InUse != -1) continue;
    const auto& table = s.markers.MarkerTable[p];
    if (g.PaneFormats[p].IsActive == -1) {
      int start = 0;
      // The delta block takes slot 0, so the marker blocks move down by one. Slots follow the
      // marker index and leave gaps: marker 2 prints in slot 3 even when marker 1 is not shown.
      if (refFound) {
        PrintDeltaReadout(canvas, s, p, refMarker, activeMarker);
        start = 1;
      }
      for (int m = 0; m < kMarkersPerChannel; ++m) {
        if (table[m].State <= 0) continue;
        FormatMarkerReadout(canvas, s, p, m, start + m);
        PrintMarkerValue(canvas, s, p, m, m);
        // Metres to millimetres, shortened by the root of the dielectric: 0.05 and 2.25 give 50 /
        // 1.5 = 33.33 mm. Being inside the marker loop, the note appears only when the active pane
        // has a marker.
        const double mm = s.enh.RefPlaneLength * 1000.0 / std::sqrt(EffectiveDielectric(s));
        PrintRefPlaneNote(canvas, s, "Graph " + std::to_string(p + 1) + " " + s.display.DisplayChannels[p].Parameter,
                          "Ref Plane", FormatMask(mm, "###0.00") + " mm");
      }
    } else {
      // Panes that are not active get just their short labels; the readout column belongs to the
      // active pane.
      for (int m = 0; m < kMarkersPerChannel; ++m)
        if (table[m].State > 0) PrintMarkerValue(canvas, s, p, m, m);
    }
  }

  // Drawn last so that the rings lie over traces and symbols. The three general flags must all be
  // set before a channel's own fail flag counts.
  if (s.limits.LimitsActive && s.limits.LimitAlarmOn && s.limits.LimitFailed)
    for (int c = 0; c < kGraphPanes; ++c)
      if (s.limits.ChannelLimitFail[c]) DrawLimitFailRing(canvas, s, c, s.limits.ChannelFailPoint[c]);
}

}  // namespace vorn
