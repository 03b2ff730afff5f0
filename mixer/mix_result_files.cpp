/*
 * Formats the results of three mixer measurements as text tables and saves one of them to a file
 * the user picks. Each table function collects its lines in a Table, reading plan points from
 * index 1 and the matching results from index 0, and returns the text with an error that is empty
 * on success. SaveMixResults asks for the path first, then has the table made and written, and
 * shows at most one message, so a table that stopped early is still saved as far as it got.
 */
#include "mixer/mix_result_files.h"

#include "base/date_time_text.h"
#include "base/number_text.h"
#include "base/print_line.h"
#include "base/text_file.h"
#include "base/text_number.h"
#include "instrument/numeric.h"

namespace vorn {

namespace {

double Mhz(double hz) { return hz / 1e6; }
double R(double v, int digits) { return RoundHalfEven(v, digits); }
// A number inside a composed text.
std::string T(double v, int digits) { return GeneralText(R(v, digits)); }
// With the logarithm floored, a zero magnitude gives a finite -220 dB, which the tables can print
// and compare.
double Db(double magnitude) { return 20.0 * Log10Floor(magnitude); }
double Db(Cplx z) { return Db(CplxMag(z.re, z.im)); }
double Deg(Cplx z) { return PhaseDeg(z.re, z.im); }

// Collects the lines of one table. The constructor writes the date line and the empty line, so
// even a table that is refused straight afterwards holds those two.
class Table {
public:
  explicit Table(const std::string& date) {
    Line(date.substr(0, 10));
    Line("");
  }
  void Line(std::string_view text) { out_ += PrintLine().Text(text).Line(); }
  // Rounded numbers in zones.
  void Row(std::initializer_list<double> values) {
    PrintLine l;
    bool first = true;
    for (double v : values) {
      if (!first) l.Zone();
      l.Number(v);
      first = false;
    }
    out_ += l.Line();
  }
  void Add(const PrintLine& l) { out_ += l.Line(); }
  // Moves the text out, so this is the last call on a table.
  MixResultText Done(std::string error = {}) { return {std::move(out_), std::move(error)}; }

private:
  std::string out_;
};

constexpr const char* kNoPoints = "Subscript out of range";

}  // namespace

// Cuts the joined date and time to ten characters: a shorter date is followed by the space and the
// start of the time.
std::string ResultFileDate() {
  const auto [date, time] = LocalDateTime();
  return (date + " " + time).substr(0, 10);
}

MixResultText ConversionLossResults(const std::string& date, const MixPlanState& plan, const MixResults& res,
                                    const MixArray& convLossDB, bool library) {
  Table t(date);
  const int n = plan.MixNumPoints;
  // The count is checked before any point is used, because both the first and the last point are
  // read for the head lines and n also indexes the fixed-size arrays.
  if (n < 1 || n > kMixMaxPoints) return t.Done(kNoPoints);
  const MixPlanPoint& first = plan.MixPlan[1];
  const MixPlanPoint& last = plan.MixPlan[static_cast<std::size_t>(n)];
  const bool sweep = plan.MixModeSweep;
  t.Line("RF freq range (MHz) = " + T(Mhz(first.MeasRFFreq), 4) + " to " + T(Mhz(last.MeasRFFreq), 4));
  t.Line("LO freq range (MHz) = " + T(Mhz(first.LOFreq), 4) + " to " + T(Mhz(last.LOFreq), 4));
  t.Line("LO level (dBm) = " + T(plan.MixLOLevel, 2));
  t.Line("");
  if (library)
    t.Line(sweep ? "Freq (MHz)  Con loss (dB)  RF S11 (dB)  RF S11 (deg)" : "Freq (MHz)  Con loss (dB)  IF S22 (dB)  IF S22 (deg)");
  else
    t.Line(sweep ? "Freq (MHz) Conversion loss (dB) RF S11(dB) RF S11(deg)"
                 : "Freq (MHz) Conversion loss (dB) IF S22(dB) IF S22(deg)");
  for (int i = 1; i <= n; ++i) {
    const MixPlanPoint& p = plan.MixPlan[static_cast<std::size_t>(i)];
    // Plan points count from 1 and results from 0, hence i for the plan and i - 1 for the loss and
    // the reflections.
    const double cl = R(convLossDB[static_cast<std::size_t>(i - 1)], 2);
    const Cplx z = sweep ? res.MixRFRefl.At(i - 1) : res.MixIFRefl.At(i - 1);
    t.Row({R(Mhz(sweep ? p.MeasRFFreq : p.IFFreq), 4), cl, R(Db(z), 2), R(Deg(z), 2)});
  }
  t.Line("");
  // One reflection on a line of its own; unlike the rows, its level and phase are not rounded to
  // two digits here.
  auto single = [&](const char* heading, Cplx z) {
    t.Line(heading);
    t.Add(PrintLine().Number(Db(z)).Zone().Single(PhaseDeg(z.re, z.im)));
  };
  const Cplx ifLast = res.MixIFRefl.At(n - 1), rfLast = res.MixRFRefl.At(n - 1);
  // The last point tells whether the other port has a reflection to print: -80 dB is a magnitude
  // of 0.0001, and a zero result lies at -220 dB and gives the "not measured" line. The IF is
  // fixed in this mode, so one value stands for the whole sweep.
  if (sweep) {
    if (Db(ifLast) > -80) single("IF S22 (mag, dB), S22 (phase):", ifLast);
    else t.Line("IF S22 not measured (no calibration).");
  } else if (Db(rfLast) > -80) {
    // With a varying LO the RF is fixed and one line is enough; otherwise RF moves together with
    // IF and needs a row for each point.
    if (plan.MixModeVarLO) {
      single("RF S11 (mag, dB), S11 (phase):", rfLast);
    } else {
      t.Line("Freq (MHz)  RF S11 (dB)  RF S11 (deg)");
      for (int i = 1; i <= n; ++i) {
        const Cplx z = res.MixRFRefl.At(i - 1);
        t.Row({R(Mhz(plan.MixPlan[static_cast<std::size_t>(i)].MeasRFFreq), 4), R(Db(z), 2), R(Deg(z), 2)});
      }
    }
  } else {
    t.Line("RF S11 not measured (no calibration).");
  }
  return t.Done();
}

// Writes two tables from two plans of equal length, one over RF and one over LO. The IF and the LO
// side in each head line are taken from the last point of the plan concerned.
MixResultText IsolationResults(const std::string& date, const IsolationState& iso) {
  Table t(date);
  const int n = iso.IsoNumPoints;
  if (n < 1 || n > kMixMaxPoints) return t.Done(kNoPoints);
  const auto N = static_cast<std::size_t>(n);
  auto side = [](const IsoPlanPoint& p) { return p.HiSide == 1 ? "  (High side LO)" : "  (Low side LO)"; };
  t.Line("RF freq range (MHz) = " + T(Mhz(iso.IsoRFPlan[1].RFFreq), 4) + " to " + T(Mhz(iso.IsoRFPlan[N].RFFreq), 4) +
         "   IF (MHz) = " + T(Mhz(iso.IsoRFPlan[N].IFFreq), 4) + side(iso.IsoRFPlan[N]));
  t.Line("LO freq range (MHz) = " + T(Mhz(iso.IsoLOPlan[1].LOFreq), 4) + " to " + T(Mhz(iso.IsoLOPlan[N].LOFreq), 4) +
         "   IF (MHz) = " + T(Mhz(iso.IsoLOPlan[N].IFFreq), 4) + side(iso.IsoLOPlan[N]));
  t.Line("LO level (dBm) = " + T(iso.IsoRFPlan[1].LOLevel, 2));
  t.Line("");
  t.Line("Freq (MHz)  RF to IF isolation (dB) ");
  for (int i = 1; i <= n; ++i)
    t.Row({R(Mhz(iso.IsoRFPlan[static_cast<std::size_t>(i)].RFFreq), 4), R(Db(iso.RFtoIF.At(i - 1)), 2)});
  t.Line(" ");
  t.Line("Freq (MHz)  LO to RF isolation (dB)  LO to IF isolation (dB) ");
  for (int i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    // The two isolations form one text joined by 23 spaces, not two print zones, so the place of
    // the second shifts with the length of the first.
    t.Add(PrintLine()
              .Number(R(Mhz(iso.IsoLOPlan[k + 1].LOFreq), 4))
              .Zone()
              .Text(T(Db(iso.LOtoRF[k]), 2) + std::string(23, ' ') + T(Db(iso.LOtoIF[k]), 2)));
  }
  return t.Done();
}

// The frequencies and the LO level are common to the table, so the head lines take the frequencies
// from point 1 alone; the rows step through the input levels.
MixResultText CompressionResults(const std::string& date, const CompressionState& comp, float systemZo) {
  Table t(date);
  const MixPlanPoint& p = comp.CompPlan[1];
  t.Line("RF freq (MHz) = " + T(Mhz(p.RFFreq), 4) + "   IF (MHz) = " + T(Mhz(p.IFFreq), 4));
  t.Line("LO freq (MHz) = " + T(Mhz(p.LOFreq), 4));
  t.Line("LO level (dBm) = " + T(comp.CompLOLevel, 2));
  t.Line("");
  t.Line("RF Pin (dBm)  Compression (dB)");
  // No levels is not an error here: the table then has its headings and no rows.
  const int n = std::clamp<int>(comp.CompNumLevels, 0, kMixMaxPoints);
  for (int i = 1; i <= n; ++i)
    t.Row({R(VoltsToDBm(systemZo, comp.CompPlan[static_cast<std::size_t>(i)].RFVolts) + comp.MeterCorrection, 2),
           R(comp.CompLoss[static_cast<std::size_t>(i - 1)], 3)});
  t.Line("");
  // A compression point of 60 dBm or more leaves its line out.
  if (comp.Comp01In < 60) t.Line("RF Power input for 0.1 dB compression = " + T(comp.Comp01In, 2) + " dBm");
  if (comp.Comp1In < 60) t.Line("RF Power input for   1 dB compression = " + T(comp.Comp1In, 2) + " dBm");
  return t.Done();
}

// Does nothing without a prompter or when the dialog is cancelled. The table function is called
// only after a path is chosen, so the date is that of the saving and a cancelled dialog costs no
// formatting.
void SaveMixResults(const VnaState& state, Prompter* prompter,
                    const std::function<MixResultText(const std::string& date)>& table) {
  if (!prompter) return;
  FileDialogSpec spec;
  spec.filter = "All Files (*.*)|*.*|data_files(*.dat)|*.dat|";
  spec.filterIndex = 2;
  spec.initialDir = state.folders.DataFolder;
  spec.overwritePrompt = true;
  const std::optional<std::string> path = prompter->SaveFile(spec);
  if (!path) return;
  const MixResultText r = table(ResultFileDate());
  const FileResult w = WriteFileReplacing(*path, r.text);
  // A write failure takes precedence over the table's own error, since then the file cannot be
  // relied on at all.
  const std::string error = !w.ok ? w.error : r.error;
  if (!error.empty()) prompter->Message(error, "Save meas.", MsgButtons::OK, MsgIcon::Exclamation);
}

}  // namespace vorn
