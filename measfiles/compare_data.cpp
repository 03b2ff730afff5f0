/*
 * Compares the four measured S-parameters with reference traces held in memory and judges every
 * point against the combined uncertainty of both. The uncertainty files are loaded first; the
 * comparison then formats one text line per parameter and point into ResultRows. Paging and the
 * saved report only reuse these finished lines, so both show the state at the time of the
 * comparison. An index 0 to 3 for S11, S21, S12 and S22 runs through everything: it selects the
 * data arrays, the rows and, plus one, the display channel.
 */
#include "measfiles/compare_data.h"

#include <cmath>

#include "base/format_mask.h"
#include "base/text_file.h"
#include "instrument/numeric.h"
#include "base/date_time_text.h"
#include "measfiles/file_dialog_request.h"
#include "state/cal_in_force.h"

namespace vorn {

namespace {

constexpr const char* kCrLf = "\r\n";
// The position is significant: display channel c must hold entry c - 1 in its memory, and the
// pages show the sections in this order.
constexpr std::array<const char*, 4> kParams = {"S11", "S21", "S12", "S22"};
// The order of the comparison and of the report's sections.
constexpr std::array<int, 4> kReportOrder = {0, 3, 1, 2};

// The index must be 0 to 3; any value other than 0, 1 or 2 yields S22.
const PointArray& CorrRe(const PointData& d, int p) {
  return p == 0 ? d.CorrS11Re : p == 1 ? d.CorrS21Re : p == 2 ? d.CorrS12Re : d.CorrS22Re;
}
const PointArray& CorrIm(const PointData& d, int p) {
  return p == 0 ? d.CorrS11Im : p == 1 ? d.CorrS21Im : p == 2 ? d.CorrS12Im : d.CorrS22Im;
}

bool IsReflection(int p) { return p == 0 || p == 3; }

// The four lines of a section header on a page.
std::string SectionHeader(int p, bool pageUp) {
  const std::string s = kParams[static_cast<size_t>(p)];
  std::string h = s + " Measurement" + kCrLf + std::string(29, '-') + kCrLf;
  // Going back a page uses different spacing for S12 and S22, and S22 gets one more tab, so a
  // section's header text depends on the paging direction.
  const bool late = pageUp && (p == 2 || p == 3);
  h += "Freq (MHz)\t" + s + " Mg\t" + s + " ph\tRef " + s + " Mg\tRef " + s +
       " ph\tDelta Mg\tDelta ph\tU(Mg)\tU(ph)\t         Ref U(Mg)\t";
  if (pageUp && p == 3) h += "\t";
  h += "Ref U(ph)\t";
  h += late ? "            Total U(Mg)\t       Total U(ph)" : "          Total U(Mg)\t         Total U(ph)";
  h += std::string("\t Pass/Fail") + kCrLf + std::string(322, '-') + kCrLf;
  return h;
}

std::string Starred(double v) { return '*' + FormatMask(v, "0.00"); }

}  // namespace

// The comparison reads the reference for parameter p from channel p + 1, so each channel must have
// a stored memory of its own parameter. The first mismatch gives the message and ends the check.
bool MayOpenCompareData(const VnaState& state, Prompter& prompter) {
  for (int c = 1; c <= 4; ++c) {
    const DisplayChannel& ch = state.display.DisplayChannels[static_cast<size_t>(c - 1)];
    if (!ch.MemoryStored || ch.MemoryParameter != kParams[static_cast<size_t>(c - 1)]) {
      prompter.Message("This utility requires display 1 (top left) to be set to S11, display 2 (top right) to "
                       "S21, display 3 to S12 and 4 to S22");
      return false;
    }
  }
  return true;
}

CompareDataController::CompareDataController(VnaState& state, Prompter& prompter, DateTimeSource dateTime)
    : state_(state), prompter_(prompter), dateTime_(std::move(dateTime)) {
  // Tests the member because the parameter has already been moved from. An empty source falls back
  // to the local clock.
  if (!dateTime_) dateTime_ = LocalDateTime;
}

void CompareDataController::GetInstReflUncty(double f, double re, double im, float& mag, float& phase) const {
  LookUpUncertainty(InstReflTable, f, re, im, mag, phase);
}
void CompareDataController::GetInstTransUncty(double f, double re, double im, float& mag, float& phase) const {
  LookUpUncertainty(InstTransTable, f, re, im, mag, phase);
}
void CompareDataController::GetRefReflUncty(double f, double re, double im, float& mag, float& phase) const {
  LookUpUncertainty(RefReflTable, f, re, im, mag, phase);
}
void CompareDataController::GetRefTransUncty(double f, double re, double im, float& mag, float& phase) const {
  LookUpUncertainty(RefTransTable, f, re, im, mag, phase);
}

// With the box ticked the reference counts as free of uncertainty, so its file is not needed and
// its load button is disabled.
void CompareDataController::Check1_Click(bool ticked) {
  Check1.Value = ticked;
  Command2.Enabled = !ticked;
}

void CompareDataController::Command1_Click() { LoadUncertainty(true); }
void CompareDataController::Command2_Click() { LoadUncertainty(false); }
void CompareDataController::Command4_Click() { Form.Visible = false; }

// Loads one file into the two tables, reflection and transmission, of either the instrument or the
// reference. A cancelled dialog changes nothing.
void CompareDataController::LoadUncertainty(bool instrument) {
  const std::optional<std::string> chosen =
      prompter_.OpenFile(OwnTypeDialog(state_.folders.CalKitsFolder, kUncertaintyFilter, false));
  if (!chosen) return;
  const char* title = instrument ? "Load uncertainty" : "Load Ref uncertainty";
  std::string bytes;
  const FileResult read = ReadWholeFile(*chosen, bytes);
  if (!read.ok) {
    prompter_.Message(read.error, title, MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  // Cleared only once the file could be read. A file that cannot be opened leaves an earlier load
  // usable, but one that fails to parse blocks the comparison until a good file is loaded.
  if (instrument) InstUncertaintyLoaded = false;
  const UncertaintyReadResult r = ReadUncertaintyFile(bytes);
  if (r.status == UncertaintyReadStatus::FormatError) {
    prompter_.Message("Error reading uncertainty file. Check file content. Unable to continue.");
    return;
  }
  if (r.status == UncertaintyReadStatus::RuntimeError) {
    prompter_.Message(r.error, title, MsgButtons::OK, MsgIcon::Exclamation);
    return;
  }
  // Rows reach the tables only after the whole file has parsed, so a faulty file cannot leave one
  // table new and the other old.
  CommitUncertaintyRows(r.refl, instrument ? InstReflTable : RefReflTable);
  CommitUncertaintyRows(r.trans, instrument ? InstTransTable : RefTransTable);
  (instrument ? Command1 : Command2).Colour = SchemeColour::ButtonOn;
  if (instrument) InstUncertaintyLoaded = true;
}

std::string CompareDataController::ResultLine(int p, double freqMHz, double mRe, double mIm, double rRe,
                                              double rIm, float instMag, float instPh, float refMag,
                                              float refPh, bool& passed) {
  const double magM = MagTodB(mRe, mIm), magR = MagTodB(rRe, rIm);
  const float phM = PhaseDeg(mRe, mIm), phR = PhaseDeg(rRe, rIm);
  const float dMag = static_cast<float>(magM - magR);
  float dPh = phM - phR;
  // Brings the phase difference back into -180 to 180 degrees. Measured 179 against reference -179
  // gives 358, which becomes -2; without this step two nearly equal phases would fail.
  if (dPh < -180.0f) {
    dPh += 360.0f;
  } else if (dPh > 180.0f) {
    dPh -= 360.0f;
  }
  // The two uncertainties are combined as the root of the sum of squares: 0.3 and 0.4 give 0.5.
  // With a reference uncertainty of 0 the total is the instrument's own.
  const double totMag = std::sqrt(static_cast<double>(instMag) * instMag + static_cast<double>(refMag) * refMag);
  const double totPh = std::sqrt(static_cast<double>(instPh) * instPh + static_cast<double>(refPh) * refPh);
  // Both magnitude and phase must lie strictly below their limits, so a difference equal to the
  // total fails, and so does NaN. The test uses unrounded values: a line may print 0.50 for both
  // delta and total and still pass or fail.
  passed = std::fabs(dMag) < static_cast<float>(totMag) && std::fabs(dPh) < static_cast<float>(totPh);
  std::string s;
  s.reserve(128);
  s += FormatMask(freqMHz, "#0.00") + "\t\t";
  s += FormatMask(magM, "#0.00") + "\t";
  s += FormatMask(phM, "#0.00") + "\t";
  s += FormatMask(magR, "#0.00") + "\t\t";
  s += FormatMask(phR, "#0.00") + "\t\t";
  s += Starred(dMag) + "\t";
  s += Starred(dPh) + "\t";
  s += FormatMask(instMag, "#0.00") + "\t";
  s += FormatMask(instPh, "#0.0") + "\t\t";
  s += FormatMask(refMag, "#0.00") + "\t";
  s += FormatMask(refPh, p == 3 ? "#0.00" : "#0.0") + "\t\t";
  s += FormatMask(totMag, "#0.00") + "\t\t";
  s += FormatMask(totPh, "#0.0") + "\t";
  s += passed ? "Pass" : "Fail";
  s += kCrLf;
  return s;
}

// All conditions are checked before any result is touched, so an aborted run leaves the previous
// results and page in place.
void CompareDataController::Command3_Click() {
  if (!IsTwoPort(CalInForceOf(state_.cal))) {
    prompter_.Message("This utility requires a full s-parameter calibration. Aborting.");
    return;
  }
  if (!InstUncertaintyLoaded) {
    prompter_.Message("No uncerrtainty data has been loaded. Aborting.");
    return;
  }
  for (int c = 1; c <= 4; ++c) {
    const DisplayChannel& ch = state_.display.DisplayChannels[static_cast<size_t>(c - 1)];
    if (!ch.MemoryStored || ch.MemoryParameter != kParams[static_cast<size_t>(c - 1)]) {
      prompter_.Message("Reference measurement (all 4 s-parameter) not loaded into memory or display not set "
                        "as expected. Aborting.");
      return;
    }
  }
  // The point count indexes the fixed data arrays below, so it is held to their limit and cannot
  // be negative.
  const int n = std::clamp(state_.plan.NumPoints, 0, kMaxPoints);
  AllPassed = true;
  // Every parameter gets n rows up front because the loop goes point by point and writes by index.
  for (auto& rows : ResultRows) rows.assign(static_cast<size_t>(n), std::string());
  for (int i = 1; i <= n; ++i) {
    const double f = state_.plan.FreqOfPoint(i);
    for (int p : kReportOrder) {
      const double mRe = CorrRe(state_.data, p)[static_cast<size_t>(i - 1)];
      const double mIm = CorrIm(state_.data, p)[static_cast<size_t>(i - 1)];
      // MemoryTrace takes channel and point counted from 1, with 0 for the real and 1 for the
      // imaginary part, while the measured arrays count from 0.
      const double rRe = state_.arrays.MemoryTrace(p + 1, i, 0);
      const double rIm = state_.arrays.MemoryTrace(p + 1, i, 1);
      float instMag = 0, instPh = 0, refMag = 0, refPh = 0;
      if (IsReflection(p)) {
        GetInstReflUncty(f, mRe, mIm, instMag, instPh);
      } else {
        GetInstTransUncty(f, mRe, mIm, instMag, instPh);
      }
      // The instrument's uncertainty is looked up at the measured value, the reference's at the
      // reference value. With the box ticked the latter stays at 0.
      if (!Check1.Value) {
        if (IsReflection(p)) {
          GetRefReflUncty(f, rRe, rIm, refMag, refPh);
        } else {
          GetRefTransUncty(f, rRe, rIm, refMag, refPh);
        }
      }
      bool passed = false;
      ResultRows[static_cast<size_t>(p)][static_cast<size_t>(i - 1)] =
          ResultLine(p, f / 1000000.0, mRe, mIm, rRe, rIm, instMag, instPh, refMag, refPh, passed);
      // One failed line fails the whole test; nothing in the loop sets the flag back.
      if (!passed) AllPassed = false;
    }
  }
  // Must be set before the first page is shown, since paging takes its limits from it and not from
  // the sweep plan, which may change later.
  resultPoints_ = n;
  PagePosition = 1;
  ShowNextResultsPage();
  Command5.Enabled = true;
  Command7.Enabled = true;
}

std::string CompareDataController::ComposePage(int32_t& p, bool pageUp, int& placed) const {
  const int32_t n = resultPoints_;
  const int32_t lines = 4 * n;
  std::string text = Text2.Caption + (AllPassed ? " [Test passed]" : " [Test failed]") + kCrLf + kCrLf;
  std::array<bool, 4> shown{};
  placed = 0;
  for (int s = 1; s <= kCompareSlotsPerPage; ++s) {
    // Also protects the division below: with no points there are no lines, so every slot is
    // skipped before n is used as divisor.
    if (p < 1 || p > lines) continue;
    const int param = static_cast<int>((p - 1) / n);
    if (!shown[static_cast<size_t>(param)]) {
      // The two blank lines before a following section use up two slots, just as its header uses
      // four.
      if (param > 0 && shown[static_cast<size_t>(param - 1)]) {
        text += std::string(kCrLf) + kCrLf;
        s += 2;
      }
      text += SectionHeader(param, pageUp);
      s += 4;
      shown[static_cast<size_t>(param)] = true;
    }
    // The header may have used up the page. The row is then not placed and p stays, so the next
    // page begins with it.
    if (s <= kCompareSlotsPerPage - 1) {
      text += ResultRows[static_cast<size_t>(param)][static_cast<size_t>((p - 1) % n)];
      ++p;
      ++placed;
    }
  }
  return text;
}

void CompareDataController::ShowNextResultsPage() {
  // Past the last line the current page simply stays on display.
  if (PagePosition > 4 * resultPoints_) return;
  int placed = 0;
  Text1.Caption = ComposePage(PagePosition, false, placed);
  LastPageSpan = placed - 1;
}

// PagePosition already points behind the page on display, so going back has to cover two spans. If
// the last page placed 30 rows and the position is 61, the span is 29 and the new start is 61 - 58
// = 3; from 31 the result would be below 1, so the first line is used.
void CompareDataController::ShowPrevResultsPage() {
  if (PagePosition < 2 * LastPageSpan) {
    PagePosition = 1;
  } else {
    PagePosition -= 2 * LastPageSpan;
  }
  // Keeps at least seven lines on the page when there are enough: with 101 points the latest start
  // is 398 of 404.
  if (PagePosition > 4 * resultPoints_ - 6) PagePosition = 4 * resultPoints_ - 6;
  if (PagePosition < 1) PagePosition = 1;  // fewer than two points: from the first line
  int placed = 0;
  Text1.Caption = ComposePage(PagePosition, true, placed);
  // The span never drops below 1, so the next step back still moves by at least two lines.
  LastPageSpan = placed - 1 < 2 ? 1 : placed - 1;
}

void CompareDataController::Command6_Click() {
  const std::optional<std::string> chosen =
      prompter_.SaveFile(OwnTypeDialog(state_.folders.DiagnosticFolder, kCompareReportFilter, true));
  if (!chosen) return;
  // The date and time are those of saving, not of the comparison.
  const auto [date, time] = dateTime_();
  std::string text = Text2.Caption + kCrLf;
  text += std::string(AllPassed ? "Test passed. " : "Test failed. ") + date + " " + time + kCrLf;
  text += std::string(" ") + kCrLf;
  text += std::string("Freq (MHz), Measured Mag & phase, Reference Mag & phase, Delta Mag & phase, Instrument "
                      "Mag & phase uncty, Reference Mag & phase uncty, Combined Mag & phase uncty Test result") +
          kCrLf;
  // The report lists both reflections first, then the transmissions, unlike the pages, which go
  // S11, S21, S12, S22.
  for (int p : kReportOrder) {
    text += std::string(" ") + kCrLf;
    text += std::string(kParams[static_cast<size_t>(p)]) + " Results" + kCrLf;
    text += std::string("                Measurement      ----- Reference ---        ----- Delta  ------  "
                        "Uncertainty             Uncertainty            ----- Uncertainy ----") +
            kCrLf;
    text += std::string("(MHz)           Mag dB   Ph      Mag dB           Ph        delta dB  delta Ph  Un dB  "
                        " Un Ph           Un dB   Un Ph           Un dB           Un Ph   Result") +
            kCrLf;
    text += std::string(158, '-') + kCrLf;
    // Uses the point count of the comparison, which matches the stored rows even if the sweep has
    // been changed since.
    for (int i = 0; i < resultPoints_; ++i) text += ResultRows[static_cast<size_t>(p)][static_cast<size_t>(i)];
  }
  // The text is complete before the file is touched, and a failed write is reported with the
  // folder in the title.
  const FileResult written = WriteFileReplacing(*chosen, text);
  if (!written.ok)
    prompter_.Message(written.error, " " + state_.folders.DiagnosticFolder + " directory not found.",
                      MsgButtons::OK, MsgIcon::Exclamation);
}

}  // namespace vorn
