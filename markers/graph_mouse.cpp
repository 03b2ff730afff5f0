/*
 * Turns mouse positions on the graph into marker moves and changes of a pane's scale, reference
 * value or reference position. PickGraphObject hit-tests a position and records at most one kind
 * of grabbed object in p_; DragGraphObject picks the handler from that record, and the handler
 * changes the shared state and redraws; EndGraphDrag clears the record. Channels and markers count
 * from 1 in p_, so 0 means nothing is held, while the tables are indexed from 0. The pane flags
 * use -1 for true.
 */
#include "markers/graph_mouse.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/text_number.h"
#include "markers/markers_set_controller.h"
#include "setup/display_setup.h"

namespace vorn {

namespace {

int32_t ToInt32(double v) {
  // NaN fails the comparison with itself and becomes 0; the clamp below keeps the cast within
  // int32_t.
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::clamp(RoundHalfEven(v), -2147483647.0, 2147483647.0));
}

}  // namespace

// Takes zero-based pane and slot and returns a point number counted from 1, or 0 for a bad index
// or when the search finds nothing. The caller must still limit it, since an x outside the pane
// gives a number outside the trace.
int32_t NearestTracePoint(const VnaState& s, int32_t x, int32_t y, int c, int slot) {
  if (c < 0 || c > 3 || slot < 0 || slot >= kMarkersPerChannel) return 0;
  const PaneFormat& f = s.graph.PaneFormats[c];
  if (f.IsSmith != -1 && f.IsPolar != -1) {
    if (f.NumPoints <= 1) return 1;
    const float w = static_cast<float>(static_cast<double>(f.Right - f.Left) / (f.NumPoints - 1));
    if (w == 0.0f) return 1;
    // Points are evenly spaced across a rectangular pane: with Left 100, Right 500 and 201 points,
    // w is 2 and x = 150 gives 1 + 50 / 2 = 26.
    return ToInt32(1.0 + (static_cast<double>(x) - f.Left) / w);
  }
  const MarkerRecord& r = s.markers.MarkerTable[c][slot];
  const int q = r.Point;
  const int t = std::clamp<int>(r.Trace, 0, kTracesPerPane - 1);
  const int n = std::min(s.plan.NumPoints, kTracePointSlots - 1);
  // Smith and polar traces can cross themselves, so only a window around the marker's present
  // point is searched. It reaches 5% of the points to either side, or 20 when that is under 10:
  // 401 points give 20, 101 points give 5 and so 20.
  int g = ToInt32(0.05 * s.plan.NumPoints);
  if (g < 10) g = 20;
  int lo = q - g;
  if (lo < 20) lo = 1;
  int hi = q + g;
  if (hi < 20) hi = 20;
  // Applied last, so that the minimum of 20 cannot push the index past the trace or its table.
  if (hi > n) hi = n;
  float best = 1000000.0f;
  int32_t result = 0;
  for (int p = lo; p <= hi; ++p) {
    const double dx = static_cast<double>(x) - s.graph.TraceScreenXY(c, t, p, 0);
    const double dy = static_cast<double>(y) - s.graph.TraceScreenXY(c, t, p, 1);
    const float d = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    if (d < best) {
      best = d;
      result = p;
    }
  }
  return result;
}

bool GraphMouse::PaneDrawn(int channel) const { return s_.graph.PaneFormats[channel - 1].InUse == -1; }

void GraphMouse::MakeActive(int c) {
  auto& chans = s_.display.DisplayChannels;
  // All flags are cleared first, so one channel at most stays active.
  for (auto& ch : chans) ch.IsActive = false;
  chans[c - 1].IsActive = true;
  // The enhancement dialog shows the channel's parameter's reference plane in mm.
  const std::string box = TakeChannelRefPlane(s_, c, true);
  if (links_.ShowRefPlane) links_.ShowRefPlane(1, box);
  s_.display.ActiveChannel = c;
  if (links_.SelectDisplayActiveChannel) links_.SelectDisplayActiveChannel(c - 1);
  graph_.RedrawGraph(true);
}

