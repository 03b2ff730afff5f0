// Page 1 of the mixer files: the conversion-loss window.

#include "base/items.h"
#include "mixer/mixer_files.h"
#include "mixer/mixer_files_io.h"

namespace vorn {

using mixfile::Points;

namespace {

// The 54 real arrays of the calibration, per point: the complex readings and spares
// one line each, the three term sets as a line of real and a line of imaginary parts.
template <class Page, class Fn>
void ErrTermRows(Page& p, Fn&& row) {
  // One walk over the term arrays serves both directions: TermWriter and TermReader supply Pair
  // and Set, so the order written cannot drift from the order read. A point takes 18 lines of
  // pairs and 6 of term sets, 24 lines with 36 + 18 = 54 numbers.
  auto& raw = p.raw;
  auto& t = p.terms;
  using A = decltype(&raw.LoadP1RF);
  // A is a pointer to const when the page is written and a mutable one when it is read. The order
  // of this list is the file layout; swapping two entries would still read without an error but
  // put the values into the wrong arrays.
  for (A a : {&raw.LoadP1RF, &raw.ThruS11RF, &raw.ThruS11IF, &raw.LoadP1IF, &raw.ThruS22IF, &raw.LoadP2IF,
              &raw.ShortP1RF, &raw.ShortP1IF, &raw.OpenP2IF, &raw.OpenP1RF, &raw.OpenP1IF, &raw.ShortP2IF,
              &t.SpareA1, &t.SpareA2})
    row.Pair(*a);
  row.Set(t.P1RF);
  row.Pair(t.SpareB1);
  row.Pair(t.SpareB2);
  row.Set(t.P1IF);
  row.Set(t.P2IF);
  row.Pair(t.SpareC1);
  row.Pair(t.SpareC2);
}

struct TermWriter {
  mixfile::Writer& w;
  int k;
  void Pair(const MixComplexArray& a) { w.C(a.At(k)).End(); }
  void Set(const MixTermSet& s) {
    const auto u = static_cast<std::size_t>(k);
    w.D(s.e11.Re[u]).D(s.e121.Re[u]).D(s.e22.Re[u]).End();
    w.D(s.e11.Im[u]).D(s.e121.Im[u]).D(s.e22.Im[u]).End();
  }
};

// Results are dropped here because the Reader keeps its first failure: later reads return false
// and store nothing, and the caller's r.Ok() sees it after the row.
struct TermReader {
  mixfile::Reader& r;
  int k;
  void Pair(MixComplexArray& a) { r.C(a, k); }
  void Set(MixTermSet& s) {
    const auto u = static_cast<std::size_t>(k);
    r.D(s.e11.Re[u]) && r.D(s.e121.Re[u]) && r.D(s.e22.Re[u]);
    r.D(s.e11.Im[u]) && r.D(s.e121.Im[u]) && r.D(s.e22.Im[u]);
  }
};

// A kit name holding a comma would be cut there on reading: it is written in quotes
// then (a double quote in it becomes ').
// An empty name is written as an empty quoted item, so the reader does not take the
// next line for it.
std::string KitItem(const std::string& name) {
  // Bare only where the item reader gives back the same text: a name that is empty,
  // begins with a blank or holds a comma, a quote or a control character is quoted (as
  // a String item of the item files).
  bool bare = !name.empty() && name.front() != ' ';
  // The cast matters where char is signed: byte 0xE9 would be -23 there and pass for a control
  // character, forcing quotes on a name that needs none.
  for (char c : name) bare = bare && c != ',' && c != '"' && static_cast<unsigned char>(c) >= 0x20;
  return bare ? name : ItemWriter().String(name).Take();
}

}  // namespace

// The order of sections counts. [sweepplan] has to come before [measvalues] and [errterms], since
// those carry no count of their own and the reader walks them with the plan's MixNumPoints.
std::string WriteMixerPage(const MixerPage1& page) {
  mixfile::Writer w;
  w.Head(1, page.head, true);
  const MixPlanState& s = page.plan;
  // The loops use the count held to 0..201, while the count itself is written as it stands. A plan
  // of 250 points would write 201 rows and then be refused on reading by Count.
  const int n = Points(s.MixNumPoints);
  w.Line("[sweepplan]");
  w.LineI(s.MixNumPoints);
  for (bool f : {s.MixPlanSet, page.flags.MixReflCalApplied, page.flags.MixLevelCalDone, page.flags.MixThruDone,
                 s.MixModeVarLO, s.MixModeSweep, s.MixFixedLO})
    w.LineFlag(f);
  w.D(s.MixRFStart).D(s.MixRFStop).End();
  w.D(s.MixLOStart).D(s.MixLOStop).End();
  w.D(s.MixIFStart).D(s.MixIFStop).End();
  w.LineD(s.MixStep);
  w.S(s.MixLOLevel).End();
  // Plan points are stored from index 1, whereas the result and term arrays below start at index
  // 0.
  for (int i = 1; i <= n; ++i) {
    const MixPlanPoint& p = s.MixPlan[static_cast<std::size_t>(i)];
    w.LineD(p.LOFreq);
    w.LineI(p.Reserved1);
    w.LineD(p.MeasLOFreq);
    w.LineD(p.RFFreq);
    w.LineD(p.RFVolts);
    w.LineI(p.RFLowFreq);
    w.LineD(p.MeasRFFreq);
    w.LineI(p.Reserved2);
    w.LineD(p.IFVolts);
    w.LineI(p.IFLowFreq);
    w.LineD(p.IFFreq);
    w.LineD(p.ThruIFMag);
    w.LineD(p.RxIFFreq);
    w.D(p.LevelRefRe).Zone().D(p.LevelRefIm).End();
  }
  w.S(page.settings.Port1Level).Zone().I(page.settings.BandwidthIndex).End();
  w.Line("[options]");
  for (int o = 1; o <= 3; ++o) w.LineFlag(page.Option[static_cast<std::size_t>(o)]);
  w.LineI(page.HighSide);
  w.LineI(page.Ignore);
  w.Line("[measvalues]");
  const MixResults& m = page.results;
  // Each point holds six single numbers and four complex ones, 6 + 8 = 14 numbers on 10 lines.
  for (int k = 0; k < n; ++k) {
    const auto u = static_cast<std::size_t>(k);
    for (double v : {m.MixRFSource[u], m.MixIFSource[u], m.MixIFRead[u], m.MixRFIncident[u],
                     page.terms.MixIFRxGain[u], page.terms.MixConvLossDB[u]})
      w.LineD(v);
    for (const MixComplexArray* a : {&page.level.MixMeterReflRF, &page.level.MixMeterReflIF, &m.MixRFRefl, &m.MixIFRefl})
      w.C(a->At(k)).End();
  }
  w.Line("[errterms]");
  for (int k = 0; k < n; ++k) ErrTermRows(page, TermWriter{w, k});
  const MixGraphState& g = page.graph;
  w.Line("[scale]");
  w.D(g.MixGraphXMin).D(g.MixGraph2XMin).End();
  w.D(g.MixGraphXMax).D(g.MixGraph2XMax).End();
  w.D(g.MixGraph1YMin).D(g.MixGraph2YMin).End();
  w.D(g.MixGraph1YMax).D(g.MixGraph2YMax).End();
  w.Line("[calkit]");
  w.Line(KitItem(page.KitName));
  w.Line("[P2Cable]");
  w.LineD(page.settings.P2CableLoss);
  return w.Take();
}

// A failure midway leaves `page` partly overwritten, so the caller passes a staging copy and
// commits it after an Ok result, guided by the `seen` marks.
MixerFileRead ReadMixerPage(std::string_view bytes, MixerPage1& page, std::size_t meterCount) {
  MixPlanState& s = page.plan;
  return mixfile::ReadPage(bytes, 1, page, meterCount,
                           [&](mixfile::Reader& r, const std::string& tag, MixerFileSections& seen) {
    if (tag == "[sweepplan]") {
      // The count comes first because the point loop depends on it. If it is refused, MixNumPoints
      // keeps its former value and r.Ok() stops the loop before the first point.
      r.Count(s.MixNumPoints) && r.Flag(s.MixPlanSet) && r.Flag(page.flags.MixReflCalApplied) &&
          r.Flag(page.flags.MixLevelCalDone) && r.Flag(page.flags.MixThruDone) && r.Flag(s.MixModeVarLO) &&
          r.Flag(s.MixModeSweep) && r.Flag(s.MixFixedLO) && r.D(s.MixRFStart) && r.D(s.MixRFStop) &&
          r.D(s.MixLOStart) && r.D(s.MixLOStop) && r.D(s.MixIFStart) && r.D(s.MixIFStop) && r.D(s.MixStep) &&
          r.S(s.MixLOLevel);
      for (int i = 1; i <= Points(s.MixNumPoints) && r.Ok(); ++i) {
        MixPlanPoint& p = s.MixPlan[static_cast<std::size_t>(i)];
        r.D(p.LOFreq) && r.I(p.Reserved1) && r.D(p.MeasLOFreq) && r.D(p.RFFreq) && r.D(p.RFVolts) &&
            r.I(p.RFLowFreq) && r.D(p.MeasRFFreq) && r.I(p.Reserved2) && r.D(p.IFVolts) && r.I(p.IFLowFreq) &&
            r.D(p.IFFreq) && r.D(p.ThruIFMag) && r.D(p.RxIFFreq) && r.D(p.LevelRefRe) && r.D(p.LevelRefIm);
      }
      // These last two reads vouch for the whole section: after any earlier failure they return
      // false, so sweepplan is marked only when everything before them was read too.
      seen.sweepplan = r.S(page.settings.Port1Level) && r.I(page.settings.BandwidthIndex);
    } else if (tag == "[options]") {
      for (int o = 1; o <= 3; ++o) r.Flag(page.Option[static_cast<std::size_t>(o)]);
      seen.options = r.I(page.HighSide) && r.I(page.Ignore);
    } else if (tag == "[measvalues]") {
      MixResults& m = page.results;
      // The count is the one in the staging plan at this moment, from a [sweepplan] read earlier
      // or else what the staging copy started with.
      for (int k = 0; k < Points(s.MixNumPoints) && r.Ok(); ++k) {
        const auto u = static_cast<std::size_t>(k);
        r.D(m.MixRFSource[u]) && r.D(m.MixIFSource[u]) && r.D(m.MixIFRead[u]) && r.D(m.MixRFIncident[u]) &&
            r.D(page.terms.MixIFRxGain[u]) && r.D(page.terms.MixConvLossDB[u]) &&
            r.C(page.level.MixMeterReflRF, k) && r.C(page.level.MixMeterReflIF, k) && r.C(m.MixRFRefl, k) &&
            r.C(m.MixIFRefl, k);
      }
      // With no points the loop does nothing and the section still counts as read.
      seen.measvalues = r.Ok();
    } else if (tag == "[errterms]") {
      for (int k = 0; k < Points(s.MixNumPoints) && r.Ok(); ++k) ErrTermRows(page, TermReader{r, k});
      seen.errterms = r.Ok();
    } else if (tag == "[scale]") {
      MixGraphState& g = page.graph;
      seen.scale = r.D(g.MixGraphXMin) && r.D(g.MixGraph2XMin) && r.D(g.MixGraphXMax) && r.D(g.MixGraph2XMax) &&
                   r.D(g.MixGraph1YMin) && r.D(g.MixGraph2YMin) && r.D(g.MixGraph1YMax) && r.D(g.MixGraph2YMax);
    } else if (tag == "[calkit]") {
      seen.calkit = r.Text(page.KitName);
    } else {
      // ReadPage then tries the next item as a tag, so the values of an unknown section are passed
      // over one by one until a known tag turns up.
      return false;
    }
    return true;
  });
}

}  // namespace vorn
