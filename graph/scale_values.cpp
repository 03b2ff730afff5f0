/*
 * Turns the grid lines of a rectangular pane into values and draws the marks to the left of it.
 * One formula gives the value at a line, and both the column width and the printed labels are
 * built from it. Drawing reads the pane's rectangle from its stored record, so that record must be
 * filled first. The channel's handle positions are written even when no values are printed.
 */
#include "graph/scale_values.h"

#include <cmath>

#include "base/format_mask.h"
#include "graph/graph_canvas.h"
#include "state/vna_state.h"

namespace vorn {

namespace {

double LineValue(int i, int refPosition, double scalePerDiv, double refValue) {
  return refValue + scalePerDiv * (refPosition - i);
}

// Infinity equals its own floor, so without the finite test it would count as whole.
bool Whole(double v) { return std::isfinite(v) && std::floor(v) == v; }

}  // namespace

std::string ScaleColumnText(int divisions, int refPosition, double scalePerDiv, double refValue) {
  std::string chosen = FormatMask(LineValue(1, refPosition, scalePerDiv, refValue), "#0.##");
  for (int i = 2; i <= divisions - 1; ++i) {
    std::string t = FormatMask(LineValue(i, refPosition, scalePerDiv, refValue), "#0.##");
    if (t.size() > chosen.size()) chosen = std::move(t);
  }
  if (scalePerDiv < 1) chosen += ".0";
  return chosen;
}

std::vector<ScaleLabel> ScaleValueLabels(int divisions, int refPosition, double scalePerDiv, double refValue) {
  // Both numbers must be whole to drop the decimals: scale 10 with reference -3.5 puts every line
  // on a half, so it takes "#0.0".
  const char* mask = scalePerDiv < 1 ? "#0.00" : (Whole(scalePerDiv) && Whole(refValue)) ? "#0" : "#0.0";
  std::vector<ScaleLabel> out;
  for (int i = 1; i <= divisions - 1; ++i) {
    if (i == refPosition) continue;
    const double v = LineValue(i, refPosition, scalePerDiv, refValue);
    const bool wide = divisions == 12 ? (refPosition - i) < 0 : v < 0;
    out.push_back({i, FormatMask(v, mask), wide});
  }
  return out;
}

void DrawScaleValues(GraphCanvas& canvas, GraphState& g, const ColourRoles& colours, DisplayChannel& channel,
                     int pane, int refPosition, double scalePerDiv, double refValue, int16_t showGraphValues) {
  if (pane < 0 || pane >= kGraphPanes) return;
  const PaneFormat& f = g.PaneFormats[pane];
  g.CanvasRect = {f.Left, f.Top, f.Right, f.Bottom};
  const double left = f.Left, top = f.Top, H = static_cast<double>(f.Bottom) - f.Top;
  const int D = g.GridDivisions;
  const double TWR = canvas.TextWidth("R"), THR = canvas.TextHeight("R");
  canvas.SetForeColour(colours.TextColour);
  canvas.SetLineStyle(0);

  canvas.MoveTo(NearestPixel(left), NearestPixel(top - 0.8 * THR));
  canvas.LineTo(NearestPixel(left), NearestPixel(top - 0.2 * THR));
  canvas.LineTo(NearestPixel(left + TWR), NearestPixel(top - 0.5 * THR));
  canvas.LineTo(NearestPixel(left), NearestPixel(top - 0.8 * THR));

  const double yref = D != 0 ? top + refPosition * H / D : top;
  canvas.MoveTo(NearestPixel(left - 1.1 * TWR), NearestPixel(yref - 0.3 * THR));
  canvas.LineTo(NearestPixel(left - 1.1 * TWR), NearestPixel(yref + 0.3 * THR));
  canvas.LineTo(NearestPixel(left - 0.3 * TWR), NearestPixel(yref));
  canvas.LineTo(NearestPixel(left - 1.1 * TWR), NearestPixel(yref - 0.3 * THR));

  channel.RefArrowX = NearestPixel(left - 0.7 * TWR);
  channel.RefLineY = NearestPixel(yref);
  channel.DivisionHeight = D != 0 ? NearestPixel(H / D) : 0;

  if (showGraphValues != -1 || D == 0) return;
  const double TWV = canvas.TextWidth(ScaleColumnText(D, refPosition, scalePerDiv, refValue));
  canvas.SetBold(false);
  for (const ScaleLabel& l : ScaleValueLabels(D, refPosition, scalePerDiv, refValue)) {
    // Print moves the cursor to the left edge of the next line, so both coordinates are set again
    // for each label.
    canvas.CurrentX = l.wide ? left - 1.1 * TWV : left - TWV;
    canvas.CurrentY = top - 0.3 * THR + H * l.line / D;
    canvas.Print(l.text);
  }
}

}  // namespace vorn
