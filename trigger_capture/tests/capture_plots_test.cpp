// The plots of captured sweeps on the recording graph: the sweep list, both views'
// traces, names, colours, titles and axes, the normalisation and the Plot button's checks.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "trigger_capture/tests/dialog_fixture.h"

namespace vorn {
namespace {

using Strings = std::vector<std::string>;
using Ints = std::vector<int>;

// Element 0 of a sweep list holds the number of entries, and the entries follow from index 1.
Ints Entries(const SweepList& l) { return Ints(l.begin() + 1, l.begin() + 1 + l[0]); }

// The rows fix the parser's edge cases. Entries come out ascending, duplicates stay, and at most
// 16 are kept: "20, 1-16" leaves room for only 1 to 15 beside the 20. A range is cut at the
// captured count, a lone number beyond it is invalid, and halves round to even, so 2.5 gives 2 and
// 3.5 gives 4. A double range such as "1-3-5" empties the whole list, including valid items before
// it.
TEST(SweepListTest, Table) {
  const struct {
    const char* text;
    int captured;
    Ints entries;  // entries 1..n; {0}: invalid for the Plot button; {}: n = 0
  } cases[] = {
      {"1-6, 7, 8, 11-14", 20, {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14}},
      {"20, 1-16", 20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20}},
      {"10-40", 16, {10, 11, 12, 13, 14, 15, 16}},
      {"40", 16, {0}},
      {"1-3-5", 20, {}},
      {"2, 4, 1-3-5", 20, {}},
      {"1 - 5", 20, {1}},
      {"5-3", 20, {0}},
      {"0", 20, {0}},
      {"-3", 20, {0, 1, 2, 3}},
      {"3, -2", 20, {3}},
      {"", 20, {0}},
      {"3, 3", 20, {3, 3}},
      {"2.5, 3.5", 20, {2, 4}},
      {"1-99999999999", 20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"99999999999", 20, {0}},
      {"1-2, 70000", 20, {1, 2}},
      {"1-1024, 5", 1024, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"7\n8", 100, {78}},  // a line break separates nothing (and reads as a blank)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const SweepList l = ParseSweepList(c.text, c.captured);
    // The list has a fixed size whatever the text; the number of valid entries is only in element
    // 0.
    ASSERT_EQ(l.size(), static_cast<std::size_t>(kSweepListSize));
    EXPECT_EQ(Entries(l), c.entries);
  }
}

// Puts a synthetic capture straight into the controller's set, without running a measurement, so
// that each plotted value can be worked out by hand.
struct Plots : sot_test::DialogFixture {
  // `sweeps` sweeps of 11 points from 1000 MHz; every value encodes parameter, sweep and
  // point as magnitude and phase.
  void Captured(int sweeps) {
    sot.Show();  // opening the dialog starts an empty capture
    CaptureSet& set = sot.MutableSet();
    set.CaptStartFreq = 1e9;
    set.CaptStepFreq = 1e6;
    set.CaptNumPoints = 11;
    set.CaptStopFreq = 1.01e9;
    for (int s = 1; s <= sweeps; ++s)
      for (int p = 1; p <= 11; ++p)
        for (int q = 0; q < 4; ++q) {
          // S12 (q = 2) of sweep 2 has magnitude 0.3 + 0.02 = 0.32. Magnitude depends on parameter
          // and sweep but not on the point; only the phase moves along the sweep.
          const std::complex<double> v = std::polar(0.1 * (q + 1) + 0.01 * s, 0.02 * p + 0.1 * s);
          set.Put(static_cast<CaptPart>(2 * q), p, s, v.real(), 11, sweeps);
          set.Put(static_cast<CaptPart>(2 * q + 1), p, s, v.imag(), 11, sweeps);
        }
    // The count lives in the shared state, not in the set. Filling the set directly bypasses
    // CaptureSweep, so the count has to be set by hand, or the Plot button would find nothing
    // captured.
    state.sot.SaveonTrigCount = sweeps;
    // With this flag all four parameters count as calibrated, so no box is unticked and no message
    // appears.
    state.cal.Cal12Term = true;
  }
  Strings Names() const {
    Strings out;
    for (const auto& e : graph.elements) out.push_back(e.name);
    return out;
  }
};

TEST_F(Plots, ByFrequencyOneTracePerParameterAndSweep) {
  Captured(3);
  sot.Panel.plotParams = {0, 1, 1, 0};
  sot.Panel.sweepList = "1-3";
  sot.Command2_Click();
  EXPECT_TRUE(ts.prompter.shown.empty());
  // Traces are grouped by parameter, with the sweeps in order inside each group; the element
  // indices used below depend on this.
  ASSERT_EQ(Names(), (Strings{"S21_1", "S21_2", "S21_3", "S12_1", "S12_2", "S12_3"}));
  EXPECT_EQ(graph.title, "Magnitude (dB)");
  EXPECT_EQ(graph.calls.back(), "range");
  EXPECT_EQ(graph.calls[graph.calls.size() - 2], "captions Frequency (MHz) | dB");
  // The x range comes from the captured plan in MHz, the y range from the dialog's Ymin and Ymax
  // texts.
  EXPECT_EQ(graph.range, (std::vector<double>{1000.0, 1010.0, -40.0, 10.0}));
  for (int t = 0; t < 3; ++t) {
    // The first argument is the parameter counted from 0, the second the trace within that
    // parameter counted from 1.
    EXPECT_EQ(graph.elements[static_cast<std::size_t>(t)].line, TraceColour(1, t + 1));
    EXPECT_EQ(graph.elements[static_cast<std::size_t>(t + 3)].line, TraceColour(2, t + 1));
  }
  EXPECT_EQ(TraceColour(1, 1), (Rgb{127, 102, 200}));
  EXPECT_EQ(TraceColour(3, 16), (Rgb{255, 190, 190}));
  // Three S21 traces come first, so index 4 is the second S12 trace. Its point at index 3 is the
  // fourth, 1000 + 3 = 1003 MHz.
  const auto& e = graph.elements[4];  // S12 of sweep 2
  ASSERT_EQ(e.points.size(), 11u);
  EXPECT_DOUBLE_EQ(e.points[3].first, 1003.0);
  EXPECT_NEAR(e.points[3].second, 20 * std::log10(0.3 + 0.02), 1e-12);
  EXPECT_TRUE(e.identified);
  EXPECT_EQ(e.symbol, 0);
  EXPECT_FALSE(e.filled);
}

TEST_F(Plots, SixteenSweepsOfFourParametersGive64Traces) {
  Captured(20);
  sot.Panel.plotParams = {1, 1, 1, 1};
  sot.Panel.sweepList = "all";
  sot.Command2_Click();
  ASSERT_EQ(graph.elements.size(), 64u);
  // Sixteen traces a parameter, so e / 16 is the parameter: 32 to 47 are S12 and 48 to 63 are S22.
  for (int e = 0; e < 64; ++e) {
    const int q = e / 16;
    const auto& el = graph.elements[static_cast<std::size_t>(e)];
    // The limits are indices over all elements. S12 traces from 36 on are not identified, while
    // names are missing from 38 on, so 36 and 37 have a name but are not identified, and the S22
    // traces are identified without a name.
    EXPECT_EQ(el.identified, !(q == 2 && e >= 36)) << e;
    const bool unnamed = (q == 2 || q == 3) && e >= 38;
    EXPECT_EQ(el.name.empty(), unnamed) << e;
  }
  EXPECT_EQ(graph.elements[15].name, "S11_16") << "ALL takes the first 16 here";
}

TEST_F(Plots, TheReferenceSweepPlotsFlatInEveryFormat) {
  Captured(4);
  sot.Panel.plotParams = {1, 0, 0, 1};
  sot.Panel.sweepList = "3";
  sot.Check12.Value = true;
  sot.Text8.Caption = "3";
  // A sweep divided by itself is 1 + 0i at each point: 0 dB, 0 degrees, magnitude 1, real part 1
  // and imaginary part 0, in the order of the format list.
  const double flat[5] = {0.0, 0.0, 1.0, 1.0, 0.0};
  const char* titles[5] = {"Normalised Magnitude (dB)", "Normalised Phase (degrees)", "Normalised Magnitude (U)",
                           "Normalised Real (U)", "normalised Imaginary (U)"};
  for (int f = 0; f < 5; ++f) {
    sot.Y1_axisIndex = f;
    sot.Text3.Caption = '2';
    sot.Text4.Caption = "-2";
    sot.Command2_Click();
    EXPECT_EQ(graph.title, titles[f]);
    for (const auto& el : graph.elements)
      for (const auto& [x, y] : el.points) EXPECT_NEAR(y, flat[f], 1e-5) << f << " at " << x;
  }
  // Another sweep is not flat.
  sot.Y1_axisIndex = 0;
  // Sweep 1 over reference sweep 3 for S11: 0.11 / 0.13, about -1.45 dB, which shows that the flat
  // lines above come from the division and not from a constant.
  sot.Panel.sweepList = "1";
  sot.Command2_Click();
  EXPECT_NEAR(graph.elements[0].points[0].second, 20 * std::log10(0.11 / 0.13), 1e-9);
}

TEST_F(Plots, AtOneFrequencyEachSweepIsAStep) {
  Captured(9);
  sot.Panel.plotParams = {1, 1, 0, 0};
  sot.Panel.plotSingleFreq = 1;
  sot.Panel.plotFreq = "1004";
  sot.Panel.sweepList = "2, 5, 9";
  sot.Command2_Click();
  ASSERT_EQ(graph.elements.size(), 2u);
  EXPECT_EQ(Names(), (Strings{"S11", "S21"}));
  EXPECT_EQ(graph.elements[0].line, (Rgb{0, 0, 255}));
  EXPECT_EQ(graph.elements[0].symbol, 2);
  EXPECT_EQ(graph.elements[1].point, (Rgb{255, 0, 0}));
  EXPECT_EQ(graph.elements[1].symbol, 3);
  EXPECT_TRUE(graph.elements[0].filled && graph.elements[0].shown && !graph.elements[0].identified);
  EXPECT_TRUE(graph.elements[1].identified) << "set once, on the last element";
  EXPECT_EQ(graph.title, "Magnitude (dB) - Frequency: 1004 MHz");
  // Counted from the end, the last three calls are grid, captions and range. The x axis runs from
  // the first listed sweep to one past the last, 2 to 10, and the grid has a division for each of
  // those 8 steps.
  EXPECT_EQ(graph.calls[graph.calls.size() - 3], "grid 8 10");
  EXPECT_EQ(graph.range, (std::vector<double>{2.0, 10.0, -40.0, 10.0}));
  std::vector<double> xs;
  for (const auto& [x, y] : graph.elements[1].points) xs.push_back(x);
  // Each sweep is drawn as two points of equal height: it starts at its own number and ends 0.1
  // before the next listed one, so 2 reaches 4.9 and 5 reaches 8.9. The last has no successor and
  // ends at 9.9.
  EXPECT_EQ(xs, (std::vector<double>{2, 4.9, 5, 8.9, 9, 9.9}));
  EXPECT_NEAR(graph.elements[1].points[2].second, 20 * std::log10(0.2 + 0.05), 1e-12);

  // One sweep; a frequency far above the capture takes its last point.
  sot.Panel.sweepList = "4";
  sot.Panel.plotFreq = "99999";
  sot.Command2_Click();
  // One sweep spans only 4 to 5, yet the grid still gets 2 divisions.
  EXPECT_EQ(graph.calls[graph.calls.size() - 3], "grid 2 10");
  EXPECT_EQ(graph.range, (std::vector<double>{4.0, 5.0, -40.0, 10.0}));
  // The title shows the frequency of the point actually used, not the 99999 typed.
  EXPECT_EQ(graph.title, "Magnitude (dB) - Frequency: 1010 MHz");
  // "ALL" here takes every captured sweep.
  sot.Panel.sweepList = "xALLx";
  sot.Command2_Click();
  EXPECT_EQ(graph.elements[0].points.size(), 2u * 9u);
}

// Each case changes one thing from a plottable set-up. Some checks refuse the plot altogether;
// others only give a message, correct the setting and plot on.
TEST_F(Plots, ThePlotButtonsChecks) {
  sot.Show();
  sot.Command2_Click();
  EXPECT_EQ(ts.prompter.MessageTexts(), (Strings{"No data has been captured. Nothing to plot."}));
  Captured(5);
  const struct {
    const char* name;
    std::function<void(Plots&)> set;
    Strings messages;
    bool plotted;
  } cases[] = {
      {"ymax not above ymin", [](Plots& p) { p.sot.Text3.Caption = "-40"; },
       {"Invalid graph Y-axis values. Ymax has to be greater than Ymin."}, false},
      {"empty list", [](Plots& p) { p.sot.Panel.sweepList = ""; }, {"Invalid sweeps value(s) entered."}, false},
      {"two letters are not ALL", [](Plots& p) { p.sot.Panel.sweepList = "al"; },
       {"Invalid sweeps value(s) entered."}, false},
      {"beyond the count", [](Plots& p) { p.sot.Panel.sweepList = '6'; }, {"Invalid sweeps value(s) entered."}, false},
      {"uncalibrated parameters", [](Plots& p) {
         // Only S21 has data now, so S11 and S12 each bring a message and are dropped while S21 is
         // still plotted.
         p.state.cal = {};
         p.state.cal.CalS21 = true;
         p.sot.Panel.plotParams = {1, 1, 1, 0};
       },
       {"No data for S11 - see current calibration.", "No data for S12 - see current calibration."}, true},
      {"bad reference sweep", [](Plots& p) {
         p.sot.Check12.Value = true;
         p.sot.Text8.Caption = '6';
       },
       {"Invalid sweep number for normalisation."}, true},
      {"typed format", [](Plots& p) { p.sot.Y1_axisIndex = -1; }, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole set-up is restored for each case because a click can change it itself, such as by
    // unticking a box.
    sot.Panel = SotPanelSettings{};
    sot.Panel.sweepList = "1-5";
    sot.Text3.Caption = "10";
    sot.Text4.Caption = "-40";
    sot.Y1_axisIndex = 0;
    sot.Check12.Value = false;
    state.cal = {};
    state.cal.Cal12Term = true;
    c.set(*this);
    // Cleared after the case's change and just before the click, so that the messages and graph
    // calls belong to this click alone.
    ts.prompter.shown.clear();
    graph.calls.clear();
    // A marker title: if it survives the click, the plot did not set one.
    graph.title = "old";
    sot.Command2_Click();
    EXPECT_EQ(ts.prompter.MessageTexts(), c.messages);
    // A refused plot must not reach the graph at all, so that the previous picture stays.
    EXPECT_EQ(!graph.calls.empty(), c.plotted);
  }
  // The checks' effects: S21 alone plotted, the normalisation box unticked, a typed
  // format draws axes but no title and no trace.
  EXPECT_TRUE(graph.elements.size() == 5u);
  // These checks describe the last case of the table, the typed format; a case added after it
  // would change what they see. The five empty elements are S21 for sweeps 1 to 5.
  EXPECT_EQ(graph.title, "old");
  EXPECT_EQ(graph.calls[graph.calls.size() - 2], "captions Frequency (MHz) | ");
  for (const auto& el : graph.elements) EXPECT_TRUE(el.points.empty());
}

TEST_F(Plots, SaveGraphicsAndHelp) {
  sot.Show();
  // No file name is queued, which the prompter treats as a cancel. The only thing shown is the
  // file dialog, and the graph's last call is still the range from opening the form.
  sot.Save_Graphics_Click();  // cancelled: nothing
  EXPECT_EQ(ts.prompter.shown.size(), 1u);
  const auto& spec = ts.prompter.shown[0].file;
  EXPECT_EQ(spec.filterIndex, 5);
  EXPECT_EQ(spec.initialDir, dir.string());
  EXPECT_TRUE(spec.overwritePrompt);
  EXPECT_EQ(graph.calls.back(), "range");

  ts.prompter.files.push_back((dir / "g.jpg").string());
  sot.Save_Graphics_Click();
  EXPECT_EQ(graph.calls.back(), "picture " + (dir / "g.jpg").string());
  EXPECT_TRUE(ts.prompter.MessageTexts().empty());

  // A failure comes back from the graph as text, and the controller shows that text unchanged.
  graph.pictureError = "Disk full";
  ts.prompter.files.push_back((dir / "g.png").string());
  sot.Save_Graphics_Click();
  ASSERT_EQ(ts.prompter.MessageTexts(), (Strings{"Disk full"}));
  EXPECT_EQ(ts.prompter.shown.back().title, "Save Graphics");
  EXPECT_EQ(ts.prompter.shown.back().icon, MsgIcon::Exclamation);

  // Help opens the document in the data folder; a failure is not reported.
  state.folders.DataPath = "/data/";
  std::vector<std::string> opened;
  sot.OpenDocument = [&opened](const std::string& d) {
    opened.push_back(d);
    // Reports failure on purpose: the click must still pass the full path and show no message.
    return false;
  };
  ts.prompter.shown.clear();
  sot.Help_SOT_Click();
  EXPECT_EQ(opened, (Strings{"/data/SOT_Help.pdf"}));
  EXPECT_TRUE(ts.prompter.shown.empty());
}

// Stands in for the view's printer: it returns the choice and errors a case has set and logs each
// call, so the order of calls can be compared as a whole.
class RecordingPrinter final : public WindowPrinter {
public:
  Choice ChoosePrinter(std::string& error) override {
    log.push_back("choose");
    error = chooseError;
    return choice;
  }
  std::string PrintWindow() override {
    log.push_back("print");
    return printError;
  }
  void BusyPointer(bool on) override { log.push_back(on ? "busy" : "pointer"); }
  Choice choice = Choice::Print;
  std::string chooseError, printError;
  Strings log;
};

TEST_F(Plots, PrintFormRestoresThePointerOnEveryPath) {
  RecordingPrinter printer;
  // Printer is still null at this point, so the click has to return without using it.
  sot.Print_form_Click();  // no printer: nothing
  sot.Printer = &printer;
  const struct {
    WindowPrinter::Choice choice;
    const char *chooseError, *printError;
    Strings log, messages;
  } cases[] = {
      {WindowPrinter::Choice::Print, "", "", {"busy", "choose", "print", "pointer"}, {}},
      {WindowPrinter::Choice::Cancelled, "", "", {"busy", "choose", "pointer"}, {}},
      {WindowPrinter::Choice::Failed, "Printer error", "", {"busy", "choose", "pointer"}, {"Printer error"}},
      {WindowPrinter::Choice::Print, "", "Out of paper", {"busy", "choose", "print", "pointer"}, {"Out of paper"}},
  };
  // The log shows the busy pointer set before the printer is chosen and restored last on each
  // path. The window is printed only after the choice Print, and a cancel stays silent while both
  // kinds of failure show their text.
  for (const auto& c : cases) {
    printer.log.clear();
    printer.choice = c.choice;
    printer.chooseError = c.chooseError;
    printer.printError = c.printError;
    ts.prompter.shown.clear();
    sot.Print_form_Click();
    EXPECT_EQ(printer.log, c.log);
    EXPECT_EQ(ts.prompter.MessageTexts(), c.messages);
  }
}

}  // namespace
}  // namespace vorn
