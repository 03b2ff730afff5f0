/*
 * Turns the items of a calibration or status file into values of a staged state. Run checks the
 * header, then takes one item at a time and hands each known tag to the method for its section,
 * which reads its items in a fixed order until one fails. Sections lean on what earlier ones
 * stored: the plan's point count sizes the loops and the calibration flags decide which loops
 * follow, so a section that comes first works with the values the staged state already held.
 * Per-point loop values go into the state's arrays or, when the caller passes one, into a
 * FilledPoints, whose CommitTo copies them out later. An item read too early travels back to the
 * loop through cur_ and readAhead_.
 */
#include "calfile/cal_file_reader.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "base/clean_name.h"
#include "base/items.h"
#include "base/number_text.h"
#include "base/text_number.h"
#include "calfile/cal_file_layout.h"
#include "instrument/numeric.h"
#include "state/cal_in_force.h"
#include "state/display_values.h"

namespace vorn {

namespace {

// Looks at the first character alone, so an unknown section name in brackets also ends an optional
// block or a short channel.
bool IsTagLike(std::string_view s) { return !s.empty() && s[0] == '['; }

// The calibration's own values of `from`: its flags and the level it was made at.
void KeepCalibration(CalFlags& c, const CalFlags& from) {
  SetCalInForce(c, CalInForceOf(from));
  c.CalOn = from.CalOn;
  c.CalLevel = from.CalLevel;
}

class Parser {
public:
  Parser(std::string_view bytes, VnaState& st, FilledPoints* filled) : r_(bytes), s_(st), filled_(filled) {}

  CalParseResult Run() {
    CalParseResult res;
    std::string header;
    if (!r_.ReadText(header)) return Failed(res);
    if (header != kCalFileHeader && header != kStatusFileHeader) {
      res.outcome = CalReadOutcome::InvalidHeader;
      return res;
    }
    status_ = header == kStatusFileHeader;
    res.statusFile = status_;
    // A status file carries no calibration: the flags and the level of the calibration in
    // force stay as they are, whatever its sections hold. A calibration file without
    // "[TRL]" holds no TRL calibration.
    const CalFlags inForce = s_.cal;
    // The staged state starts with the TRL flag in force, so it is cleared before the loop and
    // only a "[TRL]" section can set it again.
    if (!status_) s_.cal.CalTRL = false;
    cur_.clear();
    for (;;) {
      if (r_.AtEnd()) break;
      // With readAhead_ set, cur_ already holds the next tag, and reading again would lose that
      // section.
      if (!readAhead_ && !r_.ReadText(cur_)) return Failed(res);
      readAhead_ = false;
      bool ok = true;
      if (cur_ == tag::SweepPlan) {
        ok = SweepPlan();
        // A refused plan was read without error, so it ends the run with an outcome of its own and
        // no error text.
        if (ok && refused_) {
          res.outcome = CalReadOutcome::NotThisInstrument;
          return res;
        }
      } else if (cur_ == tag::Calibration) {
        ok = Calibration();
      } else if (cur_ == tag::Enhancement) {
        ok = Enhancement();
      } else if (cur_ == tag::EnhancedRefPlane) {
        ok = EnhancedRefPlane();
      } else if (cur_ == tag::ExtraSynthSettling) {
        ok = ExtraSynthSettling();
      } else if (cur_ == tag::SystemImpedance) {
        ok = SystemImpedance();
      } else if (cur_ == tag::TDR) {
        ok = TDR();
      } else if (cur_ == tag::ErrorTerms) {
        ok = ErrorTerms();
      } else if (cur_ == tag::DisplayData) {
        ok = DisplayData();
      } else if (cur_ == tag::Markers) {
        ok = Markers();
      } else if (cur_ == tag::Limits) {
        ok = Limits();
      } else if (cur_ == tag::Display) {
        ok = Display();
      } else if (cur_ == tag::Interpolation) {
        ok = Interpolation();
      } else if (cur_ == tag::RawPortMatch) {
        // The count is the plan's as it stands now, so the sweep plan has to come before this
        // section in the file.
        ok = Loop(Loops().RawPortMatch, s_.plan.NumPoints);
      } else if (cur_ == tag::CalKit) {
        ok = CalKit();
      } else if (cur_ == tag::ECal) {
        ok = ECal();
      } else if (cur_ == tag::TRL) {
        ok = TRL();
      }
      // An item that matched no tag leaves ok true and is passed over, which also skips items a
      // section left unread.
      if (!ok) return Failed(res);
    }
    // The flags are put back before they are normalised, so the calibration kept from before a
    // status file goes through the same precedence as one just read.
    if (status_) KeepCalibration(s_.cal, inForce);
    // Contradictory flags (S11 with 12 terms, say) mean the one calibration the
    // precedence picks; the file's sections were read by the flags as they stood.
    NormaliseCalFlags(s_.cal);
    res.outcome = CalReadOutcome::Read;
    res.stage = stage_;
    res.pointCountWarning = warn_;
    res.displayValuesLimited = limited_;
    return res;
  }

private:
  CalParseResult& Failed(CalParseResult& res) {
    res.outcome = CalReadOutcome::Failed;
    // A failed range check has set its own stage and wins over stage_, which stays 2 for all
    // sections after the colours of "[display]".
    res.stage = rangeStage_ != 0 ? rangeStage_ : stage_;
    res.error = error_.empty() ? r_.Error() : error_;
    return res;
  }
  bool Fail(const std::string& what) {
    // The first failure is the one reported; later calls on the way out do not replace its text.
    if (error_.empty()) error_ = what;
    return false;
  }
  // A value that drives an index, a loop or an instrument command must lie in its range.
  // A value out of range is reported by the stage of its own item: only the status
  // items of "[display]" after the colours are stage 2, a value of the calibration (the
  // stored plan of "[interpolation]", a kit) stays stage 1 wherever its section stands.
  bool InRange(long long v, long long lo, long long hi, const char* what) {
    if (v >= lo && v <= hi) return true;
    // With stage_ at 2, a stored point count out of range in "[interpolation]" still reports stage
    // 1, while a label option in "[display]" reports 2. An earlier error keeps its stage.
    if (error_.empty() && r_.ok()) rangeStage_ = cur_ == tag::Display ? stage_ : 1;
    return Fail(std::string("Value out of range: ") + what);
  }

