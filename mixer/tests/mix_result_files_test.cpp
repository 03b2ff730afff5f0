/*
 * Checks the text tables that the mixer windows save: conversion loss, isolation and compression.
 * The formatting functions take a date and the measured data and return text with an error field,
 * so most tests fill the data by hand and compare line by line, blanks included. The last test
 * goes through SaveMixResults, which asks for a file name, calls the formatter with the date and
 * writes what it returns, even when an error comes with it. Plan entries count from 1 and result
 * arrays from 0, which the loops have to bridge.
 */
#include <gtest/gtest.h>

#include "mixer/tests/mixer_files_rig.h"

namespace vorn::test {
namespace {

// Includes a time of day, although the tables are expected to show only the day.
const std::string kDate = "19/12/2026 08:15:00";

// Splits at CR LF and drops the pair, so two pairs in a row give an empty line and empty text
// gives no lines. A last line without its ending is reported as a failure.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    // EXPECT_NE does not stop the function, and going on from npos would compute a meaningless
    // position.
    if (end == std::string::npos) break;
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

// A conversion-loss window with three points and the reflections of a calibration.
struct ClCase {
  const char* name;
  int mode;  // option 1 "Sweep", 2 "Sweep (var RF)", 3 "Sweep (var LO)"
  // False leaves the reflections unset, as when the calibration is ignored; the tables then show
  // -220 dB and 0 degrees.
  bool reflections;
  std::vector<std::string> expected;
};

// The mode decides which port gets a column. With a fixed IF the rows run over the RF and carry
// S11, and S22 follows as a single value. With a variable RF the rows show the IF and S22, and S11
// gets a table of its own. With a variable LO the RF stands still, so S11 is the single value.
TEST(MixResultFiles, ConversionLossTableFollowsThePlanMode) {
  const ClCase cases[] = {
      {"sweep, calibrated", 1, true,
       {"19/12/2026", "", "RF freq range (MHz) = 100 to 300", "LO freq range (MHz) = 110 to 310",
        "LO level (dBm) = 10", "", "Freq (MHz) Conversion loss (dB) RF S11(dB) RF S11(deg)",
        " 100          -6.25         -20            90 ", " 200          -6.5          -20            90 ",
        " 300          -6.75         -20            90 ", "", "IF S22 (mag, dB), S22 (phase):",
        "-26.0205999132796            180 "}},
      {"sweep, ignore ticked", 1, false,
       {"19/12/2026", "", "RF freq range (MHz) = 100 to 300", "LO freq range (MHz) = 110 to 310",
        "LO level (dBm) = 10", "", "Freq (MHz) Conversion loss (dB) RF S11(dB) RF S11(deg)",
        " 100          -6.25         -220           0 ", " 200          -6.5          -220           0 ",
        " 300          -6.75         -220           0 ", "", "IF S22 not measured (no calibration)."}},
      {"var RF, calibrated: two tables", 2, true,
       {"19/12/2026", "", "RF freq range (MHz) = 100 to 300", "LO freq range (MHz) = 110 to 310",
        "LO level (dBm) = 10", "", "Freq (MHz) Conversion loss (dB) IF S22(dB) IF S22(deg)",
        " 10           -6.25         -26.02         180 ", " 10           -6.5          -26.02         180 ",
        " 10           -6.75         -26.02         180 ", "", "Freq (MHz)  RF S11 (dB)  RF S11 (deg)",
        " 100          -20            90 ", " 200          -20            90 ", " 300          -20            90 "}},
      {"var LO, calibrated", 3, true,
       {"19/12/2026", "", "RF freq range (MHz) = 100 to 300", "LO freq range (MHz) = 110 to 310",
        "LO level (dBm) = 10", "", "Freq (MHz) Conversion loss (dB) IF S22(dB) IF S22(deg)",
        " 10           -6.25         -26.02         180 ", " 10           -6.5          -26.02         180 ",
        " 10           -6.75         -26.02         180 ", "", "RF S11 (mag, dB), S11 (phase):",
        "-20            90 "}},
      {"var RF, ignore ticked", 2, false,
       {"19/12/2026", "", "RF freq range (MHz) = 100 to 300", "LO freq range (MHz) = 110 to 310",
        "LO level (dBm) = 10", "", "Freq (MHz) Conversion loss (dB) IF S22(dB) IF S22(deg)",
        " 10           -6.25         -220           0 ", " 10           -6.5          -220           0 ",
        " 10           -6.75         -220           0 ", "", "RF S11 not measured (no calibration)."}},
  };
  for (const ClCase& c : cases) {
    SCOPED_TRACE(c.name);
    MixPlanState plan;
    plan.MixNumPoints = 3;
    plan.MixLOLevel = 10;
    // Both flags false means the variable-RF mode.
    plan.MixModeSweep = c.mode == 1;
    plan.MixModeVarLO = c.mode == 3;
    MixResults res;
    MixArray cl{};
    for (int i = 1; i <= 3; ++i) {
      MixPlanPoint& p = plan.MixPlan[static_cast<std::size_t>(i)];
      p.MeasRFFreq = i * 100e6;
      p.LOFreq = p.MeasRFFreq + 10e6;
      p.IFFreq = 10e6;
      // Gives -6.25, -6.5 and -6.75 dB, so a row that is shifted by one shows up.
      cl[static_cast<std::size_t>(i - 1)] = -6.25 - 0.25 * (i - 1);
      if (c.reflections) {
        // A magnitude of 0.1 is -20 dB, here at 90 degrees.
        res.MixRFRefl.Set(i - 1, {0.0, 0.1});
        // 20 log 0.05 = -26.0206 dB at 180 degrees. Table rows round it to -26.02, while the
        // single value below the sweep table is printed with full digits.
        res.MixIFRefl.Set(i - 1, {-0.05, 0.0});
      }
    }
    const MixResultText t = ConversionLossResults(kDate, plan, res, cl, false);
    EXPECT_TRUE(t.error.empty());
    EXPECT_EQ(Lines(t.text), c.expected);
  }
}

// RF to IF is kept as complex values and the two LO leakages as plain amplitudes. All are printed
// in dB, and an amplitude of 0 appears as -220 instead of minus infinity.
TEST(MixResultFiles, IsolationTableHoldsTheLoValuesInOneComposedItem) {
  IsolationState iso;
  iso.IsoNumPoints = 2;
  for (int i = 1; i <= 2; ++i) {
    IsoPlanPoint& r = iso.IsoRFPlan[static_cast<std::size_t>(i)];
    // RF, LO and IF in Hz, two flags, then the LO level. The first flag is 1 here and 0 in the LO
    // plan, and the headings read high side and low side accordingly.
    r = {i * 1000e6, i * 1000e6 + 10e6, 10e6, 1, 0, 7.5f};
    IsoPlanPoint& q = iso.IsoLOPlan[static_cast<std::size_t>(i)];
    q = {i * 500e6 - 0.25e6, i * 500e6, 0.25e6, 0, 0, 7.5f};
  }
  iso.RFtoIF.Set(0, {0.01, 0.0});
  // The magnitude counts, not the sign: 0.001 gives -60 dB.
  iso.RFtoIF.Set(1, {0.0, -0.001});
  iso.LOtoRF = {std::pow(10.0, -40.5 / 20), std::pow(10.0, -30.0 / 20)};
  iso.LOtoIF = {std::pow(10.0, -52.25 / 20), 0.0};
  const MixResultText t = IsolationResults(kDate, iso);
  EXPECT_TRUE(t.error.empty());
  // The second table's rows end without the trailing blank that the first table's rows have,
  // because both LO values are joined into one piece of text before printing.
  EXPECT_EQ(Lines(t.text),
            (std::vector<std::string>{
                "19/12/2026", "",
                "RF freq range (MHz) = 1000 to 2000   IF (MHz) = 10  (High side LO)",
                "LO freq range (MHz) = 500 to 1000   IF (MHz) = 0.25  (Low side LO)", "LO level (dBm) = 7.5", "",
                "Freq (MHz)  RF to IF isolation (dB) ", " 1000         -40 ", " 2000         -60 ", " ",
                "Freq (MHz)  LO to RF isolation (dB)  LO to IF isolation (dB) ",
                " 500          -40.5                       -52.25", " 1000         -30                       -220"}));
}

// The two power lines are independent: a point that was not found loses its line, and the other is
// still printed.
TEST(MixResultFiles, CompressionTableListsOnlyThePointsFound) {
  CompressionState comp;
  comp.CompNumLevels = 2;
  comp.CompLOLevel = 10;
  for (int i = 1; i <= 2; ++i) {
    MixPlanPoint& p = comp.CompPlan[static_cast<std::size_t>(i)];
    p.RFFreq = 1000e6, p.IFFreq = 30e6, p.LOFreq = 970e6;
    // Stored as volts into 50 ohm for -17 and -16.5 dBm. With the meter correction of 0.25 dB the
    // rows read -16.75 and -16.25.
    p.RFVolts = DBmToVolts(50.0f, -17.0 + 0.5 * (i - 1));
    // The first value is a negative zero and must print as 0. The second, -0.0125, is cut to three
    // decimals and loses its leading zero: -.012.
    comp.CompLoss[static_cast<std::size_t>(i - 1)] = -0.0125 * (i - 1);
  }
  comp.MeterCorrection = 0.25;
  const std::vector<std::string> head{"19/12/2026", "", "RF freq (MHz) = 1000   IF (MHz) = 30",
                                      "LO freq (MHz) = 970", "LO level (dBm) = 10", "",
                                      "RF Pin (dBm)  Compression (dB)", "-16.75         0 ", "-16.25        -.012 ", ""};
  struct Case {
    // Input powers at 0.1 dB and 1 dB compression. They are printed to two decimals without the
    // meter correction, so -3.456 becomes -3.46.
    double at01, at1;
    std::vector<std::string> tail;
  } cases[] = {{-3.456, 1.5,
                {"RF Power input for 0.1 dB compression = -3.46 dBm", "RF Power input for   1 dB compression = 1.5 dBm"}},
               {kCompNotFound, 0.25, {"RF Power input for   1 dB compression = 0.25 dBm"}},
               {kCompNotFound, kCompNotFound, {}}};
  for (const Case& c : cases) {
    comp.Comp01In = c.at01;
    comp.Comp1In = c.at1;
    std::vector<std::string> expected = head;
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(Lines(CompressionResults(kDate, comp, 50.0f).text), expected);
  }
}

// With no points the formatter fails after the date lines. What it had produced so far is still
// written, and the error text is shown to the user.
TEST(MixResultFiles, SavingWithoutPointsKeepsTheDateLinesAndReportsTheFailure) {
  MixerFilesRig r;
  const std::string path = r.Path("none.dat");
  r.Choose(path);
  SaveMixResults(r.rig.state, &r.rig.svc.prompter, [&](const std::string& date) { return IsolationResults(date, r.iso.iso); });
  EXPECT_EQ(r.Messages(), std::vector<std::string>{"Subscript out of range"});
  EXPECT_EQ(r.rig.svc.prompter.shown.back().title, "Save meas.");
  const std::vector<std::string> lines = Lines(MixerFilesRig::Slurp(path));
  ASSERT_EQ(lines.size(), 2u);
  // Ten characters: the day alone, without the time.
  EXPECT_EQ(lines[0].size(), 10u);
  EXPECT_EQ(lines[1], "");
  // The file dialog is the first thing shown, ahead of the error message.
  const FileDialogSpec& spec = r.rig.svc.prompter.shown.front().file;
  EXPECT_EQ(spec.filter, "All Files (*.*)|*.*|data_files(*.dat)|*.dat|");
  EXPECT_EQ(spec.filterIndex, 2);
  // The compression window writes its head whatever it holds; a cancelled dialog writes nothing.
  r.rig.svc.prompter.shown.clear();
  r.Choose(path);
  SaveMixResults(r.rig.state, &r.rig.svc.prompter,
                 [&](const std::string& date) { return CompressionResults(date, r.comp.comp, 50.0f); });
  EXPECT_TRUE(r.Messages().empty());
  // No rows; both points (0, not yet measured) are below 60 dBm.
  EXPECT_EQ(Lines(MixerFilesRig::Slurp(path)).size(), 10u);
  // No file was chosen this time, so the dialog counts as cancelled and the formatter must not
  // even be called. The return type is spelled out because it cannot be deduced from the empty
  // braces.
  SaveMixResults(r.rig.state, &r.rig.svc.prompter, [&](const std::string&) -> MixResultText {
    ADD_FAILURE() << "no table without a file";
    return {};
  });
}

}  // namespace
}  // namespace vorn::test
