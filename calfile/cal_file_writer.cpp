#include "calfile/cal_file_writer.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include "base/items.h"
#include "calfile/cal_file_layout.h"
#include "state/cal_in_force.h"

namespace vorn {

namespace {

// The number items of one point of a loop.
size_t ItemsPerPoint(const PointLoop& loop) {
  size_t n = 0;
  for (const PointLine& line : loop) n += line.size();
  return n;
}

// A bound on the file's size, so that its text is allocated once: at most 24 bytes an
// item with its separator ("-1.23456789012345E-100,"), the display data's nine lines of
// each channel's point, and 300 kB for the kit tables and the rest.
constexpr size_t kItemBytes = 24;
// The most threads a section is formatted on.
constexpr unsigned kMaxParts = 4;

// Whether the sweeps keep the isolation terms as a plain isolation step of this session
// measured them (UpdateIsolation2Port, with EnhIsoMeasured set and no enhanced
// isolation). A reader's sweeps take the base terms for a plain isolation, so the file
// carries the isolation in force there.
bool PlainIsolationInForce(const VnaState& s) {
  const CalInForce k = CalInForceOf(s.cal);
  return (k == CalInForce::TwelveTerm || k == CalInForce::UnknownThru) && s.cal.EnhancedIso != 1 &&
         s.cal.EnhIsoMeasured;
}

size_t ExpectedBytes(const VnaState& s) {
  constexpr size_t kItem = kItemBytes;
  const CalFileLoops& L = Loops();
  const auto points = [](int n) { return static_cast<size_t>(std::clamp(n, 0, kMaxPoints)); };
  const bool ut = s.cal.CalUT;
  size_t perPoint = ItemsPerPoint(L.SystemImpedance) + ItemsPerPoint(L.ErrorTerms1) + ItemsPerPoint(L.ErrorTerms2);
  if (s.enh.EnhancedRefPlane) perPoint += ItemsPerPoint(L.EnhancedRefPlane);
  if (ut) perPoint += ItemsPerPoint(L.ErrorBoxes) + ItemsPerPoint(L.ErrorBoxK);
  perPoint += kDisplayChannels * 9;
  size_t perStored = ItemsPerPoint(L.StoredTerms);
  if (ut) perStored += ItemsPerPoint(L.StoredBoxes) + ItemsPerPoint(L.StoredBoxK);
  return 320000 + kItem * (perPoint * points(s.plan.NumPoints) + perStored * points(s.err.OrigNumPoints));
}

class SectionWriter {
public:
  explicit SectionWriter(VnaState& s) : s_(s) { w_.Reserve(ExpectedBytes(s)); }

  std::string Take() { return w_.Take(); }

  void Line(std::string_view text) { w_.String(text).EndLine(); }
  void Flag(bool on) { w_.Flag(on).EndLine(); }
  void Int(long long v) { w_.Integer(v).EndLine(); }
  void Sng(float v) { w_.Single(v).EndLine(); }
  void Dbl(double v) { w_.Double(v).EndLine(); }

  void Loop(const PointLoop& loop, int points) {
    points = std::clamp(points, 0, kMaxPoints);
    std::vector<std::vector<const double*>> lines;
    for (const PointLine& line : loop) {
      lines.emplace_back();
      for (PointArrayOf a : line) lines.back().push_back(a(s_).data());
    }
    const auto format = [&lines](ItemWriter& w, int from, int to) {
      for (int i = from; i < to; ++i)
        for (const auto& line : lines) {
          for (const double* a : line) w.Double(a[i]);
          w.EndLine();
        }
    };
    FormatInParts(points, ItemsPerPoint(loop), format);
  }