  bool Text(std::string& o) { return r_.ReadText(o); }
  bool Flag(bool& o) { return r_.ReadFlag(o); }
  bool Dbl(double& o) { return r_.ReadDouble(o); }
  bool Sng(float& o) { return r_.ReadSingle(o); }
  // Reads with single precision and then widens, so the double holds the nearest single: 0.1
  // becomes about 0.1000000015.
  bool SngAsDbl(double& o) {
    float f = 0;
    if (!r_.ReadSingle(f)) return false;
    o = f;
    return true;
  }
  // The item passes through an int16_t, so the int never receives a value outside -32768 to 32767.
  bool Int(int& o) {
    int16_t v = 0;
    if (!r_.ReadInteger(v)) return false;
    o = v;
    return true;
  }
  bool Int16(int16_t& o) { return r_.ReadInteger(o); }
  bool Lng(int32_t& o) { return r_.ReadLong(o); }
  // A colour role: a value in neither colour form leaves the role its default.
  void TakeColour(int32_t& role, int32_t v, int32_t fallback) { role = IsColourValue(v) ? v : fallback; }
  bool Colour(int32_t& role, int32_t fallback) {
    int32_t v = 0;
    if (!Lng(v)) return false;
    TakeColour(role, v, fallback);
    return true;
  }
  // A check state: the leading number of the text, halves to even, 0 to 2.
  bool Check(int16_t& o, const char* what) {
    std::string t;
    if (!Text(t)) return false;
    const double v = RoundHalfEven(Val(t));
    // The limits of plus and minus 1e9 keep the cast to an integer defined for huge numbers and
    // still lie outside 0 to 2, so such a text fails the check. Before that, "0.5" has rounded to
    // 0, "1.5" to 2 and "2.5" to 2.
    if (!InRange(static_cast<long long>(std::fmax(-1e9, std::fmin(1e9, v))), 0, 2, what)) return false;
    o = static_cast<int16_t>(v);
    return true;
  }

