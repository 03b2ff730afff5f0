// Loading Touchstone files onto the plan: export and load back, interpolation, the
// channel and flag rules, and loads that fail without changing anything.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdio>

#include "measfiles/load_meas.h"
#include "measfiles/meas_export.h"
#include "meas_fixture.h"

namespace vorn {
namespace {

using test::TempFolder;

// Drives a LoadMeasController as a user would. Each test sets a plan and channel parameters, Load
// queues a file and presses the buttons, and the test then reads the state, the shown messages,
// the redraws and the pointer log. The controller holds references to the state, the prompter and
// the graph port, so those members must stay declared before it: members are built in declaration
// order and destroyed in reverse.
struct Rig {
  std::unique_ptr<VnaState> st = std::make_unique<VnaState>();
  ScriptedPrompter prompter;
  RecordingGraphPort graph;
  LoadMeasController c{*st, prompter, graph};
  TempFolder folder;
  std::string pointer;  // '1' hourglass on, '0' pointer back

  Rig() {
    // The lambda captures this, so a Rig has to stay where it was built. The log gains one
    // character per call: a load that sets the hourglass and puts the pointer back leaves "10".
    c.BusyPointer = [this](bool on) { pointer += on ? '1' : '0'; };
    st->folders.DataFolder = folder.Dir().string();
  }
  // Sets all four parameters whatever the layout, so a test can give channels outside the layout a
  // parameter too and see that they stay unloaded.
  void Channels(const char* layout, std::array<const char*, 4> params) {
    st->display.ChannelLayout = layout;
    for (size_t k = 0; k < 4; ++k) st->display.DisplayChannels[k].Parameter = params[k];
  }
  void Plan(double start, double step, int n) {
    st->plan.StartFreq = start;
    st->plan.StepFreq = step;
    st->plan.NumPoints = n;
  }
  // Runs one whole load: the text goes to a file, its path is queued as the answer to the file
  // dialog, the target is chosen and the load button pressed. The file is called data.s2p even for
  // one-port text, so the kind a test expects has to come from the rows and not from the name.
  void Load(const std::string& text, bool toMemory = true) {
    prompter.files.push_back(folder.Write("data.s2p", text));
    if (toMemory) {
      c.Option1_Click();
    } else {
      c.Option2_Click();
    }
    c.Command1_Click();
  }
  // Channel and point both count from 1; the last index is 0 for the real part and 1 for the
  // imaginary part.
  std::complex<double> Memory(int channel, int point) const {
    return {st->arrays.MemoryTrace(channel, point, 0), st->arrays.MemoryTrace(channel, point, 1)};
  }
  // The corrected (live) value of S11, S21, S12 or S22 (param 0 to 3) at a plan point.
  void SetLive(int param, int point, std::complex<double> v) {
    // Plan points count from 1 and the arrays from 0, so point 1 is element 0.
    const auto a = Live(param);
    (*a[0])[static_cast<size_t>(point - 1)] = v.real();
    (*a[1])[static_cast<size_t>(point - 1)] = v.imag();
  }
  std::complex<double> LiveAt(int param, int point) {
    const auto a = Live(param);
    return {(*a[0])[static_cast<size_t>(point - 1)], (*a[1])[static_cast<size_t>(point - 1)]};
  }
  // Returns pointers into the state's own arrays, so SetLive writes straight to what the exporter
  // reads and LiveAt sees what a load stored. The order S11, S21, S12, S22 is that of the value
  // pairs in a two-port Touchstone row.
  std::array<PointArray*, 2> Live(int param) {
    PointData& d = st->data;
    const std::array<std::array<PointArray*, 2>, 4> a = {{{&d.CorrS11Re, &d.CorrS11Im},
                                                          {&d.CorrS21Re, &d.CorrS21Im},
                                                          {&d.CorrS12Re, &d.CorrS12Im},
                                                          {&d.CorrS22Re, &d.CorrS22Im}}};
    return a[static_cast<size_t>(param)];
  }
};

// A delay line with falling magnitude: the phase is -2 pi f tau and the magnitude drops linearly
// with f. With tau 1.1 ns a 10 MHz step turns the phase by 3.96 degrees, and up to 2.001 GHz it
// makes about 2.2 turns, so the round trip also crosses the wrap of the angle.
std::complex<double> Smooth(int param, double f) {
  const double tau[] = {0.2e-9, 1.1e-9, 1.1e-9, 0.35e-9};
  const double mag[] = {0.3, 0.8, 0.05, 0.6};
  return std::polar(mag[param] * (1.0 - f / 2e10), -2.0 * M_PI * f * tau[param]);
}

TEST(LoadMeas, ExportedTouchstoneLoadsBackToThePatternsPrecision) {
  Rig r;
  // The points lie at 1, 11, ... 2001 MHz. These are whole MHz, so the four decimals of the
  // exported frequency lose nothing and each file row falls on a plan point.
  r.Plan(1e6, 10e6, 201);
  for (int i = 1; i <= 201; ++i)
    for (int p = 0; p < 4; ++p) r.SetLive(p, i, Smooth(p, r.st->plan.FreqOfPoint(i)));
  MeasExportRequest req;
  req.comment = "round trip";
  const MeasExportResult out = WriteMeasFile(*r.st, req, r.prompter, test::FixedDateTime);
  // Channel p + 1 shows parameter p, which lets the loop below use one index for both.
  r.Channels("all", {"S11", "S21", "S12", "S22"});
  r.Load(out.text);
  EXPECT_TRUE(r.prompter.MessageTexts().empty());
  // One redraw for each of the four loaded channels.
  EXPECT_EQ(r.graph.redraws, std::vector<bool>(4, true));
  for (int p = 0; p < 4; ++p) {
    // Magnitudes: 5 decimals (reflection) or 3 significant digits (transmission); angles
    // to 0.01 degree.
    const double magTol = (p == 0 || p == 3) ? 5e-6 : 5e-3 * std::abs(Smooth(p, 0));
    for (int i = 1; i <= 201; ++i) {
      // The wanted value is computed again from the formula, not read from the live arrays, so a
      // load that changed those arrays could not hide an error.
      const auto want = Smooth(p, r.st->plan.FreqOfPoint(i));
      const auto got = r.Memory(p + 1, i);
      EXPECT_NEAR(std::abs(got), std::abs(want), magTol + 1e-7) << p << " " << i;
      // The distance in the complex plane adds the angle's rounding: half of 0.01 degree, in
      // radians, times the magnitude. For a magnitude of 0.8 that is about 7e-5 on top of the
      // magnitude tolerance.
      EXPECT_NEAR(std::abs(got - want), 0.0, magTol + std::abs(want) * 0.005 * M_PI / 180 + 1e-6) << p << " " << i;
    }
    EXPECT_TRUE(r.st->display.DisplayChannels[static_cast<size_t>(p)].MemoryStored);
  }
}

// Linear data: the natural spline is the line itself, inside the file's range and beyond.
std::string LinearFile(const char* unit, double f0, double df, int rows) {
  // Every value is a straight line in the row number k. The slopes are binary fractions with few
  // decimals, such as 0.46875 for S11 at k = 1, so %.8g prints them without loss and the test can
  // ask for 1e-9.
  std::string s = std::string("# ") + unit + " S RI R 50\r\n";
  char line[200];
  for (int k = 0; k < rows; ++k) {
    std::snprintf(line, sizeof line, "%.12f %.8g %.8g %.8g %.8g\r\n", f0 + k * df, 0.5 - 0.03125 * k,
                  -0.25 + 0.0625 * k, 0.125 * k, -0.5);
    s += line;
  }
  return s;
}

// Loads eleven rows of linear data into the live trace on plans whose points mostly fall between
// the rows or outside them. An interpolation that bends the line, or that holds the end value
// outside the file, misses the 1e-9 limit.
TEST(LoadMeas, LinearDataOntoAnotherPlanAreExact) {
  struct Case {
    const char* name;
    const char* unit;
    double f0, df;      // in the file's unit
    double scale;       // Hz per unit
    double start, step;  // the plan, Hz
    int points;
  };
  // The first file runs from 100 to 1100 MHz and the plan from 50 to 1150 MHz, half a row step
  // beyond each end. The second file spans only 100 Hz, and its plan starts 5 Hz below the first
  // row and ends on the last one. Frequencies kept in 32 bits would make those rows coincide.
  const Case cases[] = {
      {"MHz, beyond both ends", "MHZ", 100.0, 100.0, 1e6, 50e6, 1100e6 / 56.0, 57},
      // 10 Hz steps at 5 GHz: one 32-bit float apart is 512 Hz there.
      {"narrow span at GHz", "HZ", 5e9, 10.0, 1.0, 5e9 - 5.0, 0.5, 211},
  };
  for (const Case& c : cases) {
    Rig r;
    r.Plan(c.start, c.step, c.points);
    r.Channels("one-two", {"S11", "S21", "S11", "S11"});
    r.Load(LinearFile(c.unit, c.f0, c.df, 11), false);
    // The streamed text is evaluated only when the assertion fails, and then the list has a first
    // element.
    ASSERT_TRUE(r.prompter.MessageTexts().empty()) << c.name << ": " << r.prompter.MessageTexts()[0];
    for (int i = 1; i <= c.points; ++i) {
      // The plan point as a fractional row number. In the first case it runs from -0.5 to 10.5, so
      // S11 at point 1 has the real part 0.5 + 0.015625 = 0.515625.
      const double k = (r.st->plan.FreqOfPoint(i) - c.f0 * c.scale) / (c.df * c.scale);
      const auto idx = static_cast<size_t>(i - 1);
      EXPECT_NEAR(r.st->data.CorrS11Re[idx], 0.5 - 0.03125 * k, 1e-9) << c.name << " " << i;
      EXPECT_NEAR(r.st->data.CorrS11Im[idx], -0.25 + 0.0625 * k, 1e-9) << c.name << " " << i;
      EXPECT_NEAR(r.st->data.CorrS21Re[idx], 0.125 * k, 1e-9) << c.name << " " << i;
      EXPECT_NEAR(r.st->data.CorrS21Im[idx], -0.5, 1e-9) << c.name << " " << i;
    }
    // A live load sets no memory flag.
    EXPECT_FALSE(r.st->display.DisplayChannels[0].MemoryStored) << c.name;
    EXPECT_FALSE(r.st->display.MemoryPresent) << c.name;
  }
}

// A channel is loaded only when the layout shows it and the file supplies its parameter. A channel
// left out is no error: no message appears, and its memory and flag stay as they were.
TEST(LoadMeas, ChannelsFollowTheLayoutAndTheFilesKind) {
  const std::string onePort = "# MHZ S RI R 50\r\n1 0.1 0\r\n2 0.1 0\r\n";
  const std::string fourValues = "# MHZ S RI R 50\r\n1 .1 0 .2 0\r\n2 .1 0 .2 0\r\n";
  const std::string sixValues = "# MHZ S RI R 50\r\n1 .1 0 .2 0 .3 0\r\n2 .1 0 .2 0 .3 0\r\n";
  // The real parts .1, .2, .3 and .4 mark S11, S21, S12 and S22, so a stored number tells which
  // value pair it came from.
  const std::string twoPort = "# MHZ S RI R 50\r\n1 .1 0 .2 0 .3 0 .4 0\r\n2 .1 0 .2 0 .3 0 .4 0\r\n";
  struct Case {
    const char* name;
    const char* layout;
    std::array<const char*, 4> params;
    const std::string* file;
    std::array<double, 4> loaded;  // real part stored per channel, 0 = not loaded
  };
  // With six values per row the third pair is present, yet the S12 channel gets nothing: such a
  // file counts for S11 and S21 only, like one with four values. In the two-port "all" case the
  // channels ask for S12, S22, S21, S11 and so must hold .3, .4, .2, .1.
  const Case cases[] = {
      {"one: channel 1 only", "one", {"S11", "S11", "S11", "S11"}, &onePort, {.1, 0, 0, 0}},
      {"one: S21 from a one-port file", "one", {"S21", "S11", "S11", "S11"}, &onePort, {0, 0, 0, 0}},
      {"three-four", "three-four", {"S11", "S11", "S12", "S22"}, &twoPort, {0, 0, .3, .4}},
      {"one-two", "one-two", {"S22", "S21", "S11", "S11"}, &twoPort, {.4, .2, 0, 0}},
      {"all, four values", "all", {"S11", "S21", "S12", "S22"}, &fourValues, {.1, .2, 0, 0}},
      {"all, six values: no S12", "all", {"S11", "S21", "S12", "S22"}, &sixValues, {.1, .2, 0, 0}},
      {"all, two-port", "all", {"S12", "S22", "S21", "S11"}, &twoPort, {.3, .4, .2, .1}},
      {"unknown layout", "none", {"S11", "S21", "S12", "S22"}, &twoPort, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Rig r;
    // The points are 1, 1.5 and 2 MHz. Point 2, checked below, lies between the two rows, so its
    // value is interpolated.
    r.Plan(1e6, 0.5e6, 3);
    r.Channels(c.layout, c.params);
    r.Load(*c.file);
    EXPECT_TRUE(r.prompter.MessageTexts().empty()) << c.name;
    int redraws = 0;
    for (int k = 1; k <= 4; ++k) {
      const auto& ch = r.st->display.DisplayChannels[static_cast<size_t>(k - 1)];
      const bool loaded = c.loaded[static_cast<size_t>(k - 1)] != 0;
      // Adds 1 for a loaded channel; the total must equal the number of redraws.
      redraws += loaded;
      EXPECT_EQ(ch.MemoryStored, loaded) << c.name << " channel " << k;
      EXPECT_NEAR(r.Memory(k, 2).real(), c.loaded[static_cast<size_t>(k - 1)], 1e-7) << c.name << " " << k;
      if (loaded) {
        EXPECT_EQ(ch.MemoryParameter, ch.Parameter) << c.name;
      }
    }
    EXPECT_EQ(static_cast<int>(r.graph.redraws.size()), redraws) << c.name;
  }
}

TEST(LoadMeas, IntoMemorySetsTheChannelsFlagsAndKeepsTheDisplayMode) {
  Rig r;
  r.Plan(1e6, 0.5e6, 3);
  r.Channels("all", {"S11", "S21", "S11", "S11"});
  r.st->display.TraceDisplayMode = "Data+";
  // A stale label, which the load must replace with the channel's present parameter.
  r.st->display.DisplayChannels[1].MemoryParameter = "S22";
  r.Load("# MHZ S MA R 50\r\n1 .1 0 .2 90\r\n2 .1 0 .2 90\r\n");
  const DisplayChannel& ch2 = r.st->display.DisplayChannels[1];
  EXPECT_TRUE(ch2.MemoryStored);
  EXPECT_EQ(ch2.MemoryParameter, "S21");
  EXPECT_TRUE(r.st->display.MemoryPresent);
  EXPECT_EQ(r.st->display.TraceDisplayMode, "Data+");
  // Magnitude 0.2 at 90 degrees is 0 + 0.2j, so the imaginary part shows that the MA format was
  // converted.
  EXPECT_NEAR(r.Memory(2, 3).imag(), 0.2, 1e-7);
  // The live arrays are untouched by a memory load.
  EXPECT_EQ(r.st->data.CorrS21Im[2], 0.0);
}

// The program's own file of a one-point (CW) measurement loads back: its single row holds
// at every point of a one-point and of an eleven-point plan, into memory and into the
// live trace.
TEST(LoadMeas, ASingleRowGivesItsValueAtEveryPoint) {
  // In the order S11, S21, S12, S22, with both signs and unequal parts, so a swapped pair or a
  // lost sign shows up.
  const std::complex<double> want[4] = {{0.25, -0.5}, {0.7, 0.125}, {-0.0625, 0.03}, {0.4, 0.4}};
  std::string file;
  {
    Rig cw;
    cw.Plan(500e6, 0.0, 1);
    for (int p = 0; p < 4; ++p) cw.SetLive(p, 1, want[p]);
    file = WriteMeasFile(*cw.st, MeasExportRequest{}, cw.prompter, test::FixedDateTime).text;
  }
  // The file is also read directly. Its parsed row is the exact reference for the loads below,
  // free of the rounding done by the export.
  const TouchstoneReadResult rd = TouchstoneReader(file);
  ASSERT_TRUE(rd.ok) << rd.error;
  ASSERT_EQ(rd.table.rows.size(), 1u);
  ASSERT_EQ(rd.table.valueCount, 8);
  const TouchstoneRow& row = rd.table.rows[0];
  // Four runs, each with its own Rig. The plan starts at 100 MHz while the row is at 500 MHz, so
  // the one-point plan never meets the row's frequency and the eleven-point plan meets it only at
  // point 5.
  for (const int points : {1, 11})
    for (const bool toMemory : {true, false}) {
      SCOPED_TRACE(std::to_string(points) + (toMemory ? " points, to memory" : " points, to the live trace"));
      Rig r;
      r.Plan(100e6, 100e6, points);
      r.Channels("all", {"S11", "S21", "S12", "S22"});
      r.Load(file, toMemory);
      EXPECT_TRUE(r.prompter.MessageTexts().empty()) << r.prompter.MessageTexts().front();
      for (int p = 0; p < 4; ++p)
        for (int i = 1; i <= points; ++i) {
          const std::complex<double> got = toMemory ? r.Memory(p + 1, i) : r.LiveAt(p, i);
          // The row's value exactly; it is the measured one to the file's precision.
          EXPECT_EQ(got, std::complex<double>(row.v[2 * p], row.v[2 * p + 1])) << "S" << p << " point " << i;
          // Three significant digits are off by at most 0.5 percent; for the largest magnitude,
          // about 0.711, that is 0.0036.
          EXPECT_NEAR(std::abs(got - want[p]), 0.0, 4e-3) << "S" << p << " point " << i << " " << got;
        }
      EXPECT_EQ(r.st->display.MemoryPresent, toMemory);
    }
}

TEST(LoadMeas, AFailedLoadShowsOneMessageAndChangesNothing) {
  std::string rows10002 = "# HZ S RI R 50\r\n";
  // One row more than the 10001 that the message names as the limit.
  for (int i = 1; i <= 10002; ++i) rows10002 += std::to_string(i) + " 0.5 0.25\r\n";
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> messages;  // the last after "Invalid data. Check data is in Touchstone format. "
  };
  const Case cases[] = {
      {"equal frequencies", "# MHZ S RI R 50\r\n1 .1 0\r\n2 .1 0\r\n2 .2 0\r\n3 .1 0\r\n",
       {"Two rows have the same frequency."}},
      {"two equal rows", "# MHZ S RI R 50\r\n2 .1 0\r\n2 .2 0\r\n",
       {"Cubic Spline Data Error", "Two rows have the same frequency."}},
      {"10002 rows", rows10002, {"The file holds more than 10001 rows."}},
      {"unset kind", "# MHZ S RI R 50\r\n1 .1 0 .2\r\n2 .1 0 .2\r\n",
       {"The data rows hold 3 values; 2, 4, 6 or 8 are needed."}},
      {"no number", "# MHZ S RI R 50\r\n1 .1 0\r\n2 .1 zero\r\n", {"\"zero\" is not a number (line 3)"}},
      {"reference 0", "# MHZ S RI R 0\r\n1 .1 0\r\n2 .1 0\r\n",
       {"The reference resistance (R) of the option line is not a positive number."}},
  };
  for (const Case& c : cases) {
    Rig r;
    r.Plan(1e6, 0.5e6, 5);
    r.Channels("all", {"S11", "S21", "S11", "S22"});
    // Goes to the live trace so that there are live values and a table to lose, while the memory
    // flags stay false and can be checked after the failed load into memory.
    r.Load("# MHZ S RI R 50\r\n1 .1 0 .2 0 .3 0 .4 0\r\n2 .1 0 .2 0 .3 0 .4 0\r\n", false);  // a first load
    ASSERT_TRUE(r.prompter.MessageTexts().empty());
    // A copy of the state taken after the first load, against which the arrays are compared.
    const auto before = std::make_unique<VnaState>(*r.st);
    const size_t tableRows = r.c.Table().rows.size();
    // Both logs are emptied so that they record the failed load alone.
    r.graph.redraws.clear();
    r.pointer.clear();
    r.Load(c.text);
    const std::vector<std::string> shown = r.prompter.MessageTexts();
    // Has to stop the test on a mismatch, because the lines below index c.messages by the number
    // shown and take the last message.
    ASSERT_EQ(shown.size(), c.messages.size()) << c.name;
    for (size_t m = 0; m + 1 < shown.size(); ++m) EXPECT_EQ(shown[m], c.messages[m]) << c.name;
    EXPECT_EQ(shown.back(), "Invalid data. Check data is in Touchstone format. " + c.messages.back()) << c.name;
    EXPECT_EQ(r.prompter.shown.back().title, "Load Data");
    EXPECT_EQ(r.prompter.shown.back().icon, MsgIcon::Exclamation);
    EXPECT_TRUE(r.graph.redraws.empty()) << c.name;
    // The hourglass was set and taken back once, although the load failed.
    EXPECT_EQ(r.pointer, "10") << c.name;
    EXPECT_TRUE(r.st->data.CorrS11Re == before->data.CorrS11Re && r.st->data.CorrS11Im == before->data.CorrS11Im &&
                r.st->data.CorrS21Re == before->data.CorrS21Re && r.st->data.CorrS22Im == before->data.CorrS22Im)
        << c.name;
    EXPECT_TRUE(r.st->arrays.MemoryTrace == before->arrays.MemoryTrace) << c.name;
    for (size_t k = 0; k < 4; ++k) EXPECT_FALSE(r.st->display.DisplayChannels[k].MemoryStored) << c.name;
    EXPECT_FALSE(r.st->display.MemoryPresent) << c.name;
    // The table is still the two rows of the first load; a rejected file does not replace it.
    EXPECT_EQ(r.c.Table().rows.size(), tableRows) << c.name;
  }
}

TEST(LoadMeas, FileDialogCancelAndUnreadableFile) {
  Rig r;
  r.Channels("one", {"S11", "S11", "S11", "S11"});
  // No file is queued in the prompter, which stands for pressing Cancel.
  r.c.Command1_Click();  // cancelled: nothing at all
  ASSERT_EQ(r.prompter.shown.size(), 1u);
  // A reference into the prompter's list, so it is read here, before the next click adds to that
  // list.
  const FileDialogSpec& spec = r.prompter.shown[0].file;
  EXPECT_EQ(r.prompter.shown[0].kind, ScriptedPrompter::Shown::Kind::OpenFile);
  EXPECT_EQ(spec.filter, "All Files (*.*)|*.*|spara_files(*.s?p)|*.s?p|");
  // Filters count from 1, so 2 selects the *.s?p entry.
  EXPECT_EQ(spec.filterIndex, 2);
  EXPECT_EQ(spec.initialDir, r.folder.Dir().string());
  EXPECT_EQ(r.pointer, "");
  EXPECT_TRUE(r.graph.redraws.empty());

  const std::string missing = r.folder.Path("no such file.s1p");
  r.prompter.files.push_back(missing);
  r.c.Command1_Click();
  // The cancelled dialog, the second dialog and the message.
  ASSERT_EQ(r.prompter.shown.size(), 3u);
  EXPECT_EQ(r.prompter.shown[2].text, "Invalid data. Check data is in Touchstone format. Path not found");
  EXPECT_EQ(r.pointer, "");  // the pointer was never changed
  // The next dialog offers the file chosen last.
  r.c.Command1_Click();
  // The path is kept although its load failed.
  EXPECT_EQ(r.prompter.shown[3].file.fileName, missing);
}

TEST(LoadMeas, MenuRefusalCloseAndUnload) {
  VnaState st;
  ScriptedPrompter p;
  // Shows nothing when it agrees: the single message counted below belongs to the second call.
  EXPECT_TRUE(MayOpenLoadMeas(st, p));
  st.enh.ZoConversionOn = true;
  EXPECT_FALSE(MayOpenLoadMeas(st, p));
  ASSERT_EQ(p.shown.size(), 1u);
  EXPECT_EQ(p.shown[0].text, "Switch off System Zo Conversion (Enhancement) before loading data.");
  EXPECT_EQ(p.shown[0].title, "Load Data");
  EXPECT_EQ(p.shown[0].icon, MsgIcon::Information);

  RecordingGraphPort g;
  // BusyPointer stays unset here, as no load is run.
  LoadMeasController c(st, p, g);
  EXPECT_TRUE(c.Option1.Value);
  c.Show();
  // Moves away from the default, so that keeping the choice and resetting it can be told apart.
  c.Option2_Click();
  c.Command2_Click();  // "Close" keeps the choice
  EXPECT_FALSE(c.Form.Visible);
  EXPECT_TRUE(c.Option2.Value);
  c.Form_Unload();  // the close box: the next opening starts anew
  EXPECT_TRUE(c.Option1.Value);
  EXPECT_FALSE(c.Option2.Value);
}

}  // namespace
}  // namespace vorn
