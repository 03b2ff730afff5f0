/*
 * Works out where each pane lies on the canvas and how large its text is, and stores the pane
 * settings that drawing and readouts use. ChannelPosition turns a layout name and channel into a
 * position from 0 to 6, which SetGraphArea passes to PaneRect and PaneFontSize. SetPaneFormat is
 * separate from this path and only fills the pane's record in GraphState.
 */
#include "graph/pane_layout.h"

#include <algorithm>
#include <cmath>

#include "graph/graph_canvas.h"

namespace vorn {

namespace {

struct PaneGeometry {
  double mx, my, my2, pw, ph;
};

PaneGeometry Geometry(int position, bool legend, double W, double H) {
  switch (position) {
    // Positions 1, 3, 4 and 6 are quarters, 2 and 5 the upper and lower halves, and 0 the whole
    // area. A legend narrows the panes, so the right quarters end near 0.81 W, short of the
    // readout column at 0.83 W.
    case 1: case 3: case 4: case 6:
      return legend ? PaneGeometry{0.0241 * W, 0.08276 * H, 0.0241 * H, 0.3667 * W, 0.3724 * H}
                    : PaneGeometry{0.0278 * W, 0.08276 * H, 0.04483 * H, 0.4444 * W, 0.3724 * H};
    case 2: case 5:
      return {0.037 * W, 0.08276 * H, 0.04483 * H, (legend ? 0.7556 : 0.9259) * W, 0.3724 * H};
    default:  // 0
      return {0.037 * W, 0.08276 * H, 0.0, (legend ? 0.7556 : 0.9259) * W, 0.8724 * H};
  }
}

// Saturating conversion of a 16-bit flag-like value.
int16_t ToInt16(double v) {
  // NaN becomes 0 and out-of-range values stop at the limits, so 40000 gives 32767.
  if (std::isnan(v)) return 0;
  return static_cast<int16_t>(std::clamp(std::nearbyint(v), -32768.0, 32767.0));
}

float ToSingle(double v) {
  if (std::isnan(v)) return static_cast<float>(v);
  // The bounds are the largest finite float, so even infinity is stored as a finite number; NaN
  // passes through.
  return static_cast<float>(std::clamp(v, -3.4028234663852886e38, 3.4028234663852886e38));
}

}  // namespace

GraphRect PaneRect(int width, int height, int position, bool legendShown) {
  const double L0 = 0.0, T0 = 0.0, W = width, H = height;
  GraphRect r{0, 0, width, height};
  if (position < 0 || position > 6) return r;
  const PaneGeometry g = Geometry(position, legendShown, W, H);
  double x0 = L0 + g.mx;
  double y0 = T0 + g.my;
  // Right-hand panes skip the left pane and three margins: W = 1000 without a legend gives 83.4 +
  // 444.4 = 527.8, so Left is 528.
  if (position == 3 || position == 6) x0 = L0 + 3.0 * g.mx + g.pw;
  if (position >= 4) y0 = T0 + 2.0 * g.my + g.my2 + g.ph;
  r.Left = NearestPixel(x0);
  r.Top = NearestPixel(y0);
  // Measured from the rounded Left, not from x0, so rounding the corner does not add to the error
  // in the width.
  r.Right = NearestPixel(r.Left + g.pw);
  r.Bottom = NearestPixel(r.Top + g.ph);
  return r;
}

int PaneFontSize(int position, float k) {
  const bool large = position == 0 || position == 2 || position == 5;
  const float f = (large ? 10.0f : 6.0f) * k;
  const int limit = large ? 14 : 12;
  // Positive infinity takes the limit; NaN and negative infinity take 1. For finite values, k =
  // 1.5 gives 15 cut to 14 on large panes and 9 on quarters.
  if (!std::isfinite(f)) return f > 0 ? limit : 1;
  return std::min(limit, static_cast<int>(std::floor(f)));
}

int ChannelPosition(std::string_view layout, int channel) {
  if (layout.empty() || layout == "all") {
    static constexpr int kAll[] = {1, 3, 4, 6};
    return channel >= 1 && channel <= 4 ? kAll[channel - 1] : -1;
  }
  if (layout == "one") return channel == 1 ? 0 : -1;
  if (layout == "one-two") return channel == 1 ? 2 : channel == 2 ? 5 : -1;
  if (layout == "three-four") return channel == 3 ? 2 : channel == 4 ? 5 : -1;
  return -1;
}

void SetGraphArea(GraphCanvas& canvas, float k, GraphRect& rect, int position, int16_t legendShown) {
  rect = PaneRect(canvas.Width(), canvas.Height(), position, legendShown == -1);
  // A position outside 0..6 keeps the quadrant size of the first step.
  canvas.SetFontSize(PaneFontSize(position >= 0 && position <= 6 ? position : 1, k));
}

void SetPaneFormat(GraphState& g, int pane, bool isActive, int16_t inUse, double xStart, double xStep,
                   double refValue, double scalePerDiv, double refPosition, int32_t numPoints,
                   std::string_view units, int16_t isSmith, int16_t isTimeDomain, int16_t isPolar) {
  if (pane < 0 || pane >= kGraphPanes) return;
  PaneFormat& f = g.PaneFormats[pane];
  f.IsActive = isActive ? -1 : 0;
  f.InUse = inUse;
  // Only one pair of axis fields is written; the other keeps its earlier values, so readers must
  // check IsTimeDomain first.
  if (isTimeDomain == 0) {
    f.StimStart = xStart;
    f.StimStep = xStep;
  } else {
    f.TimeStart = ToSingle(xStart);
    f.TimeStep = ToSingle(xStep);
  }
  f.RefValue = refValue;
  f.ScalePerDiv = ToSingle(scalePerDiv);
  f.RefPosition = ToInt16(refPosition);
  f.NumPoints = numPoints;
  f.Units = std::string(units);
  f.IsSmith = isSmith;
  f.IsTimeDomain = isTimeDomain;
  f.IsPolar = isPolar;
}

}  // namespace vorn