  // Reads the values point by point, not array by array. With lines (a, b) and (c) and two points
  // the order is a0 b0 c0 a1 b1 c1. A count of 0 reads nothing and succeeds.
  bool Loop(const PointLoop& loop, int points) {
    if (!InRange(points, 0, kMaxPoints, "point count")) return false;
    // The arrays of one repetition, in file order.
    std::vector<double*> items;
    for (const PointLine& line : loop)
      for (PointArrayOf a : line) items.push_back(filled_ ? filled_->Fill(a, points) : a(s_).data());
    for (int i = 0; i < points; ++i)
      for (double* a : items)
        if (!Dbl(a[i])) return false;
    return true;
  }

  // The point count and the averages go into locals and reach the plan only after their range
  // checks, because the count later bounds the loops over the arrays.
  bool SweepPlan() {
    auto& p = s_.plan;
    int32_t n = 0;
    int avg = 0;
    if (!Lng(n) || !InRange(n, 1, kMaxPoints, "number of points")) return false;
    if (!Dbl(p.FreqUnit) || !Int(avg) || !InRange(avg, 1, 255, "averages")) return false;
    p.NumPoints = n;
    p.NumAverages = avg;
    if (!Dbl(p.StartFreq) || !Dbl(p.StopFreq) || !Dbl(p.StepFreq) || !Flag(s_.run.SweepSet)) return false;
    // Either end above the instrument's highest frequency refuses the plan. The method still
    // returns true, since Run tells a refusal from a read failure by refused_.
    refused_ = p.StopFreq > s_.run.MaxFreq || p.StartFreq > s_.run.MaxFreq;
    return true;
  }

  bool Calibration() {
    auto& c = s_.cal;
    // The && chain reads the flags in file order and stops at the first failure; the order of the
    // operands is the file format.
    return Flag(c.CalOn) && Flag(c.CalS11) && Flag(c.CalS21) && Flag(c.CalS11S21) && Flag(c.Cal12Term) &&
           Flag(c.CalUT);
  }

  static bool IsTrigMode(int m) { return m == 0 || m == 1 || m == 2 || m == 4; }

  bool Enhancement() {
    auto& p = s_.plan;
    auto& e = s_.enh;
    float cw = 0;
    if (!Int(p.BandwidthIndex) || !InRange(p.BandwidthIndex, 0, 10, "bandwidth index")) return false;
    if (!Flag(s_.settings.AverRestart) || !Flag(s_.smoothing.SmoothOn)) return false;
    if (!Int(p.TrigModeApplied) || !Int(p.TrigMode)) return false;
    if (!IsTrigMode(p.TrigModeApplied) || !IsTrigMode(p.TrigMode)) return Fail("Value out of range: trigger mode");
    if (!Flag(p.CWMode) || !Sng(cw)) return false;
    p.CWTime = cw;
    if (!Text(s_.cal.CalType) || !Flag(s_.run.FormatReversePass) || !Text(s_.run.SweepStatusText)) return false;
    if (!Flag(s_.display.MemoryPresent) || !Text(s_.display.TraceDisplayMode) || !Text(s_.display.MemoryMathOp))
      return false;
    if (!SngAsDbl(p.Port1Level) || !Int(s_.cal.EnhFileInt1) || !Int(s_.cal.CalLevel) ||
        !Int(s_.calStep.CalNumAverages) || !Int(s_.smoothing.SmoothingPercent))
      return false;
    if (!Text(e.RefPlaneUnits) || !Sng(e.RefPlaneLength) || !Dbl(e.RefPlaneDelay)) return false;
    // The order here is S11, S21, S22, S12, while the losses in EnhancedRefPlane come as S11, S21,
    // S12, S22. Both match the writer and must not be made alike.
    if (!Dbl(e.RefPlaneLengthS11) || !Dbl(e.RefPlaneDelayS11) || !Dbl(e.RefPlaneLengthS21) ||
        !Dbl(e.RefPlaneDelayS21) || !Dbl(e.RefPlaneLengthS22) || !Dbl(e.RefPlaneDelayS22) ||
        !Dbl(e.RefPlaneLengthS12) || !Dbl(e.RefPlaneDelayS12))
      return false;
    std::string t;
    if (!Text(s_.display.ChannelLayout) || !Text(t)) return false;
    // The leading number; not at least 1 gives 1, above 50 gives 50.
    auto eps = CSng(Val(t));
    if (!eps.ok()) return Fail(ConvErrorText(eps.error));
    float v = eps.value;
    // The negated comparison also sends a NaN to 1. So "0.3" gives 1, "4.4" stays and "80" gives
    // 50.
    if (!(v >= 1.0f)) v = 1.0f;
    if (v > 50.0f) v = 50.0f;
    e.EffDielectric = v;
    return true;
  }

