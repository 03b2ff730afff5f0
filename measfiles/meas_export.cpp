/*
 * Turns the measured points into file text held in memory. WriteMeasFile binds an Exporter to the
 * state and the request, and the layout key picks one of its row writers. Apart from the TD rows,
 * which take the plotted values, the writers fetch each point through Value, which reads the raw
 * or corrected arrays and then applies MemMathPoint. Items are masked into a PrintLine, and EndRow
 * moves the finished line to the text. The remote library narrows the choices: no raw data, memory
 * math, TD or RjX.
 */
#include "measfiles/meas_export.h"

#include <array>
#include <cmath>

#include "base/format_mask.h"
#include "base/print_line.h"
#include "base/text_number.h"
#include "instrument/cplx.h"

namespace vorn {

namespace {

// The four parameters in row order (also the Touchstone two-port order).
enum Param { kS11 = 0, kS21 = 1, kS12 = 2, kS22 = 3 };
// Indexed by Param, so both must keep the same order; TdRows also compares these names with a
// channel's Parameter.
constexpr std::array<const char*, 4> kParamNames = {"S11", "S21", "S12", "S22"};

bool Ticked(const MeasExportRequest& r, int p) {
  switch (p) {
    case kS11: return r.S11;
    case kS21: return r.S21;
    case kS12: return r.S12;
    default: return r.S22;
  }
}

bool IsReflection(int p) { return p == kS11 || p == kS22; }

// The arrays a parameter is read from.
struct Source {
  const PointArray* re;
  const PointArray* im;
};

// Returns pointers into the point data, not copies, so the result is valid just as long as the
// state it was taken from.
Source SourceOf(const PointData& d, int p, bool raw) {
  switch (p) {
    case kS11: return raw ? Source{&d.RawS11Re, &d.RawS11Im} : Source{&d.CorrS11Re, &d.CorrS11Im};
    case kS21: return raw ? Source{&d.RawS21Re, &d.RawS21Im} : Source{&d.CorrS21Re, &d.CorrS21Im};
    case kS12: return raw ? Source{&d.RawS12Re, &d.RawS12Im} : Source{&d.CorrS12Re, &d.CorrS12Im};
    default: return raw ? Source{&d.RawS22Re, &d.RawS22Im} : Source{&d.CorrS22Re, &d.CorrS22Im};
  }
}

// Everything one export reads, fixed for its whole run.
struct Exporter {
  const VnaState& st;
  const MeasExportRequest& req;
  bool library;
  bool raw;
  int points;

  // In the library a request for uncorrected data is ignored and the corrected arrays are read.
  // The point count is held within 0 to kMaxPoints, so a negative NumPoints gives a file without
  // rows and a too large one is cut off.
  Exporter(const VnaState& s, const MeasExportRequest& r)
      : st(s),
        req(r),
        library(s.IsLibrary()),
        raw(r.uncorrected && !s.IsLibrary()),
        points(s.plan.NumPoints < 0 ? 0 : (s.plan.NumPoints > kMaxPoints ? kMaxPoints : s.plan.NumPoints)) {}

  double FreqMHz(int i) const { return st.plan.FreqOfPoint(i) / 1e6; }

  // The point value of parameter p at plan point i after memory math.
  Cplx Value(int p, int i) const {
    // Plan points count from 1 and the arrays from 0, so point 1 is read from element 0.
    const Source s = SourceOf(st.data, p, raw);
    const auto k = static_cast<std::size_t>(i - 1);
    Cplx v{(*s.re)[k], (*s.im)[k]};
    MemMathPoint(st, req.memoryMath, kParamNames[static_cast<std::size_t>(p)], i, v.re, v.im);
    return v;
  }

  // Pattern of a magnitude or dB value.
  const char* MagMask(int p, bool db) const {
    // The pattern depends on the parameter, not on the value: outside the library S21 and S12 use
    // the exponent form for linear and dB values alike.
    if (library) return db && p == kS12 ? "#0.00##" : "#0.00###";
    return IsReflection(p) ? "#0.00###" : "0.00#E-#";
  }

  // The first column of the LogMag, Mag and Real rows.
  void TimeOrFreq(PrintLine& line, int i) const {
    // In CW mode the column is the time since the first point, in single precision: with a CWTime
    // of 0.5 the rows start 0, 0.5, 1. The library writes the frequency in either mode.
    if (st.plan.CWMode && !library) {
      line.Single(static_cast<float>(i - 1) * static_cast<float>(st.plan.CWTime));
    } else {
      line.Number(FreqMHz(i));
    }
  }

  static void Item(PrintLine& line, const std::string& text) { line.Text(text).Zone(); }

