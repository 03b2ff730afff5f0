/*
 * Builds the export files in memory: each writer returns pairs of file name and bytes, and nothing
 * here touches the disk. The overloads that take ticked parameters turn them into entries with
 * EntriesOf and pass them to the entry-based writers. Those clamp the point and sweep counts, read
 * a real and imaginary pair per parameter, convert it to the layout's values, and print it either
 * through a number pattern or as general number text. Points and sweeps count from 1 throughout,
 * parameters from 0.
 */
#include "trigger_capture/sot_export.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/format_mask.h"
#include "base/number_text.h"
#include "base/print_line.h"
#include "base/text_number.h"
#include "instrument/numeric.h"

namespace vorn {

namespace {

constexpr const char* kTags[4] = {"S11", "S21", "S12", "S22"};

// One printed number with its precision: Written narrows a single to 32 bits before making text of
// it. Output by pattern uses v alone and ignores the flag.
struct Value {
  double v;
  bool single;  // the 32-bit phase
};

// The values of one parameter at a point by layout.
std::vector<Value> ValuesOf(SotLayout layout, double re, double im) {
  // Touch shares Mag's values because its header announces the MA format, magnitude and angle.
  // None gives an empty list, so a row then holds no values.
  switch (layout) {
    case SotLayout::LogMag: return {{MagTodB(re, im), false}, {PhaseDeg(re, im), true}};
    case SotLayout::Mag:
    case SotLayout::Touch: return {{CplxMag(re, im), false}, {PhaseDeg(re, im), true}};
    case SotLayout::Real: return {{re, false}, {im, false}};
    case SotLayout::LogMagOnly: return {{MagTodB(re, im), false}};
    case SotLayout::Phase: return {{PhaseDeg(re, im), true}};
    case SotLayout::MagOnly: return {{CplxMag(re, im), false}};
    case SotLayout::None: break;
  }
  return {};
}

// The patterns of the by-parameter layout for a reflection or transmission parameter.
std::vector<const char*> Patterns(SotLayout layout, bool reflection) {
  // Reflection magnitudes print as plain decimals, transmission magnitudes with an exponent. Touch
  // has no case below and gets an empty list, so a writer that wants Touch by pattern must bring
  // its own patterns.
  const char* mag = reflection ? "#0.00###" : "0.00#E-#";
  switch (layout) {
    case SotLayout::LogMag:
    case SotLayout::Mag: return {mag, "##0.00"};
    case SotLayout::LogMagOnly:
    case SotLayout::MagOnly: return {mag};
    case SotLayout::Phase: return {"#0.00"};
    case SotLayout::Real: return {"0.0000E-00", "0.0000E-00"};
    default: return {};
  }
}

std::string Written(const Value& v) {
  return v.single ? GeneralTextSingle(static_cast<float>(v.v)) : GeneralText(v.v);
}

// Point 1 lies on the start frequency. With a start of 1e9 Hz and a step of 1e6 Hz, point 4 gives
// 1003 MHz.
double FreqMHz(const CaptureSet& set, int p) { return (set.CaptStartFreq + (p - 1) * set.CaptStepFreq) / 1e6; }

// The parts alternate real and imaginary in parameter order, so S12 (param 2) is parts 4 and 5.
// These casts rely on that order in CaptPart.
CaptPart RePart(int param) { return static_cast<CaptPart>(2 * param); }
CaptPart ImPart(int param) { return static_cast<CaptPart>(2 * param + 1); }

std::vector<Value> At(const CaptureSet& set, SotLayout layout, int param, int p, int s) {
  return ValuesOf(layout, set.At(RePart(param), p, s), set.At(ImPart(param), p, s));
}

// The loops run to these clamped counts, so a plan or count outside the set's limits cannot lead
// to an index beyond them; a negative one gives no rows.
int Points(const CaptureSet& set) { return std::clamp(set.CaptNumPoints, 0, kMaxPoints); }
int Sweeps(int count) { return std::clamp(count, 0, kCaptureSweeps); }

}  // namespace

SotLayout LayoutOfOptions(const std::array<int, 7>& options) {
  constexpr SotLayout kByOption[7] = {SotLayout::LogMag, SotLayout::Mag,   SotLayout::Real,
                                      SotLayout::Touch,  SotLayout::LogMagOnly, SotLayout::Phase,
                                      SotLayout::MagOnly};
  // The first option that equals exactly 1 wins; other nonzero values do not count as selected.
  for (int i = 0; i < 7; ++i)
    if (options[static_cast<std::size_t>(i)] == 1) return kByOption[i];
  return SotLayout::None;
}

std::string SotExportName(const std::string& chosen, const std::string& tag) {
  return SotExportName(chosen, tag, false);
}

std::string SotExportName(const std::string& chosen, const std::string& tag, bool nameIsExtension) {
  // Only the file name is split: a "." in a folder's name is not an extension.
  const std::filesystem::path path(chosen);
  const std::string name = path.filename().string();
  // Only the last dot splits: "run.v2.s2p" with tag S11 becomes "run.v2_S11.s2p". A name that ends
  // in a dot keeps it, as "run." gives "run_S11.".
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  std::string ext;
  if (dot != std::string::npos) ext = '.' + name.substr(dot + 1);
  else if (nameIsExtension) ext = "." + name;
  return (path.parent_path() / (stem + "_" + tag + ext)).string();
}

SotEntries EntriesOf(const SotParams& params) {
  SotEntries out;
  for (int q = 0; q < 4; ++q)
    if (params[static_cast<std::size_t>(q)]) out.push_back({kTags[q], q});
  return out;
}

int SotSinglePoint(const CaptureSet& set, double fMHz) {
  const int points = std::max(Points(set), 1);
  // Solves the point's frequency formula for its number. With 11 points from 1000 MHz in steps of
  // 1 MHz, 1004 MHz gives 5, 99999 MHz is held at 11, and 900 MHz gives -99 and so the middle, 5.5
  // rounded to the even 6.
  const double k = RoundHalfEven((fMHz * 1e6 - set.CaptStartFreq) / set.CaptStepFreq + 1.0);
  // The test is negated so that a NaN k also ends here. The cast to int at the end is reached only
  // by a k between 1 and the point count.
  if (!(k >= 1.0)) return std::max(static_cast<int>(RoundHalfEven(points / 2.0)), 1);
  if (k > points) return points;
  return static_cast<int>(k);
}

SotFiles SaveSortByPara(const CaptureSet& set, int count, const SotParams& params, SotLayout layout,
                        const std::string& chosen) {
  return SaveSortByPara(set, count, EntriesOf(params), layout, chosen, SotForm::Program);
}

SotFiles SaveSortByPara1(const CaptureSet& set, int count, const SotParams& params, SotLayout layout,
                         int point, const std::string& chosen, bool libraryForm) {
  return SaveSortByPara1(set, count, EntriesOf(params), layout, point, chosen,
                         libraryForm ? SotForm::Library : SotForm::Program);
}

SotFiles SaveSortBySweep(const CaptureSet& set, int count, const SotParams& params, SotLayout layout,
                         int point, const SotTouchstoneHeader& header, const std::string& chosen,
                         bool libraryForm) {
  return SaveSortBySweep(set, count, EntriesOf(params), layout, point, header, chosen,
                         libraryForm ? SotForm::Library : SotForm::Program);
}

namespace {

// Only the Remote form lets a name without a dot serve as its own extension; Library names its
// files as Program does.
std::string NameOf(const std::string& chosen, const std::string& tag, SotForm form) {
  return SotExportName(chosen, tag, form == SotForm::Remote);
}

// The values of an entry at (s, p): none for an entry that names no parameter.
std::vector<Value> EntryAt(const CaptureSet& set, SotLayout layout, const SotEntry& e, int p, int s) {
  if (e.param < 0 || e.param > 3) return {};
  return At(set, layout, e.param, p, s);
}

// S11 and S22 are the reflections; any other number, -1 included, is treated as a transmission.
bool Reflection(int param) { return param == 0 || param == 3; }

}  // namespace

// Values go through the patterns in all three forms; here the form changes nothing but the file
// name.
SotFiles SaveSortByPara(const CaptureSet& set, int count, const SotEntries& entries, SotLayout layout,
                        const std::string& chosen, SotForm form) {
  SotFiles files;
  for (const SotEntry& e : entries) {
    const std::vector<const char*> patterns = Patterns(layout, Reflection(e.param));
    std::string bytes;
    for (int p = 1; p <= Points(set); ++p) {
      PrintLine line;
      line.Number(FreqMHz(set, p)).Zone();
      for (int s = 1; s <= Sweeps(count); ++s) {
        const std::vector<Value> values = EntryAt(set, layout, e, p, s);
        // Stops at the shorter of the two lists. Touch has two values but no pattern, so its rows
        // here hold the frequency alone.
        for (std::size_t i = 0; i < values.size() && i < patterns.size(); ++i)
          line.Text(FormatMask(values[i].v, patterns[i])).Zone();
      }
      line.Text(" ");
      bytes += line.Line();
    }
    files.emplace_back(NameOf(chosen, e.tag, form), std::move(bytes));
  }
  return files;
}

SotFiles SaveSortByPara1(const CaptureSet& set, int count, const SotEntries& entries, SotLayout layout,
                         int point, const std::string& chosen, SotForm form) {
  SotFiles files;
  for (const SotEntry& e : entries) {
    std::string bytes;
    if (form != SotForm::Program) {
      const std::vector<const char*> patterns = Patterns(layout, Reflection(e.param));
      PrintLine line;
      line.Number(FreqMHz(set, point));
      // For Real the frequency stays in the line and shares it with sweep 1; the other layouts
      // close it as a line of its own. The same PrintLine is reused for every row, so it must be
      // cleared after each one is taken.
      if (layout == SotLayout::Real) {
        line.Zone();
      } else {
        bytes += line.Line();
        line.Clear();
      }
      for (int s = 1; s <= Sweeps(count); ++s) {
        line.Integer(s).Zone();
        const std::vector<Value> values = EntryAt(set, layout, e, point, s);
        for (std::size_t i = 0; i < values.size() && i < patterns.size(); ++i)
          line.Text(FormatMask(values[i].v, patterns[i])).Zone();
        line.Text(" ");
        bytes += line.Line();
        line.Clear();
      }
    } else {
      bytes = GeneralText(FreqMHz(set, point));
      // The same shape as the patterned branch: a comma keeps the frequency on the first sweep's
      // row for Real, a line end gives it its own row otherwise.
      bytes += layout == SotLayout::Real ? "," : kLineEnd;
      for (int s = 1; s <= Sweeps(count); ++s) {
        bytes += IntegerText(s) + ",";
        for (const Value& v : EntryAt(set, layout, e, point, s)) bytes += Written(v) + ",";
        bytes += std::string(" ") + kLineEnd;
      }
    }
    files.emplace_back(NameOf(chosen, e.tag, form), std::move(bytes));
  }
  return files;
}

SotFiles SaveSortBySweep(const CaptureSet& set, int count, const SotEntries& entries, SotLayout layout,
                         int point, const SotTouchstoneHeader& header, const std::string& chosen, SotForm form) {
  SotFiles files;
  const bool patterned = form != SotForm::Program;
  const bool touch = layout == SotLayout::Touch;
  const char* sep = touch ? " " : ",";
  for (int s = 1; s <= Sweeps(count); ++s) {
    std::string bytes;
    if (touch) {
      // Metres to millimetres, shortened by the root of the dielectric constant: 0.03 m at 2.25
      // gives 30 / 1.5 = 20 mm. The constant must be above zero.
      const double mm = header.refPlaneLengthM * 1000.0 / std::sqrt(header.effDielectric);
      PrintLine ref;
      ref.Text("! ").Text("Ref Plane: ");
      if (patterned) {
        ref.Text(FormatMask(mm, "###0.000"));
      } else {
        ref.Number(mm);
      }
      std::string first = ref.Content();
      // A blank left behind the number is dropped, since " mm" brings its own.
      if (!patterned && !first.empty() && first.back() == ' ') first.pop_back();
      bytes += first + " mm" + kLineEnd;
      PrintLine zo;
      zo.Text("# MHZ S MA R ");
      if (form != SotForm::Remote) zo.Zone();
      if (patterned) {
        zo.Text(FormatMask(header.systemZo, "##0"));
      } else {
        // The impedance is rounded by the pattern and then read back as a number, so 49.6 prints
        // as 50 but with the spacing of a number, not of text.
        zo.Number(Val(FormatMask(header.systemZo, "##0")));
      }
      bytes += zo.Line();
      bytes += std::string("!") + kLineEnd;
    }
    // A positive point narrows the file to that one row. It is used as given, so it should already
    // lie within the captured points, as the result of SotSinglePoint does when there are any.
    const int from = point > 0 ? point : 1;
    const int to = point > 0 ? point : Points(set);
    for (int p = from; p <= to; ++p) {
      if (patterned) {
        PrintLine line;
        if (touch) {
          line.Text(FormatMask(FreqMHz(set, p), "###0.0000")).Zone();
        } else {
          line.Number(FreqMHz(set, p)).Zone();
        }
        for (const SotEntry& e : entries) {
          std::vector<const char*> patterns = Patterns(layout, Reflection(e.param));
          // Touch borrows Mag's magnitude pattern and adds one for the angle, as Patterns has none
          // for it. Phase alone is replaced too and prints up to five decimals here, against two
          // in the files by parameter.
          if (touch) patterns = {Patterns(SotLayout::Mag, Reflection(e.param))[0], "##0.00"};
          if (layout == SotLayout::Phase) patterns = {"#0.00###"};
          const std::vector<Value> values = EntryAt(set, layout, e, p, s);
          for (std::size_t i = 0; i < values.size() && i < patterns.size(); ++i)
            line.Text(FormatMask(values[i].v, patterns[i])).Zone();
        }
        line.Text(" ");
        bytes += line.Line();
        continue;
      }
      bytes += GeneralText(FreqMHz(set, p)) + sep;
      for (const SotEntry& e : entries)
        for (const Value& v : EntryAt(set, layout, e, p, s)) bytes += Written(v) + sep;
      bytes += std::string(" ") + kLineEnd;
    }
    // The sweep number is the tag, so sweep 3 of "run.s2p" goes to "run_3.s2p". Each sweep gets a
    // file even when there are no entries; its rows then hold only the frequency.
    files.emplace_back(NameOf(chosen, IntegerText(s), form), std::move(bytes));
  }
  return files;
}

}  // namespace vorn