  bool EnhancedRefPlane() {
    auto& e = s_.enh;
    int on = 0;
    if (!Int(on) || !InRange(on, 0, 1, "enhanced reference plane")) return false;
    e.EnhancedRefPlane = on == 1;
    if (!Dbl(e.RefPlaneLossDb) || !Dbl(e.RefPlaneLossS11) || !Dbl(e.RefPlaneLossS21) || !Dbl(e.RefPlaneLossS12) ||
        !Dbl(e.RefPlaneLossS22))
      return false;
    // The per-point values follow only when the switch just read is 1. Reading them regardless
    // would swallow the next sections.
    return !e.EnhancedRefPlane || Loop(Loops().EnhancedRefPlane, s_.plan.NumPoints);
  }

  bool ExtraSynthSettling() {
    int v = 0;
    if (!Int(v)) return false;
    // Values outside 0 to 255 are pulled to the nearer end instead of failing the file: -5 gives 0
    // and 300 gives 255.
    s_.settings.ExtraSynthSettling = v < 0 ? 0 : (v > 255 ? 255 : v);
    return true;
  }

  bool SystemImpedance() {
    return Sng(s_.enh.SystemZo) && Flag(s_.enh.ExternalZoMatch) && Loop(Loops().SystemImpedance, s_.plan.NumPoints);
  }

  bool TDR() {
    auto& t = s_.td;
    return Text(t.TDWindow) && Sng(t.TDTermOhms) && Text(t.TDTermination) && Int(t.KaiserOrder) &&
           InRange(t.KaiserOrder, 0, 10, "Kaiser order") && Dbl(t.TDStartNs) && Dbl(t.TDStopNs);
  }

  // A reference or sensitivity that no pane's header shows as it is becomes the nearest
  // value it shows (state/display_values.h), noted for the load's message.
  void LimitToShownValues(int c, DisplayChannel& ch) {
    // Appends one note for each changed value, with "; " between notes, and then replaces the
    // value. The text is built first because it quotes the old number.
    auto limit = [&](const char* what, double& v, double shown) {
      if (!limited_.empty()) limited_ += "; ";
      limited_ += "CH" + std::to_string(c) + " " + what + " " + GeneralText(v) + " is now " + GeneralText(shown);
      v = shown;
    };
    if (!RefValueShown(ch.RefValue)) limit("reference", ch.RefValue, NearestShownRefValue(ch.RefValue));
    // Which sensitivities can be shown depends on the graph type, so the channel's graph type must
    // have been read before this call.
    if (!ScaleShown(ch.GraphType, ch.ScalePerDiv))
      limit("sensitivity", ch.ScalePerDiv, NearestShownScale(ch.GraphType, ch.ScalePerDiv));
  }

  bool ErrorTerms() {
    const int n = s_.plan.NumPoints;
    if (!Loop(Loops().ErrorTerms1, n) || !Loop(Loops().ErrorTerms2, n)) return false;
    // The error boxes are in the file only for this flag, which comes from the calibration
    // section. Both files' loops must agree on it, or the items after them shift.
    if (!s_.cal.CalUT) return true;
    return Loop(Loops().ErrorBoxes, n) && Loop(Loops().ErrorBoxK, n);
  }

