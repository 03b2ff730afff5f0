/*
 * Turns marker records into text and prints it in two places: a column at the right of the canvas,
 * and short labels beside the panes. For the column, FormatMarkerReadout and PrintDeltaReadout
 * work out the numbers, format them, and hand the text to FormatStimulusReadout and then
 * FormatValueReadout. That order matters, because the stimulus line stores MarkerFreqMHz in the
 * shared graph state and the Smith value line computes its equivalent element from it.
 * PrintMarkerValue and PrintMarkerReadout make the short labels without touching that frequency.
 */
#include "graph/marker_readout.h"

#include <cmath>

#include "base/format_mask.h"
#include "base/number_text.h"
#include "base/text_number.h"
#include "graph/channel_annotation.h"
#include "graph/graph_canvas.h"
#include "instrument/numeric.h"

namespace vorn {

namespace {

constexpr double kTwoPi = 6.28319;

bool ValidPane(int pane) { return pane >= 0 && pane < kGraphPanes; }
bool ValidMarker(int m) { return m >= 0 && m < kMarkersPerChannel; }

struct Cplx {
  double re, im;
};

// Zo (1 + g) / (1 - g).
Cplx ReflToZ(double zo, double gRe, double gIm) {
  double re = 0, im = 0;
  // Complex division of 1 + g by 1 - g. With zo = 50 and g = 0.5 it is 1.5 / 0.5 = 3, so 150 ohms;
  // at g = 1 the divisor is zero and the result is whatever CplxDiv gives.
  CplxDiv(1.0 + gRe, gIm, 1.0 - gRe, -gIm, re, im);
  return {zo * re, zo * im};
}

struct PanePoint {
  bool smith, polar, td;
};
// Smith and polar count only when the flag is exactly -1, whereas any nonzero value means time
// domain.
PanePoint KindOf(const PaneFormat& f) { return {f.IsSmith == -1, f.IsPolar == -1, f.IsTimeDomain != 0}; }

// A marker's two values as its chart reads them: resistance and reactance on a Smith
// chart, magnitude and phase (degrees, single precision) on a polar chart.
void ChartForm(const VnaState& s, const PanePoint& kind, double& m1, double& m2) {
  if (kind.smith) {
    const Cplx z = ReflToZ(s.enh.SystemZo, m1, m2);
    m1 = z.re, m2 = z.im;
  } else if (kind.polar) {
    // The phase has to be taken before m1 is overwritten, since it needs both original parts. On a
    // chart that is neither Smith nor polar the values pass through unchanged.
    const float phase = PhaseDeg(m1, m2);
    m1 = static_cast<float>(CplxMag(m1, m2));
    m2 = phase;
  }
}

// Keeps a later 1 / v finite. Anything closer to zero than 1e-7 becomes +1e-7, even a tiny
// negative value; larger negatives keep their sign.
double Floor1e7(double v) { return std::fabs(v) < 1e-7 ? 1e-7 : v; }

// The converted quantity of a marker point on a channel with "Convert marker readout":
// |Z|, R or X of the point's reflection; false for graph types without a conversion.
bool ConvertedQuantity(const VnaState& s, int pane, int point, double& q) {
  const std::string& type = s.display.DisplayChannels[pane].GraphType;
  if (type != "LinMag" && type != "Real" && type != "Imag") return false;
  const int channel = pane + 1;
  if (!ChannelPointArray<double>::InRange(channel, point, 0)) return false;
  // The reflection comes from the complex channel data, not from the record's ValueX and ValueY,
  // which hold what the chart plots.
  const Cplx z = ReflToZ(s.enh.SystemZo, s.arrays.TraceComplex(channel, point, 0), s.arrays.TraceComplex(channel, point, 1));
  if (type == "LinMag") q = std::max(CplxMag(z.re, z.im), 1e-7);
  else if (type == "Real") q = Floor1e7(z.re);
  else q = Floor1e7(z.im);
  return true;
}

// The stimulus of point p of a pane: ms in CW mode, ns in time domain, else MHz.
double Stimulus(const VnaState& s, const PaneFormat& f, int p) {
  // Points count from 1, so point 1 is the start of the axis. CW mode is tested first and wins
  // over time domain. A start and step of 1e6 Hz give 101 MHz at point 101.
  const double k = p - 1;
  if (s.plan.CWMode) return k * s.plan.CWTime;
  if (f.IsTimeDomain != 0) return static_cast<double>(f.TimeStart) + k * static_cast<double>(f.TimeStep);
  return (f.StimStart + k * f.StimStep) / 1e6;
}

void PrintInColumn(GraphCanvas& canvas, VnaState& s, int slot, std::string_view line, double lines) {
  const double oldSize = canvas.FontSize();
  canvas.SetFontSize(ReadoutFontSize(s.graph.ScreenScale[0], 8));
  SetCanvasToPicture(canvas, s.graph);
  const double L = 0, T = 0, W = canvas.Width(), H = canvas.Height();
  const double w = canvas.TextWidth(line), h = canvas.TextHeight(line);
  canvas.CurrentX = L + 0.83 * W + (0.15 * W - w) / 2;
  // Each slot is 3.6 text heights tall, and lines moves the text within it. With H = 600, h = 10
  // and slot 1, the stimulus line (2) lands at 90 + 20 + 36 = 146 and the value line (3) at 156.
  canvas.CurrentY = T + 0.15 * H + lines * h + slot * 4 * 0.9 * h;
  canvas.Print(line);
  canvas.SetFontSize(oldSize);
}

}  // namespace

double EffectiveDielectric(const VnaState& s) {
  const double e = s.enh.EffDielectric;
  // Callers take the square root and divide by it, so zero, negative, NaN and infinite values all
  // become 1.
  return e > 0 && std::isfinite(e) ? e : 1.0;
}

std::string ShortValueText(double v) {
  // The mask rounds and the trip through Val drops trailing zeros: 12345 becomes 12.3 with a k.
  // The size test precedes rounding, so 999.996 shows as 1000 without the k.
  if (std::fabs(v) >= 1000) return ShortText(Val(FormatMask(v / 1000, "#0.0"))) + "k";
  return ShortText(Val(FormatMask(v, "#0.00")));
}

std::string StimulusReadoutText(VnaState& s, std::string_view text, bool timeDomain) {
  const double v = Val(text);
  if (s.plan.CWMode) {
    // Exactly 1000 still reads in ms; 1500 becomes 1.500 s.
    if (v > 1000) return FormatMask(v / 1000, "#0.000") + " s";
    return std::string(text) + " ms";
  }
  if (timeDomain) {
    // Nanoseconds to the distance covered in that time, not halved for a return path: 10 ns gives
    // 2.9979 m with a dielectric of 1 and half that with 4.
    const double d = v * 1e-9 * kSpeedOfLight / std::sqrt(EffectiveDielectric(s));
    return std::string(text) + " ns, " + FormatMask(d, "#0.0000") + " m";
  }
  // Only this branch updates the frequency; CW and time-domain readouts leave the earlier value in
  // place.
  s.graph.MarkerFreqMHz = RoundHalfEven(v);
  return std::string(text) + " MHz";
}

std::string ValueReadoutText(VnaState& s, std::string_view first, std::string_view second, std::string_view units,
                             bool smith, bool polar, bool delta, bool admittance, int pane) {
  std::string line;
  if (!smith && !polar && !admittance) {
    line = std::string(first) + " " + std::string(units);
    if (ValidPane(pane)) {
      const DisplayChannel& c = s.display.DisplayChannels[pane];
      // Only a reflection can be turned into an impedance, so transmission channels and
      // differences between markers get no ohms.
      if ((c.Parameter == "S11" || c.Parameter == "S22") && c.GraphType == "TD" && !delta) {
        const double rho = Val(first);
        double d = 1 - rho;
        // Near rho = 1 the divisor would vanish, so it is held at 0.002: with a SystemZo of 50,
        // rho = 1 reads 50000.0 ohms, while rho = 0.5 gives 75 / 0.5 = 150.0.
        if (std::fabs(d) < 0.002) d = rho < 0 ? -0.002 : 0.002;
        const double z = (rho + 1) * s.enh.SystemZo / d;
        line += ",  " + FormatMask(z, "#0.0") + "ohms";
      }
    }
    return line;
  }
  if (smith) {
    line = std::string(first) + ",  " + std::string(second) + " j";
    if (!delta) {
      // A stimulus of 0.5 MHz or less was rounded to 0, which would divide by zero below. The
      // raised value is written back to the shared state.
      if (s.graph.MarkerFreqMHz < 0.3) s.graph.MarkerFreqMHz = 0.3;
      const double f = s.graph.MarkerFreqMHz;
      const double x = Val(second);
      const bool capacitive = x < 0;
      // Negative reactance is read as a capacitor, 1 / (2 pi f |x|), the rest as an inductor, x /
      // (2 pi f). At 100 MHz, -50 ohms gives 31.83 pF and +50 ohms 79.58 nH. Zero counts as
      // inductive and shows 0.00pH.
      const double e = capacitive ? -1.0 / (1e6 * x * f * kTwoPi) : x / (f * kTwoPi * 1e6);
      double scaled;
      std::string unit;
      if (e < 1e-9) scaled = e / 1e-12, unit = capacitive ? "pF" : "pH";
      else if (e >= 1e-6) scaled = e / 1e-6, unit = capacitive ? "uF" : "uH";
      else scaled = e / 1e-9, unit = capacitive ? "nF" : "nH";
      line += ",  " + FormatMask(scaled, "#0.00") + unit;
    }
    return line;
  }
  if (admittance) return std::string(first) + "R, " + std::string(second) + "mho";
  // The byte B0 is the degree sign in Latin-1, so this string is not UTF-8.
  return std::string(first) + std::string(units) + ",  " + std::string(second) + "\xB0";
}

void FormatStimulusReadout(GraphCanvas& canvas, VnaState& s, int slot, std::string_view text, bool timeDomain) {
  PrintInColumn(canvas, s, slot, StimulusReadoutText(s, text, timeDomain), 2);
}

void FormatValueReadout(GraphCanvas& canvas, VnaState& s, int slot, std::string_view first, std::string_view second,
                        std::string_view units, bool smith, bool polar, bool delta, bool admittance, int pane) {
  PrintInColumn(canvas, s, slot, ValueReadoutText(s, first, second, units, smith, polar, delta, admittance, pane), 3);
}

void FormatMarkerReadout(GraphCanvas& canvas, VnaState& s, int pane, int marker, int slot) {
  if (!ValidPane(pane) || !ValidMarker(marker)) return;
  const MarkerRecord& r = s.markers.MarkerTable[pane][marker];
  const PaneFormat& f = s.graph.PaneFormats[pane];
  const PanePoint kind = KindOf(f);
  double m1 = r.ValueX, m2 = r.ValueY;
  bool admittance = false;
  double q = 0;
  // Conversion replaces both values, the second being the reciprocal of the first.
  // ConvertedQuantity never returns a q closer to zero than 1e-7, so the division stays finite.
  if (s.display.MarkerReadoutConvert[pane] && ConvertedQuantity(s, pane, r.Point, q)) {
    m1 = q;
    m2 = 1.0 / m1;
    admittance = true;
  }
  ChartForm(s, kind, m1, m2);
  const double stim = Stimulus(s, f, r.Point);
  FormatStimulusReadout(canvas, s, slot, FormatMask(stim, s.plan.CWMode ? "###0.0" : "###0.0000"), kind.td);
  const char* mask = kind.polar ? "#0.00" : "#0.000";
  FormatValueReadout(canvas, s, slot, FormatMask(m1, mask), FormatMask(m2, mask), f.Units, kind.smith, kind.polar,
                     false, admittance, pane);
}

void PrintDeltaReadout(GraphCanvas& canvas, VnaState& s, int pane, int refMarker, int activeMarker) {
  if (!ValidPane(pane) || !ValidMarker(refMarker) || !ValidMarker(activeMarker)) return;
  const MarkerRecord& r = s.markers.MarkerTable[pane][refMarker];
  const MarkerRecord& a = s.markers.MarkerTable[pane][activeMarker];
  const PaneFormat& f = s.graph.PaneFormats[pane];
  const PanePoint kind = KindOf(f);
  // Differences are active minus reference, so a marker to the left of the reference reads
  // negative.
  const double dStim = s.plan.CWMode ? (a.Point - r.Point) * s.plan.CWTime : Stimulus(s, f, a.Point) - Stimulus(s, f, r.Point);
  // Outside CW and time domain this stores the difference as MarkerFreqMHz. The delta value line
  // ignores it, and a marker block sets its own frequency before using it.
  FormatStimulusReadout(canvas, s, 0, FormatMask(dStim, s.plan.CWMode ? "###0.0" : "###0.0000"), kind.td);
  double m1 = 0, m2 = 0, qa = 0, qr = 0;
  bool admittance = false;
  // Both points must convert; if either fails, the delta falls back to the chart's own form.
  if (s.display.MarkerReadoutConvert[pane] && ConvertedQuantity(s, pane, a.Point, qa) &&
      ConvertedQuantity(s, pane, r.Point, qr)) {
    // The outer floor covers equal readings: a difference of 0 becomes 1e-7 and its reciprocal
    // 1e7.
    m1 = Floor1e7(qa - Floor1e7(qr));
    m2 = 1.0 / m1;
    admittance = true;
  } else if (kind.smith) {
    // Each point is converted to an impedance first and then subtracted; converting the difference
    // of the reflections would give another number.
    const Cplx za = ReflToZ(s.enh.SystemZo, a.ValueX, a.ValueY), zr = ReflToZ(s.enh.SystemZo, r.ValueX, r.ValueY);
    m1 = za.re - zr.re;
    m2 = za.im - zr.im;
  } else if (kind.polar) {
    // The differences of magnitude and of phase.
    m1 = static_cast<float>(CplxMag(a.ValueX, a.ValueY)) - static_cast<float>(CplxMag(r.ValueX, r.ValueY));
    m2 = static_cast<double>(PhaseDeg(a.ValueX, a.ValueY)) - PhaseDeg(r.ValueX, r.ValueY);
  } else {
    // m2 stays 0 here, and the plain value line does not print it.
    m1 = a.ValueX - r.ValueX;
  }
  const char* mask = kind.polar ? "#0.00" : "#0.000";
  FormatValueReadout(canvas, s, 0, FormatMask(m1, mask), FormatMask(m2, mask), f.Units, kind.smith, kind.polar, true,
                     admittance, pane);
}

void PrintMarkerValue(GraphCanvas& canvas, VnaState& s, int pane, int marker, int slot) {
  if (!ValidPane(pane) || !ValidMarker(marker)) return;
  const MarkerRecord& r = s.markers.MarkerTable[pane][marker];
  const PaneFormat& f = s.graph.PaneFormats[pane];
  const PanePoint kind = KindOf(f);
  double m1 = r.ValueX, m2 = r.ValueY;
  ChartForm(s, kind, m1, m2);
  // Smith and polar panes label only the first six markers, indexes 0 to 5.
  if ((kind.smith || kind.polar) && marker >= 6) return;
  const std::string text = FormatMask(slot + 1, "0") + ": " + ShortValueText(m1);
  PrintMarkerReadout(canvas, s, pane, slot, text, ShortValueText(m2), f.Units, kind.smith, kind.polar);
}

void PrintMarkerReadout(GraphCanvas& canvas, VnaState& s, int pane, int slot, std::string_view text,
                        std::string_view second, std::string_view units, bool smith, bool polar) {
  if (!ValidPane(pane)) return;
  const std::string& layout = s.display.ChannelLayout;
  const bool all = layout == "all";
  // Other layouts, such as "one", print no labels and return before the canvas is changed.
  if (!all && layout != "one-two" && layout != "three-four") return;
  const double oldSize = canvas.FontSize();
  canvas.SetFontSize(ReadoutFontSize(s.graph.ScreenScale[0], all ? 6 : 8));
  SetCanvasToPicture(canvas, s.graph);
  const double L = 0, T = 0, W = canvas.Width(), H = canvas.Height();
  std::string line(text);
  double wr;
  if (smith || polar) {
    line += smith ? ", " + std::string(second) + "j" : std::string(units) + ", " + std::string(second) + "\xB0";
    // A fixed sample text sets the column width, so labels keep their places while their values
    // change.
    wr = canvas.TextWidth("2:-100.00,-10.00j");
  } else {
    wr = canvas.TextWidth("2:-120.00");
  }
  const double th = canvas.TextHeight(line);
  // Labels in a row stand 1.2 sample widths apart: with wr = 60, slot 2 starts 144 to the right of
  // slot 0.
  const double o = 1.2 * wr * slot;
  const int n = pane + 1;
  double x, y;
  if (all) {
    x = L + (n == 1 || n == 3 ? 0.025 : 0.44) * W + o;
    y = T + (n <= 2 ? 0.485 : 0.96) * H;
  } else {
    // Channels 1 and 3 are the upper panes of their two-channel layouts. There, plain labels run
    // in a row under the pane, while Smith and polar labels stack downwards 1.9 text heights
    // apart.
    const bool upper = n == 1 || n == 3;
    if (!smith && !polar) {
      x = L + 0.05 * W + o;
      y = T + (upper ? 0.42 : 0.92) * H;
    } else if (upper) {
      x = L + 0.05 * W;
      y = T + 0.05 * H + 1.9 * th * slot;
    } else {
      x = L + 0.23 * W;
      y = T + 0.6 * H + 1.9 * th * slot;
    }
  }
  canvas.CurrentX = x;
  canvas.CurrentY = y;
  canvas.Print(line);
  canvas.SetFontSize(oldSize);
}

}  // namespace vorn