  // Every row ends with a space before the line end. Clearing the line here lets the callers reuse
  // one PrintLine for all rows.
  static void EndRow(std::string& out, PrintLine& line) {
    line.Text(" ");
    out += line.Content();
    out += kLineEnd;
    line.Clear();
  }

  // The LogMag, Mag and Real rows: the first column, then `values` writes the items of
  // each ticked parameter.
  template <class Values>
  void DatRows(std::string& out, Values values) const {
    PrintLine line;
    for (int i = 1; i <= points; ++i) {
      TimeOrFreq(line, i);
      line.Zone();
      for (int p = kS11; p <= kS22; ++p)
        if (Ticked(req, p)) values(line, p, Value(p, i));
      EndRow(out, line);
    }
  }

  void PolarRows(std::string& out, bool db) const {
    DatRows(out, [&](PrintLine& line, int p, Cplx s) {
      Item(line, FormatMask(db ? MagTodB(s.re, s.im) : CplxMag(s.re, s.im), MagMask(p, db)));
      Item(line, FormatMask(PhaseDeg(s.re, s.im), "##0.00"));
    });
  }

  void RealRows(std::string& out) const {
    DatRows(out, [](PrintLine& line, int, Cplx s) {
      Item(line, FormatMask(s.re, "0.0000E-00"));
      Item(line, FormatMask(s.im, "0.0000E-00"));
    });
  }

  void TouchstoneFile(std::string& out, const DateTimeSource& dateTime) const {
    // Calling an empty std::function would throw, so a missing source gives an empty date and time
    // instead.
    const auto [date, time] = dateTime ? dateTime() : std::pair<std::string, std::string>{};
    out += "! " + req.comment + "  " + date + "  " + time + kLineEnd;
    double planeMm = 0.0;
    // The plane position is the plain length in the library, the length divided by the root of the
    // dielectric constant for corrected data, and 0 for raw data. A length of 0.01 with a constant
    // of 4 gives 10 / 2, written as 5.000 mm.
    const float lengthMm = st.enh.RefPlaneLength * 1000.0f;
    if (library) {
      planeMm = lengthMm;
    } else if (!raw) {
      planeMm = lengthMm / std::sqrt(static_cast<double>(st.enh.EffDielectric));
    }
    out += "! Ref Plane: " + FormatMask(planeMm, "###0.000") + " mm" + kLineEnd;
    PrintLine option;
    option.Text("# MHZ S MA R ");
    if (library) {
      option.Text("50");
    } else {
      option.Number(Val(FormatMask(st.enh.SystemZo, "##0")));
    }
    out += option.Line();
    out += std::string("!") + kLineEnd;

    PrintLine line;
    for (int i = 1; i <= points; ++i) {
      Item(line, FormatMask(FreqMHz(i), "###0.0000"));
      for (int p = kS11; p <= kS22; ++p) {
        // An unticked parameter leaves no empty columns; the following ones move left. With S11
        // and S21 ticked a row has five items.
        if (!Ticked(req, p)) continue;
        const Cplx s = Value(p, i);
        Item(line, FormatMask(CplxMag(s.re, s.im), MagMask(p, false)));
        Item(line, FormatMask(PhaseDeg(s.re, s.im), "##0.00"));
      }
      EndRow(out, line);
    }
  }

  // Rows of several qualifying channels follow one another in channel order with no separator. The
  // result tells whether a channel qualified, not whether rows were written: with no points it can
  // be true and the text empty.
  bool TdRows(std::string& out) const {
    bool any = false;
    PrintLine line;
    for (int k = 1; k <= kDisplayChannels; ++k) {
      const DisplayChannel& ch = st.display.DisplayChannels[static_cast<std::size_t>(k - 1)];
      if (ch.GraphType != "TD") continue;
      int p = -1;
      for (int q = kS11; q <= kS22; ++q)
        if (ch.Parameter == kParamNames[static_cast<std::size_t>(q)]) p = q;
      if (p < 0 || !Ticked(req, p)) continue;
      any = true;
      for (int j = 1; j <= points; ++j) {
        // With a start of -1 ns and a step of 0.5 ns, the third point lies at 0 ns.
        line.Number((j - 1) * st.td.TDStepNs + st.td.TDStartNs).Zone();
        // These are the values already plotted, so the request's memory math and uncorrected
        // choices have no effect on this layout.
        Item(line, FormatMask(st.arrays.PlottedValues(k, j, 0), "#0.00###"));
        EndRow(out, line);
      }
    }
    return any;
  }