  bool DisplayData() {
    auto& a = s_.arrays;
    const int n = s_.plan.NumPoints;
    // A status file as written has no sweep plan, so the count is then the one in force and is
    // checked here before it indexes the display arrays.
    if (!InRange(n, 1, kMaxPoints, "number of points")) return false;
    for (int c = 1; c <= kDisplayChannels; ++c) {
      DisplayChannel& ch = s_.display.DisplayChannels[static_cast<size_t>(c - 1)];
      std::string units;
      // The previous channel ended early and its last item, now in cur_, is taken as this
      // channel's unit.
      if (unitRead_) {
        unitRead_ = false;
        units = cur_;
      } else {
        if (!Text(units)) return false;
        // A channel with more points than the plan leaves items over. They are skipped up to the
        // next unit word, with a warning, so that the channels line up again.
        while (!IsUnitWord(units)) {
          if (!Text(units)) return false;
          warn_ = true;
        }
      }
      ch.Units = units;
      if (!Dbl(ch.RefValue) || !Int(ch.RefPosition) || !InRange(ch.RefPosition, 0, 12, "reference position"))
        return false;
      if (!Dbl(ch.ScalePerDiv) || !Text(ch.Parameter) || !Text(ch.GraphType) || !Flag(ch.IsActive)) return false;
      LimitToShownValues(c, ch);
      if (!status_ && (!Flag(ch.MemoryStored) || !Text(ch.MemoryParameter))) return false;
      if (!Flag(ch.LimitsShown)) return false;
      for (int t = 1; t <= n; ++t) {
        if (!status_) {
          if (!Dbl(a.PlottedValues(c, t, 0)) || !Dbl(a.PlottedValues(c, t, 1)) || !Dbl(a.MemoryTrace(c, t, 0)) ||
              !Dbl(a.MemoryTrace(c, t, 1)))
            return false;
        }
        std::string item;
        // Read as text because a number, a unit word or a tag can stand here. In a status file
        // with 101 points under a plan of 201, the item read at t = 102 is the one that ends the
        // channel.
        if (!Text(item)) return false;
        const bool shortChannel = IsTagLike(item) || IsUnitWord(item);
        if (shortChannel) {
          // Fewer points than the plan: the item opens the next channel or section.
          unitRead_ = true;
          warn_ = true;
          cur_ = item;
        } else {
          auto up = CSng(Val(item));
          if (!up.ok()) return Fail(ConvErrorText(up.error));
          a.LimitValues(c, t, 0) = up.value;
          if (!Sng(a.LimitValues(c, t, 1))) return false;
        }
        if (!status_) {
          if (!Sng(a.TraceValuesSingle(c, t, 0)) || !Sng(a.TraceValuesSingle(c, t, 1)) ||
              !Sng(a.TraceValuesSpare(c, t, 0)))
            return false;
        }
        if (shortChannel) break;
      }
    }
    // After the last channel the item held back belongs to no further channel, so it is handed to
    // the tag loop as the next tag.
    if (unitRead_) {
      unitRead_ = false;
      readAhead_ = true;
    }
    return true;
  }

  bool Markers() {
    for (MarkerSetupEntry& m : s_.markers.MarkerSetup) {
      if (!Flag(m.Shown) || !Flag(m.Reference) || !Flag(m.Active) || !Int16(m.Point) ||
          !InRange(m.Point, 0, kMaxPoints, "marker point"))
        return false;
    }
    return Flag(s_.markers.MarkersOn);
  }

  bool Limits() {
    auto& l = s_.limits;
    if (!Flag(l.LimitsActive)) return false;
    for (auto f : kCarriedNumbers) {
      float v = 0;
      if (!Sng(v)) return false;
      // Four decimals, halves away from zero.
      l.Carried.*f = std::round(static_cast<double>(v) * 1e4) / 1e4;
    }
    for (int c = 1; c <= kDisplayChannels; ++c) {
      int16_t& check = l.ShowLimitsCheck[static_cast<size_t>(c - 1)];
      // The old state is needed because only a change from ticked to 0 clears the limits. A check
      // that was 0 already leaves the limits and LimitsShown as they are, including those an
      // earlier display section read.
      const int16_t before = check;
      if (!Check(check, "limit check")) return false;
      if (before != 0 && check == 0) {
        // As unticking "Show Limits": the channel's limits go for every plan point.
        s_.display.DisplayChannels[static_cast<size_t>(c - 1)].LimitsShown = false;
        // The second bound keeps the index inside the display arrays when the plan has more points
        // than they have slots.
        for (int i = 1; i <= s_.plan.NumPoints && i < kDisplayPointSlots; ++i) {
          s_.arrays.LimitValues(c, i, 0) = 1000.0f;
          s_.arrays.LimitValues(c, i, 1) = -1000.0f;
        }
      }
    }
    if (!Check(l.AlarmCheck, "limit check") || !Check(l.EnableLimitsCheck, "limit check")) return false;
    for (auto f : kCarriedChecks)
      if (!Check(l.Carried.*f, "limit check")) return false;
    return true;
  }

