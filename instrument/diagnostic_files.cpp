/*
 * Builds the text of two diagnostic listings as vectors of lines: the error terms of the
 * calibration in force, and raw receiver readings. The first is made whole in one call. The second
 * is a header followed by the lines of each point, and both parts must be given the same variant
 * or the layout described will not match the data. JoinPrintedLines turns such lines into one
 * string.
 */
#include "instrument/diagnostic_files.h"

#include <algorithm>

#include "base/print_line.h"
#include "state/cal_in_force.h"

namespace vorn {

namespace {

// Refers to the state's arrays rather than copying them, so it must not outlive the state.
struct TermArrays {
  const PointArray& re;
  const PointArray& im;
};

// One data line: each term's real part then imaginary part, a zone gap between terms.
std::string TermLine(const std::vector<TermArrays>& terms, int i) {
  PrintLine line;
  for (std::size_t t = 0; t < terms.size(); ++t) {
    if (t > 0) line.Zone();
    line.Number(terms[t].re[i]).Number(terms[t].im[i]);
  }
  return line.Content();
}

void AddSection(std::vector<std::string>& lines, const char* heading,
                const std::vector<TermArrays>& terms, int points) {
  lines.emplace_back(heading);
  for (int i = 0; i < points; ++i) lines.push_back(TermLine(terms, i));
}

}  // namespace

std::vector<std::string> CalTermsLines(const VnaState& state) {
  std::vector<std::string> lines = {
      "Key: Real and imaginary components, terms marked ' are reverse terms",
      "ED = Forward directivity ",
      "ERT = Forward reflection tracking",
      "ES = Forward source match",
      "EX = Forward isolation",
      "ETT = Forward transmission tracking",
      "EL = Forward load match",
  };
  const ErrorTermSet& e = state.err;
  // A negative count becomes 0, which leaves a heading without data, and a count above kMaxPoints
  // is cut to it, which bounds the index into the term arrays.
  const int n = std::min(std::max(state.plan.NumPoints, 0), kMaxPoints);
  const TermArrays ed{e.ErrDfRe, e.ErrDfIm}, ert{e.ErrRfRe, e.ErrRfIm}, es{e.ErrSfRe, e.ErrSfIm},
      ex{e.ErrIfRe, e.ErrIfIm}, ett{e.ErrTfRe, e.ErrTfIm}, el{e.ErrLfRe, e.ErrLfIm},
      edr{e.ErrDrRe, e.ErrDrIm}, ertr{e.ErrRrRe, e.ErrRrIm}, esr{e.ErrSrRe, e.ErrSrIm},
      exr{e.ErrIrRe, e.ErrIrIm}, ettr{e.ErrTrRe, e.ErrTrIm}, elr{e.ErrLrRe, e.ErrLrIm};
  switch (CalInForceOf(state.cal)) {
    // Without a calibration the result is the key alone.
    case CalInForce::None: break;
    // Column names and term list are matched by position only, so a change to one needs the same
    // change in the other.
    case CalInForce::S11: AddSection(lines, "EDr EDi   ERTr  ERTi  ESr  ESi", {ed, ert, es}, n); break;
    case CalInForce::S21: AddSection(lines, "EXr  EXi  ETTr  ETTi", {ex, ett}, n); break;
    case CalInForce::S11S21:
      AddSection(lines, "EDr EDi   ERTr  ERTi  ESr  ESi  EXr  EXi  ETTr  ETTi", {ed, ert, es, ex, ett}, n);
      break;
    // Any other calibration gets all twelve terms, forward then reverse, which makes 24 numbers to
    // a line.
    default:
      AddSection(lines,
                 "EDr EDi   ERTr  ERTi  ESr  ESi  EXr  EXi  ETTr  ETTi  ELr  ELi EDr' EDi'   ERTr'  "
                 "ERTi'  ESr'  ESi'  EXr'  EXi'  ETTr'  ETTi'  ELr'  ELi'",
                 {ed, ert, es, ex, ett, el, edr, ertr, esr, exr, ettr, elr}, n);
      break;
  }
  return lines;
}

std::vector<std::string> ReceiverDataHeader(BuildVariant variant) {
  std::vector<std::string> lines = {
      "Key: Real and imaginary components, terms marked ' are reverse terms",
      "a0 = Forward port1 reference ",
      "b0 = Forward port1 reflection",
      "a3 = Forward port2 refernce",
      "b3 = Forward port2 reflection",
      "a0' = Reverse port1 reference ",
      "b0' = Reverse port1 reflection",
      "a3' = Reverse port2 refernce",
      "b3' = Reverse port2 reflection",
      " ",
  };
  if (variant == BuildVariant::Library) {
    lines.emplace_back("One line of data for each frequency point in the sweep plan as follows");
    lines.emplace_back(" ");
    lines.emplace_back(
        "Frequency (MHz) a0r, a0i,  b0r,  b0i,  a3r,  a3i,  b3r,  b3i, a0'r, a0'i,  b0'r,  b0'i,  "
        "a3'r,  a3'i,  b3'r,  b3'i ");
  } else {
    lines.emplace_back("Two lines of data for each frequency point in the sweep plan as follows");
    lines.emplace_back(" ");
    lines.emplace_back(
        "Frequency (MHz) a0r, a0i,  b0r,  b0i,  a3r,  a3i,  b3r,  b3i [this line contains the "
        "frequency plus the forward terms]");
    lines.emplace_back(
        "a0'r, a0'i,  b0'r,  b0'i,  a3'r,  a3'i,  b3'r,  b3'i [this line contains the reverse "
        "terms]");
  }
  lines.emplace_back(" ");
  return lines;
}

std::vector<std::string> ReceiverDataPointLines(double freqHz, const RawPoint16& v,
                                                BuildVariant variant) {
  PrintLine first;
  // Hertz to megahertz: 1.5e9 goes out as 1500.
  first.Number(freqHz / 1e6).Zone();
  if (variant == BuildVariant::Library) {
    for (double x : v) first.Number(x);
    return {first.Content()};
  }
  PrintLine second;
  // The first eight values are the forward terms and the last eight the reverse ones, as the
  // header describes. The reverse line carries no frequency, so it can only be matched to its
  // point by following the forward line.
  for (int k = 0; k < 8; ++k) first.Number(v[k]);
  for (int k = 8; k < 16; ++k) second.Number(v[k]);
  return {first.Content(), second.Content()};
}

std::string JoinPrintedLines(const std::vector<std::string>& lines) {
  std::string out;
  // The last line gets a line end as well, so joined blocks can be appended to one another; an
  // empty list gives an empty string.
  for (const std::string& l : lines) {
    out += l;
    out += kLineEnd;
  }
  return out;
}

}  // namespace vorn