  // Formats points [0, points) with format(writer, from, to): a long run in parts on
  // threads of their own, each into its own text, joined in order, so that the text is
  // the same as from one writer.
  template <class Format>
  void FormatInParts(int points, size_t itemsPerPoint, const Format& format) {
    constexpr int kPointsPerPart = 1000;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int parts = std::clamp(points / kPointsPerPart, 1, static_cast<int>(std::min(cores, kMaxParts)));
    if (parts == 1) {
      format(w_, 0, points);
      return;
    }
    const auto bound = [&](int part) { return static_cast<int>(static_cast<long long>(points) * part / parts); };
    // The parts' texts keep their room from one section to the next.
    std::vector<ItemWriter>& texts = parts_;
    if (texts.size() < static_cast<size_t>(parts - 1)) texts.resize(static_cast<size_t>(parts - 1));
    for (ItemWriter& t : texts) t.Clear();
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(parts - 1));
    try {
      for (int part = 1; part < parts; ++part) {
        ItemWriter& w = texts[static_cast<size_t>(part - 1)];
        w.Reserve(kItemBytes * itemsPerPoint * static_cast<size_t>(bound(part + 1) - bound(part)));
        // Each thread writes a writer of its own stack (writers side by side in the vector
        // would share cache lines) and hands the text back at its end.
        threads.emplace_back([&format, &w, from = bound(part), to = bound(part + 1)] {
          ItemWriter own = std::move(w);
          format(own, from, to);
          w = std::move(own);
        });
      }
    } catch (const std::system_error&) {
      // No thread to be had: the parts not started are formatted here.
    }
    format(w_, 0, bound(1));
    for (std::thread& t : threads) t.join();
    for (int part = 1; part < parts; ++part) {
      if (part - 1 < static_cast<int>(threads.size()))
        w_.Lines(texts[static_cast<size_t>(part - 1)].Text());
      else
        format(w_, bound(part), bound(part + 1));
    }
  }

  void SweepPlan() {
    const auto& p = s_.plan;
    Line(tag::SweepPlan);
    w_.Integer(p.NumPoints).Double(p.FreqUnit).Integer(p.NumAverages).Double(p.StartFreq)
        .Double(p.StopFreq).Double(p.StepFreq).EndLine();
    Flag(s_.run.SweepSet);
  }

  void Calibration() {
    const auto& c = s_.cal;
    Line(tag::Calibration);
    for (bool f : {c.CalOn, c.CalS11, c.CalS21, c.CalS11S21, c.Cal12Term, c.CalUT}) Flag(f);
  }

  void Enhancement() {
    const auto& p = s_.plan;
    const auto& e = s_.enh;
    Line(tag::Enhancement);
    Int(p.BandwidthIndex);
    Flag(s_.settings.AverRestart);
    Flag(s_.smoothing.SmoothOn);
    w_.Integer(p.TrigModeApplied).Integer(p.TrigMode).EndLine();
    w_.Flag(p.CWMode).Single(static_cast<float>(p.CWTime)).EndLine();
    Line(s_.cal.CalType);
    Flag(s_.run.FormatReversePass);
    Line(s_.run.SweepStatusText);
    Flag(s_.display.MemoryPresent);
    Line(s_.display.TraceDisplayMode);
    Line(s_.display.MemoryMathOp);
    w_.Single(static_cast<float>(p.Port1Level)).Integer(s_.cal.EnhFileInt1).Integer(s_.cal.CalLevel)
        .Integer(s_.calStep.CalNumAverages).Integer(s_.smoothing.SmoothingPercent).EndLine();
    Line(e.RefPlaneUnits);
    w_.Single(e.RefPlaneLength).Double(e.RefPlaneDelay).EndLine();
    w_.Double(e.RefPlaneLengthS11).Double(e.RefPlaneDelayS11).EndLine();
    w_.Double(e.RefPlaneLengthS21).Double(e.RefPlaneDelayS21).EndLine();
    w_.Double(e.RefPlaneLengthS22).Double(e.RefPlaneDelayS22).EndLine();
    w_.Double(e.RefPlaneLengthS12).Double(e.RefPlaneDelayS12).EndLine();
    Line(s_.display.ChannelLayout);
    Sng(e.EffDielectric);
  }

  void EnhancedRefPlane() {
    const auto& e = s_.enh;
    Line(tag::EnhancedRefPlane);
    Int(e.EnhancedRefPlane ? 1 : 0);
    Dbl(e.RefPlaneLossDb);
    w_.Double(e.RefPlaneLossS11).Double(e.RefPlaneLossS21).EndLine();
    w_.Double(e.RefPlaneLossS12).Double(e.RefPlaneLossS22).EndLine();
    if (e.EnhancedRefPlane) Loop(Loops().EnhancedRefPlane, s_.plan.NumPoints);
  }

  void ExtraSynthSettling() {
    Line(tag::ExtraSynthSettling);
    Int(s_.settings.ExtraSynthSettling);
  }

  void SystemImpedance() {
    Line(tag::SystemImpedance);
    Sng(s_.enh.SystemZo);
    Flag(s_.enh.ExternalZoMatch);
    Loop(Loops().SystemImpedance, s_.plan.NumPoints);
  }