// Objects are tried in a fixed order: markers, reference arrow, scale label, reference label.
// Among overlapping markers the last match wins, as the loops run on; for the others the first
// matching pane wins.
void GraphMouse::PickGraphObject(int16_t x, int16_t y) {
  p_.DraggedMarker = p_.RefPosDragChannel = p_.ScaleDragChannel = p_.RefDragChannel = 0;
  p_.GraphEntryActive = false;
  for (int c = 1; c <= 4; ++c) {
    if (!PaneDrawn(c)) continue;
    for (int m = 1; m <= kMarkersPerChannel; ++m) {
      const MarkerRecord& r = s_.markers.MarkerTable[c - 1][m - 1];
      if (r.State >= 1 && r.State <= 3 && std::abs(x - r.ScreenX) < 10 && std::abs(y - r.LabelY) < 10) {
        p_.DraggedMarker = static_cast<int16_t>(m);
        p_.DragChannel = static_cast<int16_t>(c);
      }
    }
  }
  if (p_.DraggedMarker >= 1) {
    if (!s_.display.DisplayChannels[p_.DragChannel - 1].IsActive) MakeActive(p_.DragChannel);
    markersSet_.UpdateActiveChannelLabel();
    if (links_.UpdateActiveChannelLabels) links_.UpdateActiveChannelLabels();
    return;
  }
  const auto& pf = s_.graph.PaneFormats;
  for (int c = 1; c <= 4; ++c) {
    const DisplayChannel& d = s_.display.DisplayChannels[c - 1];
    if (PaneDrawn(c) && pf[c - 1].IsSmith != -1 && pf[c - 1].IsPolar != -1 &&
        std::abs(x - d.RefArrowX) < 10 && std::abs(y - d.RefLineY) < 10) {
      p_.RefPosDragChannel = static_cast<int16_t>(c);
      return;
    }
  }
  for (int c = 1; c <= 4; ++c) {
    const DisplayChannel& d = s_.display.DisplayChannels[c - 1];
    // Unlike the two reference objects, the scale can also be grabbed on a polar pane.
    if (PaneDrawn(c) && pf[c - 1].IsSmith != -1 && std::abs(x - d.ScaleHitX) < 20 &&
        std::abs(y - d.ScaleHitY) < 10) {
      p_.ScaleDragChannel = static_cast<int16_t>(c);
      p_.ScaleAtPick = static_cast<float>(d.ScalePerDiv);
      // Drag distance starts at the label's own height, not at the mouse, and is clamped to fit
      // the 16-bit field.
      p_.LastDragY = static_cast<int16_t>(std::clamp(d.ScaleHitY, -32768, 32767));
      return;
    }
  }
  for (int c = 1; c <= 4; ++c) {
    const DisplayChannel& d = s_.display.DisplayChannels[c - 1];
    if (PaneDrawn(c) && pf[c - 1].IsSmith != -1 && pf[c - 1].IsPolar != -1 &&
        std::abs(x - d.RefHitX) < 20 && std::abs(y - d.RefHitY) < 10) {
      p_.RefDragChannel = static_cast<int16_t>(c);
      p_.LastDragY = static_cast<int16_t>(std::clamp(d.RefHitY, -32768, 32767));
      return;
    }
  }
}

void GraphMouse::DragGraphObject(int16_t x, int16_t y) {
  if (p_.DraggedMarker >= 1) {
    DragMarker(x, y);
  } else if (p_.RefPosDragChannel >= 1) {
    DragRefPosition(y);
  } else if (p_.ScaleDragChannel >= 1) {
    DragScale(y);
  } else if (p_.RefDragChannel >= 1) {
    DragRefValue(y);
  }
}

void GraphMouse::DragMarker(int16_t x, int16_t y) {
  const int m = p_.DraggedMarker;
  int32_t pt = NearestTracePoint(s_, x, y, p_.DragChannel - 1, m - 1);
  const int32_t top = ToInt32(s_.graph.TraceMaxIndex);
  if (pt > top) pt = top;
  // Comes after the upper limit, so the point is at least 1 even when the search returned 0 or the
  // trace is empty.
  if (pt < 1) pt = 1;
  pt = std::min<int32_t>(pt, 32767);
  // The marker's point is shared: moving it in one pane moves it in every channel.
  for (auto& ch : s_.markers.MarkerTable) ch[m - 1].Point = static_cast<int16_t>(pt);
  graph_.ClearPicture();
  graph_.DrawTracesAndMarkers();
  graph_.RefreshPicture();
  markersSet_.Form_Load();
  s_.markers.SyncMarkerSetup();
}

