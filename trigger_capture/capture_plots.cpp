/*
 * Turns the typed sweep text into a counted, sorted list and draws the listed sweeps of a capture
 * set on a graph, against frequency or against sweep number. Both plots clear the graph, set grid,
 * captions, range and title, and then fill one element per trace, with the first trace going into
 * the element that clearing leaves. Each plotted value comes from one helper, which reads the
 * complex sample, divides it by the reference sweep if there is one, and converts it to the chosen
 * format. Without a valid format the elements are still made but get no points.
 */
#include "trigger_capture/capture_plots.h"

#include <algorithm>
#include <cmath>

#include "base/number_text.h"
#include "base/text_number.h"
#include "instrument/numeric.h"

namespace vorn {

namespace {

// Indexed by q in the order of CaptPart, which ValueAt relies on when it turns q into a part
// number.
constexpr const char* kNames[4] = {"S11", "S21", "S12", "S22"};

struct FormatTexts {
  const char* caption;
  const char* title;
  const char* titleNorm;
  const char* prefix;
  const char* prefixNorm;
};
// Indexed by PlotFormat, so the rows must stay in the order of that enum.
constexpr FormatTexts kFormats[5] = {
    {"dB", "Magnitude (dB)", "Normalised Magnitude (dB)", "Magnitude (dB) - Frequency: ",
     "Normalised Magnitude (dB) - Frequency: "},
    {"Degrees", "Phase (degrees)", "Normalised Phase (degrees)", "Phase (degrees) - Frequency: ",
     "Normalised Phase (degrees) - Frequency: "},
    {"U", "Magnitude (U)", "Normalised Magnitude (U)", "Magnitude (U) - Frequency: ",
     "Normalised Magnitude (U) - Frequency: "},
    {"U", "Real (U)", "Normalised Real (U)", "Real (U) - Frequency: ", "Normalised Real (U) - Frequency: "},
    {"U", "Imaginary (U)", "normalised Imaginary (U)", "Imaginary (U) - Frequency: ",
     "Normalised Imaginary (U) - Frequency: "},
};

// First index q, second the position in the sweep list less one. A trace's colour therefore
// follows its place in the list, not its sweep number.
constexpr Rgb kColours[4][16] = {
    {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 0}, {0, 0, 0}, {0, 255, 255}, {255, 0, 255},
     {255, 102, 127}, {153, 0, 153}, {0, 0, 153}, {0, 153, 153}, {0, 204, 0}, {255, 128, 0},
     {255, 51, 51}, {102, 0, 0}, {153, 76, 0}},
    {{127, 102, 200}, {25, 195, 150}, {0, 45, 123}, {25, 51, 51}, {255, 80, 80}, {100, 51, 51},
     {255, 0, 51}, {255, 0, 127}, {153, 0, 56}, {90, 0, 153}, {0, 90, 153}, {0, 180, 50},
     {45, 128, 10}, {132, 51, 51}, {112, 40, 0}, {240, 56, 0}},
    {{125, 50, 25}, {240, 56, 0}, {112, 40, 0}, {132, 51, 51}, {45, 128, 10}, {100, 51, 51},
     {255, 0, 51}, {255, 0, 127}, {153, 0, 56}, {90, 0, 153}, {0, 90, 153}, {0, 180, 50},
     {255, 80, 80}, {25, 51, 51}, {0, 45, 123}, {25, 195, 150}},
    {{125, 255, 10}, {140, 56, 200}, {150, 50, 100}, {200, 80, 120}, {80, 80, 10}, {180, 0, 25},
     {255, 110, 0}, {255, 90, 90}, {150, 50, 50}, {190, 50, 10}, {0, 90, 150}, {20, 120, 50},
     {255, 80, 80}, {210, 50, 150}, {40, 40, 170}, {255, 190, 190}},
};

struct SingleStyle {
  Rgb colour;
  int symbol;
};
constexpr SingleStyle kSingle[4] = {{{0, 0, 255}, 2}, {{255, 0, 0}, 3}, {{0, 255, 0}, 6}, {{0, 255, 255}, 5}};

// Null for an index outside the table, -1 included; callers then leave the title alone and plot no
// points.
const FormatTexts* Texts(int index) { return index >= 0 && index <= 4 ? &kFormats[index] : nullptr; }

// The format's value of parameter q at point p of sweep s, normalised to refSweep.
double ValueAt(const CaptureSet& set, int formatIndex, int q, int p, int s, int refSweep) {
  // Real and imaginary parts alternate in CaptPart, so q = 2 reads parts 4 and 5, S12Re and S12Im.
  double re = set.At(static_cast<CaptPart>(2 * q), p, s);
  double im = set.At(static_cast<CaptPart>(2 * q + 1), p, s);
  // The division is complex and comes before the format conversion, so a reference sweep plotted
  // against itself gives 0 dB and 0 degrees wherever its sample is not zero.
  if (refSweep > 0) {
    double nr = 0.0, ni = 0.0;
    CplxDiv(re, im, set.At(static_cast<CaptPart>(2 * q), p, refSweep),
            set.At(static_cast<CaptPart>(2 * q + 1), p, refSweep), nr, ni);
    re = nr;
    im = ni;
  }
  switch (static_cast<PlotFormat>(formatIndex)) {
    case PlotFormat::LogMag: return MagTodB(re, im);
    case PlotFormat::Phase: return PhaseDeg(re, im);
    case PlotFormat::LinMag: return CplxMag(re, im);
    case PlotFormat::Real: return re;
    case PlotFormat::Imag: return im;
  }
  return 0.0;
}

// Holds the count in element 0 to what the vector really has, so that indices 1 to n stay inside
// it; a default request with an empty list gives 0.
int Listed(const SweepList& list) {
  return list.empty() ? 0 : std::clamp(list[0], 0, static_cast<int>(list.size()) - 1);
}

}  // namespace