  // The optional colour tail may be missing (older files): an item that opens the next
  // section ends "[display]" and goes back to the tag loop.
  bool EndsDisplay(const std::string& item) {
    // The end tag and the interpolation tag are compared by their full text, beside the bracket
    // test, so the result does not depend on how they are spelled.
    if (item == tag::Interpolation || item == kEndTag || IsTagLike(item)) {
      cur_ = item;
      readAhead_ = true;
      return true;
    }
    return false;
  }

  bool Display() {
    auto& c = s_.colours;
    int active = 0;
    if (!Int(active) || !InRange(active, 1, 4, "active channel")) return false;
    s_.display.ActiveChannel = active;
    const ColourRoles defaults;
    for (auto f : kGraphColours)
      if (!Colour(c.*f, defaults.*f)) return false;
    // From here on a failed read belongs to stage 2. The value is not set back, so it also holds
    // for sections that follow.
    stage_ = 2;
    auto& lab = s_.label;
    if (!Text(lab.LabelText)) return false;
    for (int16_t& o : lab.LabelOptions)
      if (!Check(o, "label option")) return false;
    for (std::string& h : lab.LabelHistory)
      if (!Text(h)) return false;
    if (!Flag(s_.display.ShowGraphValues)) return false;
    std::string item;
    if (!Text(item)) return false;
    // The file may stop before the background colour or after the button colour. Colours not
    // reached keep their staged values, whereas one that is present but not a valid colour takes
    // its default.
    if (EndsDisplay(item)) return true;
    auto back = CLng(Val(item));
    if (!back.ok()) return Fail(ConvErrorText(back.error));
    TakeColour(c.BackColour, back.value, defaults.BackColour);
    if (!Colour(c.ButtonColour, defaults.ButtonColour) || !Text(item)) return false;
    if (EndsDisplay(item)) return true;
    auto on = CLng(Val(item));
    if (!on.ok()) return Fail(ConvErrorText(on.error));
    TakeColour(c.ButtonOnColour, on.value, defaults.ButtonOnColour);
    return true;
  }

  bool Interpolation() {
    auto& e = s_.err;
    int16_t m = 0;
    if (!Flag(s_.cal.InterpolateCal) || !Dbl(e.OrigStartFreq) || !Dbl(e.OrigStopFreq) || !Int16(m) ||
        !InRange(m, 0, kMaxPoints, "stored points") || !Dbl(e.OrigStepFreq))
      return false;
    // The stored terms have a point count of their own, separate from the plan's, and the loops
    // below run to m. With m = 0 they read nothing.
    e.OrigNumPoints = m;
    if (!Loop(Loops().StoredTerms, m)) return false;
    if (!s_.cal.CalUT) return true;
    return Loop(Loops().StoredBoxes, m) && Loop(Loops().StoredBoxK, m);
  }

  // One kit-table row frequency: MHz in the file, Hz in memory.
  bool RowFreq(float& hz) {
    double mhz = 0;
    if (!Dbl(mhz)) return false;
    // The product is formed in double precision and then narrowed with a check, so 50 in the file
    // becomes 5e7 Hz and a frequency too large for a single fails the read.
    auto f = CSng(mhz * 1e6);
    if (!f.ok()) return Fail(ConvErrorText(f.error));
    hz = f.value;
    return true;
  }

  bool Table(StandardDataTable& t) {
    for (int r = 0; r < kKitTableRows; ++r)
      if (!RowFreq(t.Freq[r]) || !Sng(t.Re[r]) || !Sng(t.Im[r])) return false;
    return true;
  }

