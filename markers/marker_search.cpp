// The two "Find" buttons of "Markers Set Up": the extreme of the active channel's
// plotted trace, and with a band box the two points either side nearest the extreme
// -3/-6 dB (peak) or +3/+6 dB (minimum).

#include <cmath>

#include "markers/marker_tables.h"
#include "markers/markers_set_controller.h"

namespace vorn {

namespace {

// The band walk's target and stop for one graph kind.
struct Band {
  bool log = true;
  double d = 0.0;
  double ratio = 1.0;      // 10^(d / 20)
  double stopRatio = 1.0;  // 10^(1.5 d / 20)
};

}  // namespace

void MarkersSetController::Search(bool peak) {
  // A stop inside leaves what was done so far and skips the redraw.
  if (SearchSteps(peak)) graph_.RedrawGraph(false);
}

bool MarkersSetController::SearchSteps(bool peak) {
  auto& rows = s_.markers.MarkerSetup;
  DialogControl& bandA = peak ? Check9 : Check11;
  DialogControl& bandB = peak ? Check10 : Check12;
  const bool band = bandA.Value || bandB.Value;

  SelectDisplayOn(true);
  s_.markers.MarkersOn = true;
  if (band || !peak) {
    ShowCheck[0].Value = true;
    rows[0].Shown = true;
  }
  int a = 0;
  for (int k = 1; k <= 4; ++k)
    if (rows[k - 1].Active) a = k;
  int c = 0;
  for (int n = 1; n <= 4; ++n)
    if (s_.display.DisplayChannels[n - 1].IsActive) c = n;
  const std::string kind = c >= 1 ? s_.display.DisplayChannels[c - 1].GraphType : std::string("\x01");
  const bool mag = kind == "LinMag" || kind == "LogMag";
  if (mag && band) {
    SetRefCheck(1, false);
    SetShowCheck(2, true);
    SetRefCheck(2, true);
    SetShowCheck(3, true);
    SetRefCheck(3, false);
    SetRefCheck(4, false);
    SelectActiveOption(3);
    for (int k = 0; k < 4; ++k) rows[k].Active = rows[k].Reference = false;
    for (int k = 0; k < 3; ++k) rows[k].Shown = true;
    rows[2].Active = true;
    rows[1].Reference = true;
  }
  for (int k = 0; k < 4; ++k) rows[k].Point = GetMarkerPoint(s_, c - 1, k);
  if (c < 1) return false;  // no active channel

  const int n = s_.plan.NumPoints;
  if (n < 1 || n >= kDisplayPointSlots) return false;
  const bool smith = kind == "Smith";
  const auto& pv = s_.arrays.PlottedValues;
  auto value = [&](int i) {
    const double re = pv(c, i, 0);
    if (!smith) return re;
    const double im = pv(c, i, 1);
    return std::sqrt(re * re + im * im);
  };
  int e = 1;
  double ext = value(1);
  for (int i = 2; i <= n; ++i) {
    const double v = value(i);
    if (peak ? v > ext : v < ext) {
      e = i;
      ext = v;
    }
  }
  if (band) {
    rows[0].Point = static_cast<int16_t>(e);
  } else {
    if (a < 1) return false;  // none of markers 1 to 4 is active
    rows[a - 1].Point = static_cast<int16_t>(e);
  }

  if (band) {
    if (!mag) {
      bandA.Value = bandB.Value = false;
    } else {
      Band b;
      b.log = kind == "LogMag";
      b.d = bandA.Value ? (peak ? -3.0 : 3.0) : (peak ? -6.0 : 6.0);
      b.ratio = std::pow(10.0, b.d / 20.0);
      b.stopRatio = std::pow(10.0, 1.5 * b.d / 20.0);
      int cand = 0;
      // One walk outward from the extreme; false when a linear ratio has no extreme
      // to divide by.
      auto walk = [&](int from, int to, int dir) {
        double best = 1000000000.0;
        for (int i = from; dir < 0 ? i >= to : i <= to; i += dir) {
          const double v = value(i);
          double dist, ratio = 0.0;
          if (b.log) {
            dist = std::fabs(v - ext - b.d);
          } else {
            if (ext == 0.0) return false;
            ratio = v / ext;
            dist = std::fabs(ratio - b.ratio);
          }
          if (dist < best && (!peak || v < ext)) {
            cand = i;
            best = dist;
          }
          const bool beyond = b.log ? (peak ? v < ext + 1.5 * b.d : v > ext + 1.5 * b.d)
                                    : (peak ? ratio < b.stopRatio : ratio > b.stopRatio);
          if (beyond) break;
        }
        return true;
      };
      if (!walk(e - 1, 1, -1)) return false;
      rows[1].Point = static_cast<int16_t>(cand);
      if (!walk(e + 1, n, 1)) return false;
      rows[2].Point = static_cast<int16_t>(cand);
    }
  }

  int p = 0;
  for (int k = 0; k < 4; ++k)
    if (rows[k].Active) {
      p = rows[k].Point;
      break;
    }
  WriteStimulus(p, kind == "TD");
  return true;
}

}  // namespace vorn
