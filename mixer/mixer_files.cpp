/*
 * Turns pages 2 and 3 of the mixer files into text and back, with the header checks and instrument
 * selection they share. Writer and reader must name the same items in the same order, since values
 * within a section are told apart by position alone. Reading fills the caller's page section by
 * section and notes in the seen flags which sections came through, so the caller can tell stored
 * values from those it put there itself.
 */
#include "mixer/mixer_files.h"

#include "mixer/instrument_lists.h"
#include "mixer/mixer_files_io.h"

namespace vorn {

namespace mixfile {

// With zoned set, the meter index starts at the next print zone; otherwise it directly follows the
// LO index. Page 2 is written zoned and page 3 is not.
void Writer::Head(int page, const MixerFileHead& h, bool zoned) {
  Line(kMixerFileId);
  Line("[page]");
  LineI(page);
  Line("[instruments]");
  I(h.LoIndex);
  if (zoned) Zone();
  I(h.MeterIndex).End();
  LineI(h.LOGpibAddress);
}

// Checks the file id before the page, so a foreign file and another window's file get different
// statuses. A missing page tag or number counts as the wrong page. No error text is set here.
bool Reader::Head(int page, MixerFileRead& result) {
  std::string id;
  if (!Text(id) || id != kMixerFileId) {
    result.status = MixerFileRead::Status::NotMixerFile;
    return false;
  }
  std::string tag;
  int16_t stored = 0;
  if (!Text(tag) || tag != "[page]" || !I(stored) || stored != page) {
    result.status = MixerFileRead::Status::WrongPage;
    return false;
  }
  return true;
}

// Reads into a copy, so h stays as it was unless all three values were read and both list indexes
// fit. With three meters listed, -1 (nothing selected) to 2 are taken, and 3 fails with the list
// index error.
bool Reader::Instruments(MixerFileHead& h, std::size_t meterCount) {
  MixerFileHead v = h;
  if (!I(v.LoIndex) || !I(v.MeterIndex) || !I(v.LOGpibAddress)) return false;
  // The cast keeps the comparison signed. Compared with an unsigned size, -1 would become a huge
  // number and an empty selection would be refused.
  auto fits = [](int16_t i, std::size_t size) { return i >= -1 && i < static_cast<int>(size); };
  if (!fits(v.LoIndex, kLoSources.size()) || !fits(v.MeterIndex, meterCount)) return Fail(kMixerListIndexError);
  h = v;
  return true;
}

// A failure recorded in the reader overrides the status the result carried so far, and brings its
// text along.
MixerFileRead Finish(Reader& r, MixerFileRead result) {
  if (!r.Ok()) {
    result.status = MixerFileRead::Status::Failed;
    result.error = r.Error();
  }
  return result;
}

}  // namespace mixfile

using mixfile::Points;

namespace {

void Settings(mixfile::Writer& w, const MixerFileSettings& s) { w.S(s.Port1Level).Zone().I(s.BandwidthIndex).End(); }

void Cable(mixfile::Writer& w, double loss) {
  w.Line("[P2Cable]");
  w.LineD(loss);
}

void WritePlanPoint(mixfile::Writer& w, const IsoPlanPoint& p) {
  w.D(p.IFFreq).D(p.RFFreq).I(p.HiSide).D(p.LOFreq).I(p.LowFreq).S(p.LOLevel);
}

bool ReadPlanPoint(mixfile::Reader& r, IsoPlanPoint& p) {
  return r.D(p.IFFreq) && r.D(p.RFFreq) && r.I(p.HiSide) && r.D(p.LOFreq) && r.I(p.LowFreq) && r.S(p.LOLevel);
}

}  // namespace

// ------------------------------------------------------------------ page 2

std::string WriteMixerPage(const MixerPage2& page) {
  mixfile::Writer w;
  w.Head(2, page.head, true);
  const IsolationState& s = page.iso;
  const int n = Points(s.IsoNumPoints);
  w.Line("[sweepplan]");
  w.LineI(s.IsoNumPoints);
  w.LineD(s.IsoRFStep);
  w.LineD(s.IsoLOStep);
  // The three flags go out in the order plan, RF calibration, LO calibration; the reader takes
  // them in that same order.
  for (bool f : {s.IsoPlanSet, s.RFCalDone, s.LOCalDone}) w.LineFlag(f);
  // Plan points are stored from element 1, results and calibration from element 0. With n = 3 this
  // loop writes plan elements 1 to 3, and the loops below write elements 0 to 2. Each line pairs
  // the RF and LO points of one index, six items each.
  for (int i = 1; i <= n; ++i) {
    WritePlanPoint(w, s.IsoRFPlan[static_cast<std::size_t>(i)]);
    WritePlanPoint(w, s.IsoLOPlan[static_cast<std::size_t>(i)]);
    w.End();
  }
  Settings(w, page.settings);
  w.Line("[options]");
  w.LineI(page.Check1);
  w.LineI(page.Check2);
  w.Line("[measvalues]");
  for (int k = 0; k < n; ++k) {
    const auto u = static_cast<std::size_t>(k);
    w.C(s.RFtoIF.At(k)).D(s.LOtoIF[u]).D(s.LOtoRF[u]).End();
  }
  w.Line("[errterms]");
  for (int k = 0; k < n; ++k) w.C(s.RFCal.At(k)).D(s.LOCalMag[static_cast<std::size_t>(k)]).End();
  Cable(w, page.settings.P2CableLoss);
  return w.Take();
}

MixerFileRead ReadMixerPage(std::string_view bytes, MixerPage2& page, std::size_t meterCount) {
  IsolationState& s = page.iso;
  // The handler returns true for a tag it has dealt with and false for one it does not handle. It
  // writes straight into the caller's page, so a read that fails halfway leaves that page partly
  // changed.
  return mixfile::ReadPage(bytes, 2, page, meterCount,
                           [&](mixfile::Reader& r, const std::string& tag, MixerFileSections& seen) {
    if (tag == "[sweepplan]") {
      // The && chain stops at the first item that cannot be read. Its result is not kept; the loop
      // below goes by r.Ok() instead.
      r.Count(s.IsoNumPoints) && r.D(s.IsoRFStep) && r.D(s.IsoLOStep) && r.Flag(s.IsoPlanSet) &&
          r.Flag(s.RFCalDone) && r.Flag(s.LOCalDone);
      for (int i = 1; i <= Points(s.IsoNumPoints) && r.Ok(); ++i)
        ReadPlanPoint(r, s.IsoRFPlan[static_cast<std::size_t>(i)]) &&
            ReadPlanPoint(r, s.IsoLOPlan[static_cast<std::size_t>(i)]);
      seen.sweepplan = r.S(page.settings.Port1Level) && r.I(page.settings.BandwidthIndex);
    } else if (tag == "[options]") {
      seen.options = r.I(page.Check1) && r.I(page.Check2);
    } else if (tag == "[measvalues]") {
      // The number of lines is not stored in this section. It comes from the count in the page at
      // this moment: the file's own once [sweepplan] has been read, otherwise the one the caller
      // passed in. The writer therefore puts [sweepplan] first.
      for (int k = 0; k < Points(s.IsoNumPoints) && r.Ok(); ++k) {
        const auto u = static_cast<std::size_t>(k);
        r.C(s.RFtoIF, k) && r.D(s.LOtoIF[u]) && r.D(s.LOtoRF[u]);
      }
      seen.measvalues = r.Ok();
    } else if (tag == "[errterms]") {
      for (int k = 0; k < Points(s.IsoNumPoints) && r.Ok(); ++k)
        r.C(s.RFCal, k) && r.D(s.LOCalMag[static_cast<std::size_t>(k)]);
      seen.errterms = r.Ok();
    } else {
      return false;
    }
    return true;
  });
}

// ------------------------------------------------------------------ page 3

std::string WriteMixerPage(const MixerPage3& page) {
  mixfile::Writer w;
  w.Head(3, page.head, false);
  const CompressionState& s = page.comp;
  const int n = Points(s.CompNumLevels);
  w.Line("[sweepplan]");
  w.LineI(s.CompNumLevels);
  for (int i = 1; i <= n; ++i) {
    const MixPlanPoint& p = s.CompPlan[static_cast<std::size_t>(i)];
    // RFVolts is the one value of the point written elsewhere: it goes with the measured losses
    // under [measvalues].
    w.D(s.CompLevels[static_cast<std::size_t>(i)])
        .D(p.RFFreq)
        .I(p.RFLowFreq)
        .D(p.LOFreq)
        .D(p.IFFreq)
        .I(p.IFLowFreq)
        .D(p.RxIFFreq)
        .End();
  }
  // Page 3 stores no port-1 level, so on reading the caller's value stays in the settings.
  w.LineI(page.settings.BandwidthIndex);
  w.S(s.CompLOLevel).End();
  for (bool f : {s.CompPlanSet, s.CompPowerDone, s.CompThruDone}) w.LineFlag(f);
  w.Line("[options]");
  w.I(page.HiSide).I(page.Skip).End();
  w.Line("[measvalues]");
  w.D(s.RefGain).D(s.MeterCorrection).D(s.Comp01In).D(s.Comp1In).End();
  // The loss array starts at 0 and the plan at 1, so level 1 pairs CompLoss[0] with
  // CompPlan[1].RFVolts.
  for (int i = 1; i <= n; ++i)
    w.D(s.CompLoss[static_cast<std::size_t>(i - 1)]).D(s.CompPlan[static_cast<std::size_t>(i)].RFVolts).End();
  Cable(w, page.settings.P2CableLoss);
  return w.Take();
}

MixerFileRead ReadMixerPage(std::string_view bytes, MixerPage3& page, std::size_t meterCount) {
  CompressionState& s = page.comp;
  return mixfile::ReadPage(bytes, 3, page, meterCount,
                           [&](mixfile::Reader& r, const std::string& tag, MixerFileSections& seen) {
    if (tag == "[sweepplan]") {
      r.Count(s.CompNumLevels);
      for (int i = 1; i <= Points(s.CompNumLevels) && r.Ok(); ++i) {
        MixPlanPoint& p = s.CompPlan[static_cast<std::size_t>(i)];
        r.D(s.CompLevels[static_cast<std::size_t>(i)]) && r.D(p.RFFreq) && r.I(p.RFLowFreq) && r.D(p.LOFreq) &&
            r.D(p.IFFreq) && r.I(p.IFLowFreq) && r.D(p.RxIFFreq);
      }
      seen.sweepplan = r.I(page.settings.BandwidthIndex) && r.S(s.CompLOLevel) && r.Flag(s.CompPlanSet) &&
                       r.Flag(s.CompPowerDone) && r.Flag(s.CompThruDone);
    } else if (tag == "[options]") {
      seen.options = r.I(page.HiSide) && r.I(page.Skip);
    } else if (tag == "[measvalues]") {
      // Four summary values come ahead of the lines for the levels and must be read first, or
      // every later value would land one item or more off.
      r.D(s.RefGain) && r.D(s.MeterCorrection) && r.D(s.Comp01In) && r.D(s.Comp1In);
      for (int i = 1; i <= Points(s.CompNumLevels) && r.Ok(); ++i)
        r.D(s.CompLoss[static_cast<std::size_t>(i - 1)]) && r.D(s.CompPlan[static_cast<std::size_t>(i)].RFVolts);
      seen.measvalues = r.Ok();
    } else {
      return false;
    }
    return true;
  });
}

}  // namespace vorn