// Splits at commas and then at blanks, reads each item as a number or an a-b range, and sorts what
// it keeps. With 6 sweeps captured, "5, 1-2, 9" drops the 9 and gives 3, 1, 2, 5. Items after the
// 64th are ignored, and repeated sweeps stay repeated.
SweepList ParseSweepList(const std::string& text, int captured) {
  SweepList list(kSweepListSize, 0);
  std::vector<std::string> items;
  std::size_t from = 0;
  while (from <= text.size() && items.size() < 64) {
    const std::size_t comma = std::min(text.find(',', from), text.size());
    const std::string piece = text.substr(from, comma - from);
    std::size_t at = 0;
    while (at <= piece.size() && items.size() < 64) {
      const std::size_t blank = std::min(piece.find(' ', at), piece.size());
      if (blank > at) items.push_back(piece.substr(at, blank - at));
      at = blank + 1;
    }
    from = comma + 1;
  }
  int k = 0;
  // Writes a 0 behind each new entry as the end mark for the count below. The last entry goes to
  // index 1024 and its mark to 1025, which is why the list has kCaptureSweeps + 2 elements.
  auto append = [&](long long v) {
    if (k >= kCaptureSweeps) return false;  // the list is full
    list[static_cast<std::size_t>(k + 1)] = static_cast<int>(v);
    list[static_cast<std::size_t>(k + 2)] = 0;
    ++k;
    return true;
  };
  // The clamp to 2e9 keeps the later narrowing to int in range, however large the typed number.
  auto whole = [](double v) { return static_cast<long long>(std::clamp(RoundHalfEven(v), -2e9, 2e9)); };
  for (const std::string& item : items) {
    const std::size_t dashes = static_cast<std::size_t>(std::count(item.begin(), item.end(), '-'));
    if (dashes == 0) {
      const double v = Val(item);
      // A single number past the capture is dropped, while a range is cut: with 6 captured, "4-99"
      // gives 4, 5 and 6.
      if (v > captured) continue;
      append(whole(v));
    } else if (dashes == 1) {
      const std::size_t dash = item.find('-');
      // Sweeps are never negative: a range starts at 0 at the lowest.
      const long long a = std::max<long long>(whole(Val(item.substr(0, dash))), 0);
      const long long b = std::min<long long>(whole(Val(item.substr(dash + 1))), captured);
      for (long long l = a; l <= b; ++l)
        if (!append(l)) break;
    } else {
      // An item with two or more dashes voids the whole text: the count becomes 0 whatever was
      // read before it.
      list[0] = 0;
      return list;
    }
  }
  // Counts up to the first 0 mark, 16 at most. The cut comes before the sort, so the first 16
  // sweeps as typed are kept, not the 16 lowest. The count starts at 1 without looking at element
  // 1.
  int n = 1;
  while (n < kPlotMaxSweeps && list[static_cast<std::size_t>(n + 1)] != 0) ++n;
  list[0] = n;
  std::sort(list.begin() + 1, list.begin() + 1 + n);
  return list;
}

// Positions outside the table get the default Rgb, which is black.
Rgb TraceColour(int q, int position) {
  if (q < 0 || q > 3 || position < 1 || position > 16) return {};
  return kColours[q][position - 1];
}