  void TDR() {
    const auto& t = s_.td;
    Line(tag::TDR);
    Line(t.TDWindow);
    Sng(t.TDTermOhms);
    Line(t.TDTermination);
    Int(t.KaiserOrder);
    Dbl(t.TDStartNs);
    Dbl(t.TDStopNs);
  }

  void ErrorTerms() {
    const int n = s_.plan.NumPoints;
    Line(tag::ErrorTerms);
    const bool isolationAsBase = PlainIsolationInForce(s_);
    Loop(Loops().ErrorTerms1, n);
    Loop(isolationAsBase ? Loops().ErrorTerms2IsolationAsBase : Loops().ErrorTerms2, n);
    if (s_.cal.CalUT) {
      Loop(Loops().ErrorBoxes, n);
      Loop(Loops().ErrorBoxK, n);
    }
  }

  void DisplayData(bool full) {
    const auto& a = s_.arrays;
    Line(tag::DisplayData);
    for (int c = 1; c <= kDisplayChannels; ++c) {
      const DisplayChannel& ch = s_.display.DisplayChannels[static_cast<size_t>(c - 1)];
      Line(ch.Units);
      w_.Double(ch.RefValue).Integer(ch.RefPosition).Double(ch.ScalePerDiv).EndLine();
      Line(ch.Parameter);
      Line(ch.GraphType);
      Flag(ch.IsActive);
      if (full) {
        Flag(ch.MemoryStored);
        Line(ch.MemoryParameter);
      }
      Flag(ch.LimitsShown);
      // Point i (from 1) of the channel at index i - 1 of the parts.
      const auto format = [&a, c, full](ItemWriter& w, int from, int to) {
        for (int i = from + 1; i <= to; ++i) {
          if (full) {
            w.Double(a.PlottedValues(c, i, 0)).Double(a.PlottedValues(c, i, 1)).EndLine();
            w.Double(a.MemoryTrace(c, i, 0)).Double(a.MemoryTrace(c, i, 1)).EndLine();
          }
          w.Single(a.LimitValues(c, i, 0)).Single(a.LimitValues(c, i, 1)).EndLine();
          if (full) {
            w.Single(a.TraceValuesSingle(c, i, 0)).Single(a.TraceValuesSingle(c, i, 1)).EndLine();
            w.Single(a.TraceValuesSpare(c, i, 0)).EndLine();
          }
        }
      };
      FormatInParts(std::clamp(s_.plan.NumPoints, 0, kMaxPoints), full ? 9 : 2, format);
    }
  }

  void Markers() {
    s_.markers.SyncMarkerSetup();
    Line(tag::Markers);
    for (const MarkerSetupEntry& m : s_.markers.MarkerSetup) {
      Flag(m.Shown);
      Flag(m.Reference);
      Flag(m.Active);
      Int(m.Point);
    }
    Flag(s_.markers.MarkersOn);
  }

  void Limits() {
    const auto& l = s_.limits;
    Line(tag::Limits);
    Flag(l.LimitsActive);
    for (auto f : kCarriedNumbers) Dbl(l.Carried.*f);
    for (int16_t c : l.ShowLimitsCheck) Int(c);
    Int(l.AlarmCheck);
    Int(l.EnableLimitsCheck);
    for (auto f : kCarriedChecks) Int(l.Carried.*f);
  }

  void Display() {
    const auto& c = s_.colours;
    Line(tag::Display);
    Int(s_.display.ActiveChannel);
    for (auto f : kGraphColours) Int(c.*f);
    Line(s_.label.LabelText);
    for (int16_t o : s_.label.LabelOptions) Int(o);
    for (const std::string& h : s_.label.LabelHistory) Line(h);
    Flag(s_.display.ShowGraphValues);
    Int(c.BackColour);
    Int(c.ButtonColour);
    Int(c.ButtonOnColour);
  }

  void Interpolation() {
    const auto& e = s_.err;
    const int m = e.OrigNumPoints;
    Line(tag::Interpolation);
    Flag(s_.cal.InterpolateCal);
    w_.Double(e.OrigStartFreq).Double(e.OrigStopFreq).Integer(e.OrigNumPoints).Double(e.OrigStepFreq).EndLine();
    Loop(PlainIsolationInForce(s_) ? Loops().StoredTermsIsolationAsBase : Loops().StoredTerms, m);
    if (s_.cal.CalUT) {
      Loop(Loops().StoredBoxes, m);
      Loop(Loops().StoredBoxK, m);
    }
  }