  bool Port(CalKitDef& k) {
    // The comma expression cleans the name as soon as it is read and yields true, so the chain
    // goes on to the next item.
    return Text(k.Name) && (k.Name = CleanName(k.Name), true) && Flag(k.Male) && Sng(k.ShortOffset) && Dbl(k.ShortDelay) && Sng(k.OpenOffset) &&
           Dbl(k.OpenDelay) && Dbl(k.C0) && Dbl(k.C1) && Dbl(k.C2) && Dbl(k.C3) && Dbl(k.ShortL) &&
           Dbl(k.ShortLoss) && Dbl(k.OpenLoss) && Flag(k.LoadDataRead) && Flag(k.LoadDataAvail) && Table(k.LoadData);
  }

  // The offset length (m) of a standard from the phase step between two table rows
  // (0-based a < b); kept as it was when the two rows share a frequency.
  static void OffsetFromRows(const StandardDataTable& t, int a, int b, float& length) {
    float d = PhaseDeg(t.Re[a], t.Im[a]) - PhaseDeg(t.Re[b], t.Im[b]);
    // Takes the shorter way round the circle: phases of 179 and -179 differ by 358, which becomes
    // -2.
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    const double df = static_cast<double>(t.Freq[b]) - static_cast<double>(t.Freq[a]);
    if (df == 0) return;
    // Computes c * phase step / (4 pi * frequency step) with the step in radians; 4 pi instead of
    // 2 pi halves the length, as the reflected wave travels it twice. A phase falling by 3.6
    // degrees over 10 MHz gives about 0.15 m.
    length = static_cast<float>(d * 3.141592654 / 180 / df / 12.566370616 * 299792458.0);
  }

  // Uses one fixed pair of neighbouring rows for each standard, so both tables must be filled
  // first. The loss, inductance and capacitance terms are zeroed, leaving the offset as the only
  // one of these values taken from the tables.
  static void DeriveOffsets(CalKitDef& k) {
    OffsetFromRows(k.ShortData, 199, 200, k.ShortOffset);
    k.ShortLoss = 0;
    k.ShortL = 0;
    OffsetFromRows(k.OpenData, 99, 100, k.OpenOffset);
    k.OpenLoss = 0;
    k.C0 = k.C1 = k.C2 = k.C3 = 0;
  }

  // The optional short/open block of a port; false on a failure. `ended` is set when
  // the item read opens the next section.
  bool ShortOpenBlock(CalKitDef& k, const std::string& item, bool& ended) {
    // The flags are cleared before anything is decided, so a missing block, a "False" or a failed
    // table does not leave the tables marked as available from the earlier kit.
    ended = false;
    k.ShortOpenDataAvail = false;
    k.ShortOpenByData = false;
    if (item == kEndTag || IsTagLike(item)) {
      cur_ = item;
      readAhead_ = true;
      ended = true;
      return true;
    }
    auto b = CBool(item);
    if (!b.ok()) return Fail(ConvErrorText(b.error));
    k.ShortOpenByData = b.value;
    // "False" is the whole block: no tables follow it, and the next item belongs to port 2 or to
    // the next section.
    if (!b.value) return true;
    if (!Table(k.ShortData) || !Table(k.OpenData)) return false;
    k.ShortOpenDataAvail = true;
    DeriveOffsets(k);
    return true;
  }

  bool CalKit() {
    auto& k = s_.kit;
    // Reading a kit switches the module off. An ECal section has to come after the kit to switch
    // it on again, which is the order the writer uses.
    s_.ecal.UseEcal = false;
    s_.ecal.EcalLoaded = false;
    if (!Port(k.P1()) || !Port(k.P2()) || !Flag(k.ThruDataAvail)) return false;
    ThruDataTable& t = k.ThruData;
    for (int r = 0; r < kKitTableRows; ++r)
      if (!RowFreq(t.Freq[r]) || !Sng(t.S11Re[r]) || !Sng(t.S11Im[r]) || !Sng(t.S21Re[r]) || !Sng(t.S21Im[r]) ||
          !Sng(t.S12Re[r]) || !Sng(t.S12Im[r]) || !Sng(t.S22Re[r]) || !Sng(t.S22Im[r]))
        return false;
    if (!Int(s_.cal.EnhancedIso)) return false;
    std::string item;
    bool ended = false;
    if (!Text(item) || !ShortOpenBlock(k.P1(), item, ended)) return false;
    if (ended) {
      // The item that ended port 1's block opens the next section, so port 2 has no block either,
      // and its flags from the earlier kit are cleared here.
      k.P2().ShortOpenDataAvail = false;
      k.P2().ShortOpenByData = false;
      return true;
    }
    if (!Text(item)) return false;
    // The value of ended is not needed here: a tag met in place of port 2's block is already set
    // up for the tag loop.
    return ShortOpenBlock(k.P2(), item, ended);
  }

