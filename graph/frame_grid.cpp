/*
 * Draws the fixed background of a pane: the optional legend box, then a rectangular, Smith or
 * polar graticule chosen by the pane's flags. DrawGraphGrid sets the font, lets SetGraphArea work
 * out the pane rectangle in CanvasRect, copies it to the pane record and passes the size or centre
 * to one drawing routine. Positions are computed as doubles and rounded to pixels only when drawn.
 * Pen, font and text position are canvas state shared by all steps, so the order of the selections
 * matters.
 */
#include "graph/frame_grid.h"

#include <algorithm>
#include <cmath>

#include "graph/graph_canvas.h"
#include "graph/pane_layout.h"

namespace vorn {

// Each lower arc mirrors its upper one: its start is 2 pi minus the upper end, and its end 2 pi
// minus the upper start, to within rounding. For x = 2, 6.2832 - 4.0689 = 2.2143. The x = 5 pair
// runs right to the chart's right end (4.71239 is 3 pi / 2), while the others stop at the
// resistance 5 circle. Change both halves of a row together.
const std::array<SmithArc, 5> kSmithReactanceArcs = {{
    {5.0f, 1.9656f, 4.71239f, 1.5708f, 4.3176f},
    {2.0f, 2.4981f, 4.0689f, 2.2143f, 3.7851f},
    {1.0f, 3.15f, 4.382f, 1.9012f, 3.14159f},
    {0.5f, 3.7851f, 4.5461f, 1.7371f, 2.4981f},
    {0.2f, 4.3176f, 4.6457f, 1.6375f, 1.9656f},
}};

const std::array<double, 5> kSmithResistances = {5.0, 2.0, 1.0, 0.5, 0.2};

void SelectPen(GraphCanvas& canvas, const LinePen& pen) {
  canvas.SetForeColour(pen.Colour);
  canvas.SetLineStyle(pen.Style);
  canvas.SetLineWidth(pen.Width);
}

// Each label starts from the rim point of its reactance, then shifts by fractions of its own text
// size to clear the circle. The angle is 2 atan(1/x), so x = 2 gives 0.9273 with cosine 0.6 and
// sine 0.8: for cx = 200 and R = 100 the text starts at x = 260. Values below 1 use the mirrored
// angle and subtract the cosine term. Pixel y grows downwards, so positive reactances subtract the
// sine term.
std::vector<ChartLabel> SmithLabels(GraphCanvas& canvas, double cx, double cy, double R) {
  struct Rule {
    const char* text;
    double theta;  // 0 for the label without an angle
    double (*x)(double cx, double R, double c, double TW);
    double (*y)(double cy, double R, double s, double TH);
  };
  static const Rule kRules[] = {
      {"0", 0.0, [](double cx, double R, double, double TW) { return cx - R - 1.5 * TW; },
       [](double cy, double, double, double TH) { return cy - TH / 2; }},
      {"5", 0.3948, [](double cx, double R, double c, double TW) { return cx + R * c + 0.5 * TW; },
       [](double cy, double R, double s, double TH) { return cy - R * s - TH / 2; }},
      {"-5", 0.3948, [](double cx, double R, double c, double TW) { return cx + R * c + 0.25 * TW; },
       [](double cy, double R, double s, double TH) { return cy + R * s - TH / 4; }},
      {"2", 0.9273, [](double cx, double R, double c, double) { return cx + R * c; },
       [](double cy, double R, double s, double TH) { return cy - R * s - TH; }},
      {"-2", 0.9273, [](double cx, double R, double c, double) { return cx + R * c; },
       [](double cy, double R, double s, double) { return cy + R * s; }},
      {"1", 1.5708, [](double cx, double R, double c, double) { return cx + R * c; },
       [](double cy, double R, double s, double TH) { return cy - R * s - TH; }},
      {"-1", 1.5708, [](double cx, double R, double c, double TW) { return cx + R * c - TW / 2; },
       [](double cy, double R, double s, double TH) { return cy + R * s + TH / 10; }},
      {".5", 0.9273, [](double cx, double R, double c, double TW) { return cx - R * c - TW; },
       [](double cy, double R, double s, double TH) { return cy - R * s - TH; }},
      {"-.5", 0.9273, [](double cx, double R, double c, double TW) { return cx - R * c - TW; },
       [](double cy, double R, double s, double TH) { return cy + R * s + TH / 6; }},
      {".2", 0.3948, [](double cx, double R, double c, double TW) { return cx - R * c - 1.5 * TW; },
       [](double cy, double R, double s, double TH) { return cy - R * s - TH / 1.5; }},
      {"-.2", 0.3948, [](double cx, double R, double c, double TW) { return cx - R * c - 1.3 * TW; },
       [](double cy, double R, double s, double TH) { return cy + R * s - TH / 6; }},
  };
  std::vector<ChartLabel> out;
  out.reserve(std::size(kRules));
  for (const Rule& r : kRules) {
    const double TW = canvas.TextWidth(r.text);
    const double TH = canvas.TextHeight(r.text);
    const double c = std::cos(r.theta), s = std::sin(r.theta);
    out.push_back({r.text, r.x(cx, R, c, TW), r.y(cy, R, s, TH)});
  }
  return out;
}

std::vector<ChartLabel> PolarLabels(GraphCanvas& canvas, double cx, double cy, double R) {
  std::vector<ChartLabel> out;
  // The width of one digit serves as the unit: starting "180" 3.5 digits left of the rim leaves
  // about half a digit of gap.
  const double TW0 = canvas.TextWidth("0"), TH0 = canvas.TextHeight("0");
  out.push_back({"180", cx - R - 3.5 * TW0, cy - TH0 / 2});
  out.push_back({"0", cx + R + 0.5 * TW0, cy - TH0 / 2});
  const double TW1 = canvas.TextWidth("1"), TH1 = canvas.TextHeight("1");
  out.push_back({"90", cx + R * std::cos(1.5708) - TW1, cy - R * std::sin(1.5708) - TH1});
  const double TWm = canvas.TextWidth("-1"), THm = canvas.TextHeight("-1");
  out.push_back({"-90", cx + R * std::cos(1.5708) - TWm / 2, cy + R * std::sin(1.5708) + THm / 10});
  return out;
}

namespace {

void PrintLabels(GraphCanvas& canvas, const std::vector<ChartLabel>& labels) {
  // Print resets CurrentX and moves CurrentY down a line, so both are set again for each label.
  for (const ChartLabel& l : labels) {
    canvas.CurrentX = l.x;
    canvas.CurrentY = l.y;
    canvas.Print(l.text);
  }
}

void DrawRectGrid(GraphCanvas& canvas, const GraphState& g, const ColourRoles& colours, const GraphRect& r) {
  const double W = static_cast<double>(r.Right) - r.Left, H = static_cast<double>(r.Bottom) - r.Top;
  canvas.SetForeColour(colours.OutlineColour);
  canvas.Rectangle(r.Left, r.Top, NearestPixel(r.Left + W), NearestPixel(r.Top + H));
  SelectPen(canvas, g.GridPen);
  for (int i = 1; i <= 9; ++i) {
    // Each line is computed from the left edge, so rounding errors do not add up: with W = 333 and
    // Left = 0 the first lines fall at 33, 67 and 100.
    const int x = NearestPixel(r.Left + W * i / 10.0);
    canvas.Line(x, r.Top, x, NearestPixel(r.Top + H));
  }
  const int D = g.GridDivisions;
  // D divisions need D - 1 inner lines. With D of 1 or less the loop does not run, which also
  // keeps a zero D from being divided by.
  for (int j = 1; j <= D - 1; ++j) {
    const int y = NearestPixel(r.Top + j * H / D);
    canvas.Line(r.Left, y, NearestPixel(r.Left + W), y);
  }
  canvas.SetForeColour(0);
  canvas.SetLineStyle(0);
}

void DrawSmithChart(GraphCanvas& canvas, const GraphState& g, double cx, double cy, double H) {
  const double R = H / 2;
  SelectPen(canvas, g.OutlinePen);
  canvas.Ellipse(NearestPixel(cx - R), NearestPixel(cy - R), NearestPixel(cx + R), NearestPixel(cy + R));
  // MoveTo only stores the start point, so the axis drawn by LineTo takes the grid pen selected in
  // between. That pen's colour also applies to the labels.
  canvas.MoveTo(NearestPixel(cx - R), NearestPixel(cy));
  SelectPen(canvas, g.GridPen);
  canvas.LineTo(NearestPixel(cx + R), NearestPixel(cy));
  PrintLabels(canvas, SmithLabels(canvas, cx, cy, R));
  for (double rr : kSmithResistances) {
    // As fractions of R, a is the circle's radius and c the offset of its centre to the right.
    // Since a + c = 1, all the circles touch the chart's right end. For rr = 1 the circle spans cx
    // to cx + H / 2; for rr = 5 it starts at cx + H / 3.
    const double a = 1.0 / (1.0 + rr), c = rr / (1.0 + rr);
    canvas.Ellipse(NearestPixel(cx + (c - 0.5) * H), NearestPixel(cy - a * H / 2),
                   NearestPixel(cx + (c - 0.5 + a) * H), NearestPixel(cy + a * H / 2));
  }
  for (const SmithArc& arc : kSmithReactanceArcs) {
    // The arcs belong to circles that touch the axis at the chart's right end. For x = 0.5 the
    // radius is 2R, larger than the chart, and no clip is set here, so the table's angles alone
    // keep the arc inside the rim.
    const double rad = R / arc.x;
    canvas.Arc(cx + R, cy - rad, rad, arc.upperStart, arc.upperEnd);
    canvas.Arc(cx + R, cy + rad, rad, arc.lowerStart, arc.lowerEnd);
  }
  canvas.SetForeColour(0);
  canvas.SetLineStyle(0);
}

void DrawPolarChart(GraphCanvas& canvas, const GraphState& g, double cx, double cy, double H) {
  const double R = H / 2;
  SelectPen(canvas, g.OutlinePen);
  // The factors multiply the full height H, so 0.5 is the rim and 0.1 a circle of one fifth of the
  // chart's radius.
  for (double f : {0.5, 0.4, 0.3, 0.2, 0.1})
    canvas.Ellipse(NearestPixel(cx - f * H), NearestPixel(cy - f * H), NearestPixel(cx + f * H),
                   NearestPixel(cy + f * H));
  canvas.MoveTo(NearestPixel(cx - R), NearestPixel(cy));
  SelectPen(canvas, g.GridPen);
  canvas.LineTo(NearestPixel(cx + R), NearestPixel(cy));
  canvas.Line(NearestPixel(cx), NearestPixel(cy - R), NearestPixel(cx), NearestPixel(cy + R));
  // 0.7071 is the sine and cosine of 45 degrees, which puts the ends of both diagonals on the rim.
  const double d = 0.7071 * R;
  canvas.Line(NearestPixel(cx - d), NearestPixel(cy - d), NearestPixel(cx + d), NearestPixel(cy + d));
  canvas.Line(NearestPixel(cx - d), NearestPixel(cy + d), NearestPixel(cx + d), NearestPixel(cy - d));
  PrintLabels(canvas, PolarLabels(canvas, cx, cy, R));
}

}  // namespace

int FrameFontSize(float k) {
  const float size = 10.0f * k * k;
  // Converting a NaN or infinity to int is undefined, so such a scale gets the upper limit.
  // Otherwise k = 0.8 gives 6 and k = 1.2 is capped from 14 to 12.
  if (!std::isfinite(size)) return 12;
  return std::min(12, static_cast<int>(std::floor(size)));
}

void DrawGraphGrid(GraphCanvas& canvas, GraphState& g, const ColourRoles& colours, int pane,
                   int position, int16_t legendShown) {
  // A bad pane index returns before the canvas or g is changed.
  if (pane < 0 || pane >= kGraphPanes) return;
  SelectPen(canvas, g.OutlinePen);
  const float k = g.ScreenScale[0];
  canvas.SetFontSize(FrameFontSize(k));
  // CanvasRect goes back to the whole picture before SetGraphArea is called, so the rectangle of
  // the pane drawn before does not carry over.
  g.CanvasRect = {0, 0, canvas.Width(), canvas.Height()};
  const double L0 = 0, T0 = 0, W0 = canvas.Width(), H0 = canvas.Height();
  const double R0 = L0 + W0, B0 = T0 + H0;
  g.CanvasModeFlag = 0;
  if (legendShown == -1) {
    g.CanvasModeFlag = -1;
    canvas.SetForeColour(g.OutlinePen.Colour);
    // In a picture of 1000 by 600 the box runs from (830, 50) to (980, 573), with the caption one
    // text height above its top edge.
    canvas.Rectangle(NearestPixel(L0 + 0.83 * W0), NearestPixel(T0 + 0.083 * H0),
                     NearestPixel(R0 - 0.02 * W0), NearestPixel(B0 - 0.045 * H0));
    canvas.SetForeColour(colours.TextColour);
    canvas.CurrentX = L0 + 0.83 * W0;
    canvas.CurrentY = T0 + 0.083 * H0 - canvas.TextHeight("MARKERS");
    canvas.Print("MARKERS");
  }
  SetGraphArea(canvas, k, g.CanvasRect, position, legendShown);
  PaneFormat& f = g.PaneFormats[pane];
  // A reference, not a copy: CanvasRect is overwritten by the next pane, so the rectangle is
  // stored in the pane record as well.
  const GraphRect& r = g.CanvasRect;
  f.Left = r.Left;
  f.Top = r.Top;
  f.Right = r.Right;
  f.Bottom = r.Bottom;
  f.Position = static_cast<int16_t>(position);
  const double W = static_cast<double>(r.Right) - r.Left, H = static_cast<double>(r.Bottom) - r.Top;
  const double cx = r.Left + W / 2, cy = r.Top + H / 2;
  // Flags use -1 for true. Smith is tested before polar, so it wins when both are set. The round
  // charts take their diameter from the pane's height alone.
  if (f.IsSmith == 0 && f.IsPolar == 0)
    DrawRectGrid(canvas, g, colours, r);
  else if (f.IsSmith == -1)
    DrawSmithChart(canvas, g, cx, cy, H);
  else
    DrawPolarChart(canvas, g, cx, cy, H);
}

}  // namespace vorn