void GraphMouse::DragRefPosition(int16_t y) {
  DisplayChannel& r = s_.display.DisplayChannels[p_.RefPosDragChannel - 1];
  const int d = r.DivisionHeight, L = r.RefLineY, grid = s_.graph.GridDivisions;
  if (d <= 0) return;  // a pane of no height has no divisions to step
  // Dragging down raises RefPosition by whole divisions: with d = 40 and L = 200, y = 290 gives 90
  // / 40, rounded to 2.
  if (y - L >= d) {
    if (r.RefPosition >= grid - 1) return;
    int t = ToInt32(static_cast<double>(y - L) / d);
    // Shortens the step to end on the last allowed division: grid 10, position 8 and t = 2 leave t
    // = 1.
    if (r.RefPosition + t >= grid) t = grid - 1 - r.RefPosition;
    r.RefPosition += t;
    graph_.RedrawGraph(true);
  } else if (L - y >= d) {
    if (r.RefPosition <= 0) return;
    const int t = ToInt32(static_cast<double>(L - y) / d);
    if (r.RefPosition - t >= 0) r.RefPosition -= t;
    graph_.RedrawGraph(true);
  }
}

void GraphMouse::DragScale(int16_t y) {
  DisplayChannel& r = s_.display.DisplayChannels[p_.ScaleDragChannel - 1];
  const float d = static_cast<float>(r.DivisionHeight);
  const float s = 0.1f * p_.ScaleAtPick;
  // The step follows the size of the scale: 10 per division gives s = 1 and a step of 1.
  float step = s >= 2.0f ? 5.0f : s >= 0.5f ? 1.0f : s >= 0.2f ? 0.5f : s >= 0.02f ? 0.1f : 0.02f;
  float spd = static_cast<float>(r.ScalePerDiv);
  // One step is taken per call, once the mouse has moved a fifth of a division. LastDragY changes
  // only with a step, so smaller moves add up. Upwards raises the scale, held to 0.01 to 100.
  if (static_cast<float>(p_.LastDragY - y) >= 0.2f * d) {
    step = std::clamp(step, 0.01f, 10.0f);
    if (spd + step > 100.0f) step = 100.0f - spd;
    spd += step;
  } else if (static_cast<float>(y - p_.LastDragY) >= 0.2f * d) {
    if (spd - step < 0.01f) step = spd - 0.01f;
    spd -= step;
  } else {
    return;
  }
  const int digits = spd >= 10.0f ? 0 : spd >= 1.0f ? 1 : 2;
  r.ScalePerDiv = RoundHalfEven(static_cast<double>(spd), digits);
  // The next step size is chosen from the new scale.
  p_.ScaleAtPick = static_cast<float>(r.ScalePerDiv);
  p_.LastDragY = y;
  graph_.RedrawGraph(true);
}

void GraphMouse::DragRefValue(int16_t y) {
  DisplayChannel& r = s_.display.DisplayChannels[p_.RefDragChannel - 1];
  const double d = r.DivisionHeight;
  const double step = static_cast<float>(r.ScalePerDiv);
  // Moves by one full ScalePerDiv per fifth of a division, down lowering the value and up raising
  // it, within -100 to 100.
  if (y - p_.LastDragY >= 0.2 * d) {
    r.RefValue = std::max(r.RefValue - step, -100.0);
  } else if (p_.LastDragY - y >= 0.2 * d) {
    r.RefValue = std::min(r.RefValue + step, 100.0);
  } else {
    return;
  }
  p_.LastDragY = y;
  graph_.RedrawGraph(true);
}

// With these fields at zero, DragGraphObject does nothing until the next successful pick.
void GraphMouse::EndGraphDrag() {
  p_.DraggedMarker = p_.RightClickMarker = p_.DragChannel = 0;
  p_.RefPosDragChannel = p_.ScaleDragChannel = p_.RefDragChannel = 0;
  if (links_.RestoreSelectedDisplay) links_.RestoreSelectedDisplay();
}

}  // namespace vorn