void PlotSweeps(CaptureGraph& graph, const CaptureSet& set, const PlotRequest& r) {
  const FormatTexts* f = Texts(r.formatIndex);
  graph.Clear();
  graph.SetGridDivisions(10, 10);
  graph.SetCaptions("Frequency (MHz)", f ? f->caption : "");
  graph.SetRange(set.CaptStartFreq / 1e6, set.CaptStopFreq / 1e6, r.yMin, r.yMax);
  if (f) graph.SetTitle(r.refSweep > 0 ? f->titleNorm : f->title);
  const int n = Listed(r.list);
  const int points = std::clamp(set.CaptNumPoints, 0, kMaxPoints);
  int e = 0;
  for (int q = 0; q < 4; ++q) {
    if (!r.params[static_cast<std::size_t>(q)]) continue;
    for (int t = 1; t <= n; ++t) {
      const int s = r.list[static_cast<std::size_t>(t)];
      // The graph already has element 0 after Clear, so e stays equal to the number of the element
      // being filled.
      if (e > 0) graph.AddElement();
      // With all four parameters and 16 sweeps each, S12 fills elements 32 to 47: those from 38 on
      // get an empty name, and those from 36 on are not identified.
      const bool late = (q == 2 || q == 3) && e >= 38;
      graph.SetElementName(late ? "" : std::string(kNames[q]) + "_" + IntegerText(s));
      graph.SetElementLineColour(TraceColour(q, t));
      if (q != 2 || e < 36) graph.SetElementIdentification(true);
      if (f)
        for (int i = 1; i <= points; ++i)
          graph.PlotPoint((set.CaptStartFreq + (i - 1) * set.CaptStepFreq) / 1e6,
                          ValueAt(set, r.formatIndex, q, i, s, r.refSweep), e);
      ++e;
    }
  }
}

void PlotSingleFreq(CaptureGraph& graph, const CaptureSet& set, const PlotRequest& r) {
  const FormatTexts* f = Texts(r.formatIndex);
  const int n = Listed(r.list);
  // The list is ascending, so its first and last entries bound the sweep axis.
  const int first = n > 0 ? r.list[1] : 0;
  const int last = n > 0 ? r.list[static_cast<std::size_t>(n)] : 0;
  // The axis runs from first to last + 1 and so spans w sweeps. Sweeps 1 to 3 give w = 3 and 6
  // divisions of half a sweep; 1 to 8 give 8 divisions of one sweep; above 16 there are 10
  // divisions.
  const int w = last - first + 1;
  // Points count from 1: with a start of 1 MHz and a step of 0.5 MHz, point 4 is 2.5 MHz.
  const double mhz = RoundHalfEven(((r.point - 1) * set.CaptStepFreq + set.CaptStartFreq) / 1e6, 4);
  graph.Clear();
  graph.SetGridDivisions(w < 4 ? 2 * w : w <= 16 ? w : 10, 10);
  graph.SetCaptions("Sweep", f ? f->caption : "");
  graph.SetRange(first, last + 1, r.yMin, r.yMax);
  if (f) graph.SetTitle(std::string(r.refSweep > 0 ? f->prefixNorm : f->prefix) + GeneralText(mhz) + " MHz");
  bool any = false;
  for (int q = 0; q < 4; ++q) {
    if (!r.params[static_cast<std::size_t>(q)]) continue;
    if (any) graph.AddElement();
    any = true;
    graph.SetElementName(kNames[q]);
    graph.SetElementLineColour(kSingle[q].colour);
    graph.SetElementFilledPoints(true);
    graph.SetElementPointSymbol(kSingle[q].symbol);
    graph.SetElementPointColour(kSingle[q].colour);
    graph.SetElementShown(true);
  }
  if (any) graph.SetElementIdentification(true);
  if (!f) return;
  // This pass skips the same parameters as the one above, so e meets the element made for each.
  int e = 0;
  for (int q = 0; q < 4; ++q) {
    if (!r.params[static_cast<std::size_t>(q)]) continue;
    for (int j = 1; j <= n; ++j) {
      const int s = r.list[static_cast<std::size_t>(j)];
      const double y = ValueAt(set, r.formatIndex, q, r.point, s, r.refSweep);
      graph.PlotPoint(s, y, e);
      // The second point at the same y makes the sweep a level step that ends just before the next
      // listed one. Sweeps 3 and 5 run from 3 to 4.9 and from 5 to 5.9.
      graph.PlotPoint(j == n ? s + 0.9 : r.list[static_cast<std::size_t>(j + 1)] - 0.1, y, e);
    }
    ++e;
  }
}

}  // namespace vorn