  bool ECal() {
    float use = 0, mode = 0;
    if (!Sng(use)) return false;
    // Only exactly 1 switches the module on; any other number that can be read leaves it off.
    s_.ecal.UseEcal = use == 1.0f;
    s_.ecal.EcalLoaded = false;
    if (!Sng(mode)) return false;
    auto m = CInt(static_cast<double>(mode));
    if (!m.ok()) return Fail(ConvErrorText(m.error));
    // A mode outside 1 to 3 falls back to 1 instead of failing, so 5 gives 1. The kit name the
    // writer puts after the mode is not read here and is left to the tag loop.
    s_.ecal.EcalMode = m.value >= 1 && m.value <= 3 ? m.value : 1;
    return true;
  }

  bool TRL() {
    auto& b = s_.kitLines;
    return Flag(s_.cal.CalTRL) && Dbl(b.KitLine1FMin) && Dbl(b.KitLine1FMax) && Dbl(b.KitLine2FMin) &&
           Dbl(b.KitLine2FMax) && Text(s_.kit.TRLReflectType);
  }

  ItemReader r_;
  VnaState& s_;
  // Not owned and may be null, in which case Loop writes straight into the arrays of s_.
  FilledPoints* filled_;
  bool status_ = false;
  int stage_ = 1;
  int rangeStage_ = 0;  // the stage of a failed range check, 0 for none
  // Set while cur_ holds the item that ended a channel early; DisplayData clears it before it
  // returns successfully.
  bool unitRead_ = false;
  bool warn_ = false;
  std::string limited_;  // the display values limited, for the load's message
  bool readAhead_ = false;
  bool refused_ = false;
  // The tag being handled, or an item read too early. InRange compares it with the display tag to
  // choose the stage.
  std::string cur_;
  std::string error_;
};

}  // namespace

double* FilledPoints::Fill(PointArrayOf a, int points) {
  const PointArray& from = a(base_);
  // Entries are found by the address of the array in base_, so two accessors that lead to the same
  // array share one buffer.
  auto it = std::find_if(filled_.begin(), filled_.end(), [&](const Filled& f) { return f.key == &from; });
  if (it == filled_.end()) it = filled_.insert(filled_.end(), Filled{a, &from, {}});
  std::vector<double>& v = it->values;
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(points, 0)), from.size());
  // A longer request appends only the missing points from base_ and keeps those already filled.
  // After 201 points, a request for 401 adds indices 201 to 400. Growing can move the buffer, so a
  // pointer from an earlier call for this array must not be used afterwards.
  if (v.size() < n) v.insert(v.end(), from.begin() + static_cast<std::ptrdiff_t>(v.size()),
                             from.begin() + static_cast<std::ptrdiff_t>(n));
  return v.data();
}

void FilledPoints::CommitTo(VnaState& state) const {
  // Overwrites only the filled leading points; later points of each array stay as they are. The
  // arrays of state must be at least as long as the filled parts.
  for (const Filled& f : filled_) std::copy(f.values.begin(), f.values.end(), f.array(state).begin());
}

CalParseResult ParseCalFile(std::string_view bytes, VnaState& staged, FilledPoints* filled) {
  // A Parser serves one run, since its stage, error and read-ahead fields are not reset. When the
  // outcome is not Read, staged may hold part of the file and has to be discarded.
  Parser p(bytes, staged, filled);
  return p.Run();
}

}  // namespace vorn
