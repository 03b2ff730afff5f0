// The comparison of a measurement with the reference in memory: the result lines, the
// pages, the report file, and a device of the simulator's models compared end to end.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>
#include <set>
#include <sstream>

#include "instrument/low_freq_demod.h"
#include "instrument/point_stream.h"
#include "instrument/usb_link.h"
#include "measfiles/compare_data.h"
#include "meas_fixture.h"
#include "platform/services.h"
#include "platform/usb/sim_driver.h"
#include "sim/analyser_sim.h"
#include "sim/analyser_sweep.h"
#include "sim/rf_models.h"
#include "sweep/point_readers.h"

namespace vorn {
namespace {

constexpr const char* kCrLf = "\r\n";
// The order of the rows in ResultRows and of channels 1 to 4, so index p, channel p + 1 and result
// row p belong together.
constexpr const char* kParams[] = {"S11", "S21", "S12", "S22"};

// Instrument uncertainties: 0.1 dB and 1 degree everywhere for both kinds.
constexpr const char* kFlatUncertainty =
    "[REFLECTION],[RANGEDB],-300,300,[FREQ],0,10000,[MAGDB],0.1,[PHASE],1\r\n"
    "[TRANSMISSION],[RANGEDB],-300,300,[FREQ],0,10000,[MAGDB],0.1,[PHASE],1\r\n";

// A controller ready to compare: three points, a full calibration, loaded uncertainties and a
// reference equal to the measurement. A test therefore starts from a comparison that passes and
// spoils what it needs. The controller is built from the state and the prompter, so it must be
// declared after them.
struct Rig {
  std::unique_ptr<VnaState> st = test::ThreePointState();
  ScriptedPrompter prompter;
  test::TempFolder folder;
  CompareDataController c{*st, prompter, test::FixedDateTime};