  void RawPortMatch() {
    Line(tag::RawPortMatch);
    Loop(Loops().RawPortMatch, s_.plan.NumPoints);
  }

  void Table(const StandardDataTable& t) {
    for (int r = 0; r < kKitTableRows; ++r)
      w_.Double(static_cast<double>(t.Freq[r]) / 1e6).Single(t.Re[r]).Single(t.Im[r]).EndLine();
  }

  void Port(const CalKitDef& k) {
    Line(k.Name);
    Flag(k.Male);
    w_.Single(k.ShortOffset).Double(k.ShortDelay).Single(k.OpenOffset).Double(k.OpenDelay)
        .Double(k.C0).Double(k.C1).Double(k.C2).Double(k.C3).EndLine();
    Dbl(k.ShortL);
    w_.Double(k.ShortLoss).Double(k.OpenLoss).EndLine();
    Flag(k.LoadDataRead);
    Flag(k.LoadDataAvail);
    Table(k.LoadData);
  }

  void CalKit() {
    const auto& k = s_.kit;
    Line(tag::CalKit);
    Port(k.P1());
    Port(k.P2());
    Flag(k.ThruDataAvail);
    const ThruDataTable& t = k.ThruData;
    for (int r = 0; r < kKitTableRows; ++r)
      w_.Double(static_cast<double>(t.Freq[r]) / 1e6).Single(t.S11Re[r]).Single(t.S11Im[r])
          .Single(t.S21Re[r]).Single(t.S21Im[r]).Single(t.S12Re[r]).Single(t.S12Im[r])
          .Single(t.S22Re[r]).Single(t.S22Im[r]).EndLine();
    Int(s_.cal.EnhancedIso);
    const CalKitDef& p1 = k.P1();
    const CalKitDef& p2 = k.P2();
    if (p1.ShortOpenDataAvail) {
      Flag(p1.ShortOpenByData);
      Table(p1.ShortData);
      Table(p1.OpenData);
    } else if (p2.ShortOpenDataAvail) {
      // The two blocks carry no port mark: a port-1 flag of "False" keeps the port-2
      // block in its place when only port 2 has tables.
      Flag(false);
    }
    if (p2.ShortOpenDataAvail) {
      Flag(p2.ShortOpenByData);
      Table(p2.ShortData);
      Table(p2.OpenData);
    }
  }

  void ECal() {
    if (!s_.ecal.UseEcal) return;
    Line(tag::ECal);
    Int(1);
    Int(s_.ecal.EcalMode);
    Line(s_.kit.P1().Name);
  }

  void TRL() {
    const auto& b = s_.kitLines;
    Line(tag::TRL);
    Flag(s_.cal.CalTRL);
    Dbl(b.KitLine1FMin);
    Dbl(b.KitLine1FMax);
    Dbl(b.KitLine2FMin);
    Dbl(b.KitLine2FMax);
    Line(s_.kit.TRLReflectType);
  }

private:
  VnaState& s_;
  ItemWriter w_;
  std::vector<ItemWriter> parts_;
};

}  // namespace

std::string WriteCalFile(VnaState& state) {
  SectionWriter w(state);
  w.Line(kCalFileHeader);
  w.SweepPlan();
  w.Calibration();
  w.Enhancement();
  w.EnhancedRefPlane();
  w.ExtraSynthSettling();
  w.SystemImpedance();
  w.TDR();
  w.ErrorTerms();
  if (state.IsLibrary()) {
    // The remote library keeps no display, markers, limits or module; it keeps the loads
    // measured at both ports instead.
    w.Interpolation();
    w.RawPortMatch();
    w.CalKit();
    // After the sections older library files had: a TRL calibration stays TRL.
    w.TRL();
    w.Line(kEndTag);
    return w.Take();
  }
  w.DisplayData(true);
  w.Markers();
  w.Limits();
  w.Display();
  w.Interpolation();
  w.CalKit();
  w.ECal();
  w.TRL();
  w.Line(kEndTag);
  return w.Take();
}

std::string WriteStatusFile(VnaState& state) {
  SectionWriter w(state);
  w.Line(kStatusFileHeader);
  w.Enhancement();
  w.ExtraSynthSettling();
  w.TDR();
  w.DisplayData(false);
  w.Markers();
  w.Limits();
  w.Display();
  w.Line(kEndTag);
  return w.Take();
}

}  // namespace vorn