  void RjXRows(std::string& out) const {
    const double zo = st.enh.SystemZo;
    PrintLine line;
    for (int i = 1; i <= points; ++i) {
      if (st.plan.CWMode) {
        line.Number(static_cast<double>(static_cast<float>(i - 1) * static_cast<float>(st.plan.CWTime)));
      } else {
        line.Number(FreqMHz(i));
      }
      line.Zone();
      for (int p : {kS11, kS22}) {
        if (!Ticked(req, p)) continue;
        const Cplx s = Value(p, i);
        Cplx z;
        // Z = Zo (1 + s) / (1 - s) with both parts negated. For Zo = 50 and s = 0.5 this is -75 /
        // -0.5 = 150 ohms; s = 0 gives Zo itself.
        CplxDiv(-zo * (1.0 + s.re), -zo * s.im, s.re - 1.0, s.im, z.re, z.im);
        Item(line, FormatMask(z.re, "#0.00###"));
        Item(line, FormatMask(z.im, "##0.00#"));
        Item(line, ValReactance(z.im, FreqMHz(i)));
      }
      EndRow(out, line);
    }
  }
};

}  // namespace

void MemMathPoint(const VnaState& state, bool memoryMath, const std::string& parameter, int point,
                  double& re, double& im) {
  if (state.IsLibrary() || !memoryMath || state.display.TraceDisplayMode != "Memory+") return;
  if (point < 0 || point >= kDisplayPointSlots) return;
  // Each matching channel starts again from the input, so the last match replaces earlier results
  // instead of adding to them. An input of 0.5 with "Plus" and memories of 0.1 in channel 1 and
  // 0.2 in channel 3 gives 0.7, not 0.8.
  const double inRe = re, inIm = im;
  const std::string& op = state.display.MemoryMathOp;
  for (int k = 1; k <= kDisplayChannels; ++k) {
    const DisplayChannel& ch = state.display.DisplayChannels[static_cast<std::size_t>(k - 1)];
    if (ch.Parameter != parameter || !ch.MemoryStored) continue;
    const double mRe = state.arrays.MemoryTrace(k, point, 0);
    const double mIm = state.arrays.MemoryTrace(k, point, 1);
    if (op == "Plus") {
      re = inRe + mRe;
      im = inIm + mIm;
    } else if (op == "Subtract") {
      re = inRe - mRe;
      im = inIm - mIm;
    } else if (op == "Divide") {
      CplxDiv(inRe, inIm, mRe, mIm, re, im);
    }
  }
}

std::string ValReactance(double x, double f) {
  // f is in MHz, hence the 1e6 beside w below. At 1000 MHz, 100 ohms gives 100 / 6.28319e9,
  // written "15.92nH", and -100 ohms gives "1.59pF". A reactance of 0 counts as an inductance.
  const double w = f * 6.28319;
  double v;
  char unit;
  if (x < 0.0) {
    v = -1.0 / (w * x * 1e6);
    unit = 'F';
  } else {
    v = x / (w * 1e6);
    unit = 'H';
  }
  double scaled;
  char prefix;
  // Micro is the largest prefix, so 5 mH is written as "5000.00uH".
  if (v < 1e-9) {
    scaled = v / 1e-12;
    prefix = 'p';
  } else if (v < 1e-6) {
    scaled = v / 1e-9;
    prefix = 'n';
  } else {
    scaled = v / 1e-6;
    prefix = 'u';
  }
  // A frequency of 0 has no equivalent: the text then reads "INF" or "NAN".
  std::string text = FormatMask(scaled, "#0.00");
  text.push_back(prefix);
  text.push_back(unit);
  return text;
}

MeasExportResult WriteMeasFile(const VnaState& state, const MeasExportRequest& request,
                               Prompter& prompter, const DateTimeSource& dateTime) {
  MeasExportResult result;
  const Exporter ex(state, request);
  // Rows of up to nine zones of 14 characters.
  result.text.reserve(static_cast<size_t>(ex.points) * 130 + 256);
  const std::string& key = request.layout;
  const bool library = state.IsLibrary();
  if (key == kLayoutLogMag) {
    ex.PolarRows(result.text, true);
  } else if (key == kLayoutMag) {
    ex.PolarRows(result.text, false);
  } else if (key == kLayoutReal) {
    ex.RealRows(result.text);
  } else if (key == kLayoutTouch) {
    ex.TouchstoneFile(result.text, dateTime);
  } else if (key == kLayoutTD && !library) {
    // In the library the TD and RjX keys fail their conditions and end in BadLayout, like an
    // unknown key.
    if (!ex.TdRows(result.text)) {
      result.text.clear();
      result.status = MeasExportStatus::NoTdData;
      prompter.Message(kNoTdDataText);
    }
  } else if (key == kLayoutRjX && !library) {
    ex.RjXRows(result.text);
  } else {
    result.status = MeasExportStatus::BadLayout;
  }
  return result;
}

}  // namespace vorn