  explicit Rig(const char* uncertainty = kFlatUncertainty) {
    // Both folders point to the temporary one, so nothing is looked up or written elsewhere, and
    // the report test can expect this path in its file dialog and its error title.
    st->folders.CalKitsFolder = st->folders.DiagnosticFolder = folder.Dir().string();
    st->cal.Cal12Term = true;
    prompter.files.push_back(folder.Write("u.dat", uncertainty));
    // The click takes its path from the prompter's queue, so the file must be queued first.
    c.Command1_Click();
    EXPECT_TRUE(c.InstUncertaintyLoaded);
    StoreMemories();
  }
  // The memory traces of channels 1 to 4: the corrected data as they stand.
  void StoreMemories() {
    const PointArray* re[] = {&st->data.CorrS11Re, &st->data.CorrS21Re, &st->data.CorrS12Re, &st->data.CorrS22Re};
    const PointArray* im[] = {&st->data.CorrS11Im, &st->data.CorrS21Im, &st->data.CorrS12Im, &st->data.CorrS22Im};
    for (int c = 1; c <= 4; ++c) {
      auto& ch = st->display.DisplayChannels[static_cast<size_t>(c - 1)];
      ch.MemoryStored = true;
      // Sets the parameter the memory was stored under as well as the one displayed. A comparison
      // is refused when the stored one does not fit, which the refusal cases use.
      ch.MemoryParameter = ch.Parameter = kParams[c - 1];
      for (int i = 1; i <= st->plan.NumPoints; ++i) {
        st->arrays.MemoryTrace(c, i, 0) = (*re[c - 1])[static_cast<size_t>(i - 1)];
        st->arrays.MemoryTrace(c, i, 1) = (*im[c - 1])[static_cast<size_t>(i - 1)];
      }
    }
  }
  // The result lines (1 to 4N) shown in the results box.
  std::vector<int> LinesShown() const {
    std::vector<int> lines;
    const int n = c.ResultPoints();
    for (int l = 1; l <= 4 * n; ++l)
      if (c.Text1.Caption.find("\n" + c.ResultRows[static_cast<size_t>((l - 1) / n)][static_cast<size_t>((l - 1) % n)]) !=
          std::string::npos)
        lines.push_back(l);
    return lines;
  }
};

// The expected heading of one parameter's section. Pages reached by paging up use slightly
// different spacing: S12 and S22 have other blanks before the totals, and S22 has one more tab.
std::string Header(const char* p, bool pageUp = false) {
  const std::string s = p;
  const bool late = pageUp && (s == "S12" || s == "S22");
  return s + " Measurement\r\n-----------------------------\r\nFreq (MHz)\t" + s + " Mg\t" + s + " ph\tRef " + s +
         " Mg\tRef " + s + " ph\tDelta Mg\tDelta ph\tU(Mg)\tU(ph)\t         Ref U(Mg)\t" +
         (pageUp && s == "S22" ? "\t" : "") + "Ref U(ph)\t" +
         (late ? "            Total U(Mg)\t       Total U(ph)" : "          Total U(Mg)\t         Total U(ph)") +
         "\t Pass/Fail\r\n" + std::string(322, '-') + kCrLf;
}

// Calls the line builder directly, without a state or a dialog, so each case sets its values and
// uncertainties exactly.
TEST(CompareData, ResultLinesAndVerdicts) {
  struct Case {
    const char* name;
    int param;
    std::complex<double> m, r;
    float instMag, instPh, refMag, refPh;
    const char* line;  // from the third value on
  };
  // A value of magnitude 1, so both sides are at 0 dB and the phase alone decides.
  const auto deg = [](double d) { return std::polar(1.0, d * M_PI / 180.0); };
  // A difference must be below its total: 1 against 0.1 is 20 dB, which fails at 20.0 and passes
  // at 20.01. Totals are root sums of squares, so 0.3 and 0.4 give 0.5, and 3 and 4 give 5. Phase
  // differences are wrapped by 360 degrees, but -180 stays as it is. The verdict uses unrounded
  // numbers: 159.99 prints as 160.0 and still fails a difference of 160.
  const Case cases[] = {
      {"equal values pass", 0, {0.5, 0}, {0.5, 0}, 0.1f, 1.0f, 0, 0,
       "0.00\t-6.02\t\t0.00\t\t*0.00\t*0.00\t0.10\t1.0\t\t0.00\t0.0\t\t0.10\t\t1.0\tPass\r\n"},
      {"a difference equal to its total fails", 1, {1, 0}, {0.1, 0}, 20.0f, 1.0f, 0, 0,
       "0.00\t-20.00\t\t0.00\t\t*20.00\t*0.00\t20.00\t1.0\t\t0.00\t0.0\t\t20.00\t\t1.0\tFail\r\n"},
      {"just inside passes", 1, {1, 0}, {0.1, 0}, 20.01f, 1.0f, 0, 0,
       "0.00\t-20.00\t\t0.00\t\t*20.00\t*0.00\t20.01\t1.0\t\t0.00\t0.0\t\t20.01\t\t1.0\tPass\r\n"},
      {"190 degrees is -170", 2, deg(95), deg(-95), 1.0f, 170.01f, 0, 0,
       "95.00\t0.00\t\t-95.00\t\t*0.00\t*-170.00\t1.00\t170.0\t\t0.00\t0.0\t\t1.00\t\t170.0\tPass\r\n"},
      {"-200 degrees is 160", 2, deg(-100), deg(100), 1.0f, 159.99f, 0, 0,
       "-100.00\t0.00\t\t100.00\t\t*0.00\t*160.00\t1.00\t160.0\t\t0.00\t0.0\t\t1.00\t\t160.0\tFail\r\n"},
      {"root-sum-square, S22 reference phase in two decimals", 3, {0.5, 0}, {0.5, 0}, 0.3f, 3.0f, 0.4f, 4.0f,
       "0.00\t-6.02\t\t0.00\t\t*0.00\t*0.00\t0.30\t3.0\t\t0.40\t4.00\t\t0.50\t\t5.0\tPass\r\n"},
      {"no row: 200 dB and 360 degrees", 0, {1, 0}, deg(180), 200.0f, 360.0f, 0, 0,
       "0.00\t0.00\t\t180.00\t\t*0.00\t*-180.00\t200.00\t360.0\t\t0.00\t0.0\t\t200.00\t\t360.0\tPass\r\n"},
  };
  for (const Case& c : cases) {
    bool passed = false;
    const std::string line = CompareDataController::ResultLine(c.param, 1000.004, c.m.real(), c.m.imag(), c.r.real(),
                                                               c.r.imag(), c.instMag, c.instPh, c.refMag, c.refPh, passed);
    const std::string magM = line.substr(0, line.find('\t', 8));
    // The first eight characters are the frequency, rounded from 1000.004 to two decimals, and its
    // tab.
    EXPECT_EQ(line.substr(0, 8), "1000.00\t") << c.name;
    // The search starts behind the second tab and skips the measured magnitude, so the expected
    // text begins with the measured phase.
    EXPECT_EQ(line.substr(line.find('\t', 9) + 1), c.line) << c.name << "\n" << line;
    EXPECT_EQ(passed, std::string(c.line).find("Pass") != std::string::npos) << c.name;
  }
}

// Each case changes one condition on a fresh rig. A null message marks the case where the
// comparison must run.
TEST(CompareData, RefusalsChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(Rig&)> spoil;
    const char* message;
  };
  const Case cases[] = {
      {"no full calibration", [](Rig& r) { r.st->cal.Cal12Term = false; },
       "This utility requires a full s-parameter calibration. Aborting."},
      {"unknown thru is full", [](Rig& r) { r.st->cal.CalUT = true; }, nullptr},
      {"unknown thru without 12 terms is none", [](Rig& r) { r.st->cal.Cal12Term = false; r.st->cal.CalUT = true; },
       "This utility requires a full s-parameter calibration. Aborting."},
      {"no uncertainty", [](Rig& r) { r.c.InstUncertaintyLoaded = false; },
       "No uncerrtainty data has been loaded. Aborting."},
      {"channel 3 without memory", [](Rig& r) { r.st->display.DisplayChannels[2].MemoryStored = false; },
       "Reference measurement (all 4 s-parameter) not loaded into memory or display not set as expected. Aborting."},
      {"channel 4 stored under S11", [](Rig& r) { r.st->display.DisplayChannels[3].MemoryParameter = "S11"; },
       "Reference measurement (all 4 s-parameter) not loaded into memory or display not set as expected. Aborting."},
  };
  for (const Case& c : cases) {
    Rig r;
    // Gives the page and the rows some content, so that a refusal which cleared them would be
    // noticed.
    r.c.Command3_Click();  // a first comparison
    const std::string page = r.c.Text1.Caption;
    const auto rows = r.c.ResultRows;
    // Without new data a second comparison would give the same rows, and unchanged rows would
    // prove nothing.
    r.st->data.CorrS11Re[0] = 0.9;  // would change the first line
    // Cleared after the loading and the first comparison, so the list holds just what the second
    // attempt shows.
    r.prompter.shown.clear();
    c.spoil(r);
    r.c.Command3_Click();
    if (!c.message) {
      EXPECT_TRUE(r.prompter.MessageTexts().empty()) << c.name;
      // The changed S11 value must reach the rows, which shows that the comparison really ran.
      EXPECT_NE(r.c.ResultRows, rows) << c.name;
      continue;
    }
    EXPECT_EQ(r.prompter.MessageTexts(), std::vector<std::string>{c.message}) << c.name;
    EXPECT_EQ(r.prompter.shown[0].title, "") << c.name;
    EXPECT_EQ(r.c.Text1.Caption, page) << c.name;
    EXPECT_EQ(r.c.ResultRows, rows) << c.name;
  }
}

// Twelve result lines spread over two pages, followed by a page up that has to be limited.
TEST(CompareData, ThreePointPagesDownAndUp) {
  Rig r;
  EXPECT_EQ(r.c.Text1.Caption, "- no data -\r\n");
  EXPECT_FALSE(r.c.Command5.Enabled);
  // Far more than the 0.1 dB uncertainty, so exactly this line turns the overall result to failed.
  r.st->data.CorrS21Im[1] = -0.2;  // S21 point 2 moves by 6 dB
  r.c.Text2.Caption = "Run 7";
  r.c.Command3_Click();
  EXPECT_FALSE(r.c.AllPassed);
  EXPECT_TRUE(r.c.Command5.Enabled && r.c.Command7.Enabled);
  const auto& rows = r.c.ResultRows;
  EXPECT_EQ(rows[0][0], "0.30\t\t-6.02\t0.00\t-6.02\t\t0.00\t\t*0.00\t*0.00\t0.10\t1.0\t\t0.00\t0.0\t\t0.10\t\t1.0\tPass\r\n");
  EXPECT_EQ(rows[1][1].substr(rows[1][1].size() - 6), "Fail\r\n");
  const std::string head = "Run 7 [Test failed]\r\n\r\n";
  // The first page has room for the nine lines of S11, S21 and S12 and for the S22 heading, but
  // for no S22 line. The next page therefore repeats that heading.
  EXPECT_EQ(r.c.Text1.Caption, head + Header("S11") + rows[0][0] + rows[0][1] + rows[0][2] + "\r\n\r\n" +
                                   Header("S21") + rows[1][0] + rows[1][1] + rows[1][2] + "\r\n\r\n" + Header("S12") +
                                   rows[2][0] + rows[2][1] + rows[2][2] + "\r\n\r\n" + Header("S22"));
  EXPECT_EQ(r.c.PagePosition, 10);
  r.c.Command5_Click();
  EXPECT_EQ(r.c.Text1.Caption, head + Header("S22") + rows[3][0] + rows[3][1] + rows[3][2]);
  EXPECT_EQ(r.c.LastPageSpan, 2);
  const std::string last = r.c.Text1.Caption;
  r.c.Command5_Click();  // at the end: nothing happens
  EXPECT_EQ(r.c.Text1.Caption, last);
  // A new heading shows on the next page without a new comparison.
  r.c.Text2.Caption = "";
  r.c.Command7_Click();  // 13 - 2 x 2 = 9, then at most 4N - 6 = 6
  EXPECT_EQ(r.c.Text1.Caption, std::string(" [Test failed]\r\n\r\n") + Header("S21", true) + rows[1][2] +
                                   "\r\n\r\n" + Header("S12", true) + rows[2][0] + rows[2][1] + rows[2][2] +
                                   "\r\n\r\n" + Header("S22", true) + rows[3][0] + rows[3][1] + rows[3][2]);
}

TEST(CompareData, OnePointPageUpStartsAtTheFirstLine) {
  Rig r;
  r.st->plan.NumPoints = 1;
  r.c.Command3_Click();
  r.c.Command7_Click();  // 4N - 6 is below the first line
  EXPECT_EQ(r.c.PagePosition, 5);
  EXPECT_EQ(r.LinesShown(), (std::vector<int>{1, 2, 3, 4}));
}

// Both ends are included.
std::vector<int> Range(int a, int b) {
  std::vector<int> v;
  for (int i = a; i <= b; ++i) v.push_back(i);
  return v;
}

TEST(CompareData, HundredAndOnePointPages) {
  Rig r;
  r.st->plan.NumPoints = 101;
  r.st->plan.StepFreq = 10e6;
  r.StoreMemories();
  // The memories were stored again after the plan grew, so all 101 points agree with their
  // reference.
  r.c.Command3_Click();
  EXPECT_TRUE(r.c.AllPassed);
  // The space in front belongs to the empty heading, which is still followed by its separator.
  EXPECT_EQ(r.c.Text1.Caption.substr(0, 18), " [Test passed]\r\n\r\n");
  EXPECT_EQ(r.LinesShown(), Range(1, 22));
  r.c.Command5_Click();
  EXPECT_EQ(r.LinesShown(), Range(23, 44));
  // 22 lines were shown, so the span is 21.
  EXPECT_EQ(r.c.LastPageSpan, 21);
  r.c.Command7_Click();
  EXPECT_EQ(r.LinesShown(), Range(3, 24));
  EXPECT_NE(r.c.Text1.Caption.find(Header("S11", true)), std::string::npos);
  // Now 25 - 2 x 21 is below 1, so the page starts at the first line.
  r.c.Command7_Click();
  EXPECT_EQ(r.LinesShown(), Range(1, 22));
  // Down to the fourth page: S11 89 to 101, two empty lines, the S21 header and 1 to 3.
  r.c.PagePosition = 1;
  for (int k = 0; k < 5; ++k) r.c.Command5_Click();
  std::vector<int> want = Range(89, 104);
  EXPECT_EQ(r.LinesShown(), want);
  EXPECT_NE(r.c.Text1.Caption.find(r.c.ResultRows[0][100] + "\r\n\r\n" + Header("S21") + r.c.ResultRows[1][0]),
            std::string::npos);
}

// Pages through 4 x 10001 = 40004 lines, to find skipped lines, a stalled position or a wrong end
// with a long sweep.
TEST(CompareData, TenThousandAndOnePointsPageToTheEnd) {
  Rig r;
  r.st->plan.NumPoints = 10001;
  r.st->plan.StepFreq = 0.85e6;
  for (size_t i = 0; i < 10001; ++i) r.st->data.CorrS11Re[i] = 0.5 - i * 1e-5;  // distinct lines
  r.StoreMemories();
  r.c.Command3_Click();
  // The comparison has already shown the first page, so the counts start with it.
  int pages = 1, shown = r.c.PagePosition - 1;
  while (r.c.PagePosition <= 40004) {
    const int32_t before = r.c.PagePosition;
    r.c.Command5_Click();
    // Stops the test if a click does not advance; the loop would otherwise run forever.
    ASSERT_GT(r.c.PagePosition, before);
    shown += r.c.PagePosition - before;
    ++pages;
  }
  EXPECT_EQ(shown, 40004);
  // One past the last line, which is how the end is recognised.
  EXPECT_EQ(r.c.PagePosition, 40005);
  EXPECT_NE(r.c.Text1.Caption.find(r.c.ResultRows[3][10000]), std::string::npos);
  // At 22 lines a page, 40004 lines need at least 1819 pages.
  EXPECT_GT(pages, 1800);
  r.c.Command7_Click();  // from at most 4N - 6: S22 points 9995 to 10001
  EXPECT_NE(r.c.Text1.Caption.find("S22 Measurement\r\n-----------------------------\r\nFreq"), std::string::npos);
  EXPECT_NE(r.c.Text1.Caption.find(r.c.ResultRows[3][9994]), std::string::npos);
  EXPECT_EQ(r.c.Text1.Caption.find(r.c.ResultRows[3][9993]), std::string::npos);
}

// The fixed head of a report. The date is the constant that the rig's FixedDateTime supplies, so
// whole files can be compared.
std::string ReportHead(const std::string& heading, bool passed) {
  return heading + "\r\n" + (passed ? "Test passed. " : "Test failed. ") + "19/12/2026 05:06:07\r\n \r\n" +
         "Freq (MHz), Measured Mag & phase, Reference Mag & phase, Delta Mag & phase, Instrument Mag & phase uncty, "
         "Reference Mag & phase uncty, Combined Mag & phase uncty Test result\r\n";
}

std::string SectionHead(const char* p) {
  return std::string(" \r\n") + p + " Results\r\n" +
         "                Measurement      ----- Reference ---        ----- Delta  ------  Uncertainty             "
         "Uncertainty            ----- Uncertainy ----\r\n"
         "(MHz)           Mag dB   Ph      Mag dB           Ph        delta dB  delta Ph  Un dB   Un Ph           Un dB "
         "  Un Ph           Un dB           Un Ph   Result\r\n" +
         std::string(158, '-') + "\r\n";
}

// Checks the file dialog's settings, the complete text with and without results, and the message
// for a path that cannot be written.
TEST(CompareData, TheReportFile) {
  Rig r;
  // Before any comparison: the fixed lines of the four sections.
  r.prompter.files.push_back(r.folder.Path("empty_report"));
  // Works without a comparison; the report then says failed and its four sections have no lines.
  r.c.Command6_Click();
  const FileDialogSpec& spec = r.prompter.shown.back().file;
  EXPECT_EQ(spec.filter, "All Files (*.*)|*.*|text_files(*.txt)|*.txt|");
  EXPECT_EQ(spec.filterIndex, 2);
  EXPECT_TRUE(spec.overwritePrompt);
  EXPECT_EQ(spec.initialDir, r.folder.Dir().string());
  EXPECT_EQ(test::ReadFile(r.folder.Path("empty_report")),
            ReportHead("", false) + SectionHead("S11") + SectionHead("S22") + SectionHead("S21") + SectionHead("S12"));

  r.c.Text2.Caption = "DUT 12";
  r.c.Command3_Click();
  r.prompter.files.push_back(r.folder.Path("report.txt"));
  r.c.Command6_Click();
  // The report lists the reflections first, S11, S22, S21, S12, so the rows are expected in the
  // order 0, 3, 1, 2 and not in that of the results box.
  const auto& rows = r.c.ResultRows;
  EXPECT_EQ(test::ReadFile(r.folder.Path("report.txt")),
            ReportHead("DUT 12", true) + SectionHead("S11") + rows[0][0] + rows[0][1] + rows[0][2] + SectionHead("S22") +
                rows[3][0] + rows[3][1] + rows[3][2] + SectionHead("S21") + rows[1][0] + rows[1][1] + rows[1][2] +
                SectionHead("S12") + rows[2][0] + rows[2][1] + rows[2][2]);

  // A folder that cannot take the file.
  r.prompter.files.push_back(r.folder.Write("plain", "x") + "/report.txt");
  // "plain" is an ordinary file, so a path below it cannot be created.
  r.c.Command6_Click();
  EXPECT_EQ(r.prompter.shown.back().text, "Path not found");
  EXPECT_EQ(r.prompter.shown.back().title, " " + r.folder.Dir().string() + " directory not found.");
  EXPECT_EQ(r.prompter.shown.back().icon, MsgIcon::Exclamation);
}

// A 6 dB attenuator behind a 50-ohm line on the simulated analyser, measured through
// the USB link and the point reader and stored as the reference; then measured again
// with 0.05 dB more loss. Transmission uncertainty is 0.1 dB up to 2 GHz and 0.02 dB
// above: exactly the transmission points above 2 GHz fail. The reflections are at the
// reader's resolution, where the file allows 100 dB.
TEST(CompareData, EndToEndTheReportNamesThePointsThatMoved) {
  Rig r(
      "[REFLECTION],[RANGEDB],-300,-60,[FREQ],0,9000,[MAGDB],100,[PHASE],360\r\n"
      "[REFLECTION],[RANGEDB],-60,10,[FREQ],0,9000,[MAGDB],0.1,[PHASE],1\r\n"
      "[TRANSMISSION],[RANGEDB],-30,10,[FREQ],0.3,2000,[MAGDB],0.1,[PHASE],1\r\n"
      "[TRANSMISSION],[RANGEDB],-30,10,[FREQ],2000,8500,[MAGDB],0.02,[PHASE],1\r\n");
  VnaState& st = *r.st;
  st.plan.StartFreq = 300e3;
  // 200 steps of about 42.5 MHz join the 201 points from 300 kHz to 8.5 GHz.
  st.plan.StepFreq = (8.5e9 - 300e3) / 200;
  st.plan.NumPoints = 201;
  st.plan.BandwidthIndex = 10;
  st.factory.MiscCorrOff = true;
  InitLowFreqFilter(st.rd.LowFreqFIR);
  TestServices svc;
  SimDriver driver(svc.clock);
  AnalyserSim analyser;
  sim::AnalyserSweep sweep;
  // The analyser and its sweep are attached before the link opens the device by its description.
  driver.Attach(analyser);
  sim::AttachSweep(analyser, sweep);
  UsbLink link(st, driver, svc.Get());
  UsbLinkStream stream(link);
  PointReaders readers(st, stream, svc.Get());
  ASSERT_EQ(link.OpenUSB(analyser.Description()), "OK");
  // The simulated sweep must use the same frequencies and bandwidth index as the state's plan, or
  // the points read would belong to other frequencies.
  for (int i = 1; i <= 201; ++i) sweep.fixedPlan.freqs.push_back(st.plan.FreqOfPoint(i));
  sweep.fixedPlan.bwIndex = 10;
  sim::LineSpec line;
  line.lengthM = 0.05;
  // Connects the line and attenuator, then reads one sweep into the corrected arrays. A failed
  // ASSERT inside leaves just this lambda, and the test goes on.
  auto measure = [&](double lossDb) {
    // The device function outlives this call, so it copies the loss; the line is taken by
    // reference because it lives as long as the test.
    sweep.renderer.connection = sim::ConnectDevice(
        [&line, lossDb](double f) { return sim::Cascade(sim::Line(line, f), sim::Attenuator(lossDb)); });
    ASSERT_EQ(link.SendUSB("A"), "OK");
    PointData& d = st.data;
    for (int i = 1; i <= 201; ++i) {
      const auto k = static_cast<size_t>(i - 1);
      // The argument before the point number is 1 up to 900 kHz. On this plan that is point 1
      // alone, as point 2 already lies near 42.8 MHz.
      ASSERT_TRUE(readers.ReadPointBoth(d.CorrS11Re[k], d.CorrS11Im[k], d.CorrS21Re[k], d.CorrS21Im[k],
                                        d.CorrS12Re[k], d.CorrS12Im[k], d.CorrS22Re[k], d.CorrS22Im[k], 10,
                                        st.plan.FreqOfPoint(i) <= 900e3 ? 1 : 0, i));
    }
  };
  measure(6.0);
  // Must stand between the two measurements: the second overwrites the corrected arrays, and the
  // memory keeps the 6.0 dB values as the reference.
  r.StoreMemories();
  // The added 0.05 dB lies between the two transmission limits, below 0.1 dB and above 0.02 dB.
  measure(6.05);
  r.c.Command3_Click();
  EXPECT_FALSE(r.c.AllPassed);
  r.prompter.files.push_back(r.folder.Path("dut.txt"));
  r.c.Command6_Click();

  // Read the report back: section by section, the frequencies of the failing lines.
  std::istringstream in(test::ReadFile(r.folder.Path("dut.txt")));
  std::string text, section;
  std::map<std::string, std::set<double>> failed;
  int lines = 0;
  while (std::getline(in, text)) {
    // The length is tested first, since substr throws when its start lies beyond the end of a
    // short line.
    if (text.size() > 8 && text.substr(3, 8) == " Results") section = text.substr(0, 3);
    if (text.find("\tPass") != std::string::npos || text.find("\tFail") != std::string::npos) {
      ++lines;
      // stod stops at the first tab, so it reads the frequency at the start of the line.
      if (text.find("\tFail") != std::string::npos) failed[section].insert(std::stod(text));
    }
  }
  EXPECT_EQ(lines, 4 * 201);
  // Rounded to two decimals in MHz, as the report prints frequencies, so that the sets can be
  // compared for equality.
  std::set<double> above2GHz;
  for (int i = 1; i <= 201; ++i)
    if (st.plan.FreqOfPoint(i) > 2000e6) above2GHz.insert(std::round(st.plan.FreqOfPoint(i) / 1e4) / 100);
  // Equal sets mean that every point above 2 GHz failed and none at or below it.
  EXPECT_EQ(failed["S21"], above2GHz);
  EXPECT_EQ(failed["S12"], above2GHz);
  // Asking the map for a section without failures creates an empty set, so a missing entry passes
  // as intended.
  EXPECT_TRUE(failed["S11"].empty());
  EXPECT_TRUE(failed["S22"].empty());
}

}  // namespace
}  // namespace vorn
