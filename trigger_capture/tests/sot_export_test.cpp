// The exports of captured data: the three writers on the examples, the file names, the
// single point, the Touchstone files (read back by scikit-rf) and the Save button's
// checks and refusals.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>

#include "base/text_file.h"
#include "platform/services.h"
#include "trigger_capture/tests/dialog_fixture.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using C = std::complex<double>;

// Amplitude ratio, 20 dB to the decade: -20 dB at -90 degrees gives magnitude 0.1, almost wholly
// in the negative imaginary part.
C FromDbDeg(double db, double deg) { return std::polar(std::pow(10.0, db / 20.0), deg * M_PI / 180.0); }

// Writes the capture set directly, without a measurement, and then works the Save button as a user
// would: set the panel, queue a file name, click, and read the files back. The full calibration is
// set first because saving unticks parameters that the calibration in force does not cover.
struct ExportRig : sot_test::DialogFixture {
  ExportRig() { state.cal.Cal12Term = true; }

  // A capture of `sweeps` sweeps of `points` points from `startHz` in 1 MHz steps.
  void Captured(int sweeps, int points, double startHz) {
    // Sets the frequency plan and the sweep count but no values; a point that is never Put reads
    // as zero. Call it before Put, which takes the number of points to reserve from here.
    CaptureSet& set = sot.MutableSet();
    set.CaptStartFreq = startHz;
    set.CaptStepFreq = 1e6;
    set.CaptNumPoints = points;
    set.CaptStopFreq = startHz + (points - 1) * 1e6;
    state.sot.SaveonTrigCount = sweeps;
  }
  void Put(int param, int p, int s, C v) {
    // `param` counts S11, S21, S12, S22 from 0, and each takes two parts: S21 is 1 and goes to
    // parts 2 and 3.
    sot.MutableSet().Put(static_cast<CaptPart>(2 * param), p, s, v.real(), sot.Set().CaptNumPoints, 1024);
    sot.MutableSet().Put(static_cast<CaptPart>(2 * param + 1), p, s, v.imag(), sot.Set().CaptNumPoints, 1024);
  }
  // Counts the formats from 1; 0 leaves none selected. Clearing first keeps the choice exclusive.
  void Options(int selected) {
    sot.Panel.formats = {};
    if (selected > 0) sot.Panel.formats[static_cast<std::size_t>(selected - 1)] = 1;
  }
  std::string Save(const char* name) {
    const std::string path = (dir / name).string();
    // Queued before the click, which asks for it. If the save is refused before the file dialog,
    // the name stays queued and the test must clear it, or the next Save would get it. The files
    // written carry a tag that the returned path lacks.
    ts.prompter.files.push_back(path);
    sot.Command4_Click();
    return path;
  }
  std::string File(const char* name) const {
    std::string b;
    // A word of its own, so that a file that was not written cannot pass for an empty one.
    return ReadWholeFile(dir / name, b).ok ? b : "<missing>";
  }
  Strings Files() const {
    Strings out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    // Directory iteration has no defined order.
    std::sort(out.begin(), out.end());
    return out;
  }

};

TEST_F(ExportRig, TheThreeWritersOnTheExamples) {
  // Only S21, "LogMag+Phase", two sweeps; the point at 1000 MHz holds -3.5 dB at 45.25
  // degrees in sweep 1 and -3.25 dB at 44.5 degrees in sweep 2.
  Captured(2, 1, 1e9);
  Put(1, 1, 1, FromDbDeg(-3.5, 45.25));
  Put(1, 1, 2, FromDbDeg(-3.25, 44.5));
  sot.Panel.saveParams = {0, 1, 0, 0};
  Options(1);

  sot.Panel.sortByParameter = 1;
  Save("para.dat");
  // Sorted by parameter, the sweeps stand side by side in one row per point. Five print zones of
  // 14 characters and a closing space make the 71.
  const std::string row = " 1000         -3.50E0       45.25         -3.25E0       44.50          ";
  EXPECT_EQ(row.size(), 71u);
  EXPECT_EQ(File("para_S21.dat"), row + "\r\n");

  sot.Panel.saveSingleFreq = 1;
  sot.Panel.saveFreq = "1000";
  Save("one.dat");
  // At a single frequency the file opens with that frequency and then gives one line per sweep,
  // led by the sweep number.
  EXPECT_EQ(File("one_S21.dat"), "1000\r\n1,-3.5,45.25, \r\n2,-3.25,44.5, \r\n");

  // The panel keeps its settings between saves, so both options are switched off again. Now each
  // sweep gets its own file, tagged with its number.
  sot.Panel.sortByParameter = 0;
  sot.Panel.saveSingleFreq = 0;
  Save("sweep.dat");
  EXPECT_EQ(File("sweep_1.dat"), "1000,-3.5,45.25, \r\n");
  EXPECT_EQ(File("sweep_2.dat"), "1000,-3.25,44.5, \r\n");
  EXPECT_EQ(Files(), (Strings{"one_S21.dat", "para_S21.dat", "sweep_1.dat", "sweep_2.dat"}));
  EXPECT_TRUE(ts.prompter.MessageTexts().empty());
}

TEST_F(ExportRig, LayoutsAndPatternsPerParameter) {
  Captured(1, 1, 2e9);
  const C s11 = FromDbDeg(-20.0, -90.0), s21 = FromDbDeg(-0.5, 120.0), s12 = {0.00123, 0.0},
          s22 = {-0.5, 0.25};
  Put(0, 1, 1, s11);
  Put(1, 1, 1, s21);
  Put(2, 1, 1, s12);
  Put(3, 1, 1, s22);
  sot.Panel.saveParams = {1, 1, 1, 1};
  sot.Panel.sortByParameter = 1;
  // Option 3 writes real and imaginary parts, 6 the angle and 7 the magnitude, whose pattern
  // depends on the parameter. For S22 = -0.5 + 0.25i the angle is 153.43 and the magnitude
  // sqrt(0.3125) = 0.55902. The 6.1232E-18 in S11 is the rounding residue of cos(-90 degrees)
  // times 0.1.
  const struct {
    int option;
    Strings rows;  // S11, S21, S12, S22 items after the frequency
  } cases[] = {
      {3, {"6.1232E-18 -1.0000E-01", "-4.7203E-01 8.1758E-01", "1.2300E-03 0.0000E00", "-5.0000E-01 2.5000E-01"}},
      {6, {"-90.00", "120.00", "0.00", "153.43"}},
      {7, {"0.10", "9.441E-1", "1.23E-3", "0.55902"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    Options(c.option);
    Save("x.dat");
    const char* tags[4] = {"x_S11.dat", "x_S21.dat", "x_S12.dat", "x_S22.dat"};
    for (int q = 0; q < 4; ++q) {
      std::string text = File(tags[q]);
      // The items after the frequency, zone padding taken out.
      Strings items;
      std::string cur;
      // Skips the 14 characters of the frequency zone and the closing line end. An item is stored
      // only when a space follows it, so the last one relies on the padding at the end of the row.
      for (char ch : text.substr(14, text.size() - 14 - 2)) {
        if (ch == ' ') {
          if (!cur.empty()) items.push_back(cur);
          cur.clear();
        } else {
          cur += ch;
        }
      }
      std::string joined;
      for (const auto& it : items) joined += (joined.empty() ? "" : " ") + it;
      EXPECT_EQ(joined, c.rows[static_cast<std::size_t>(q)]) << tags[q];
    }
  }
}

TEST_F(ExportRig, FileNamesAndTheSinglePoint) {
  // The tag goes before the last dot of the file name, or at the end if there is none; a dot in a
  // folder name does not count.
  const struct {
    std::string chosen, tag, name;
  } names[] = {{"/data/run.dat", "S11", "/data/run_S11.dat"},
               {"/data/run.old.dat", "S11", "/data/run.old_S11.dat"},
               {"/data.v2/run", "3", "/data.v2/run_3"},
               {"/data.v2/run.s2p", "12", "/data.v2/run_12.s2p"}};
  for (const auto& n : names) EXPECT_EQ(SotExportName(n.chosen, n.tag), n.name) << n.chosen;

  Captured(1, 101, 300e6);  // 300 .. 400 MHz
  // The point is the offset from the start in steps plus 1, rounded with halves to even: 300.5
  // gives 1.5 and so 2, 301.5 gives 2.5 and also 2, 302.5 gives 3.5 and so 4. A result below 1
  // falls to the middle, 50 of 101, as 299.4 does; one above the last point becomes the last.
  const struct {
    double mhz;
    int point;
  } points[] = {{300, 1}, {300.4, 1}, {300.5, 2}, {301.5, 2}, {302.5, 4}, {350, 51}, {400, 101},
                {299.6, 1}, {299.4, 50}, {0, 50}, {-5, 50}, {400.4, 101}, {5000, 101}, {1e300, 101}};
  for (const auto& p : points) EXPECT_EQ(SotSinglePoint(sot.Set(), p.mhz), p.point) << p.mhz;

  // Above the captured stop the export takes the last point.
  Put(1, 101, 1, {0.5, 0.0});
  sot.Panel.saveParams = {0, 1, 0, 0};
  sot.Panel.saveSingleFreq = 1;
  sot.Panel.saveFreq = "9000";
  Save("hi.dat");
  // The line shows the frequency of the point taken, 400, not the 9000 typed. Magnitude 0.5 is 20
  // log10(0.5) = -6.0206 dB.
  EXPECT_EQ(File("hi_1.dat"), "400,-6.02059991327962,0, \r\n");
}

TEST_F(ExportRig, CalibrationChecksAndRefusals) {
  Captured(2, 3, 1e9);
  state.sot.SaveonTrigCount = 0;
  ts.prompter.shown.clear();
  Save("none.dat");
  EXPECT_EQ(ts.prompter.MessageTexts(), (Strings{"No data has been captured. Nothing to save."}));
  EXPECT_EQ(ts.prompter.shown.size(), 1u) << "no file dialog";
  ts.prompter.files.clear();
  state.sot.SaveonTrigCount = 2;

  // Under an S21 response calibration S11 and S12 are unticked with a message each.
  state.cal = {};
  state.cal.CalS21 = true;
  // S22 is not ticked, so it brings no message although this calibration does not cover it either.
  sot.Panel.saveParams = {1, 1, 1, 0};
  ts.prompter.shown.clear();
  Save("s21.dat");
  EXPECT_EQ(ts.prompter.MessageTexts(), (Strings{"No data for S11 - see current calibration.",
                                                 "No data for S12 - see current calibration."}));
  EXPECT_EQ(sot.Panel.saveParams, (std::array<int, 4>{0, 1, 0, 0}));
  EXPECT_TRUE(fs::exists(dir / "s21_1.dat"));
  // No values were Put, so each magnitude is 0, whose logarithm does not exist; -220 dB, a ratio
  // of 1e-11, is written in its place.
  EXPECT_EQ(File("s21_1.dat"), "1000,-220,0, \r\n1001,-220,0, \r\n1002,-220,0, \r\n") << "the magnitude floor";

  state.cal = {};
  state.cal.Cal12Term = true;
  // `dialog` tells whether the file dialog came up before the refusal. Only the missing parameter
  // is noticed after a name was chosen, which makes two prompts instead of one.
  const struct {
    const char* name;
    std::function<void(ExportRig&)> set;
    std::string message;
    bool dialog;
  } refusals[] = {
      {"touchstone by parameter", [](ExportRig& r) { r.Options(4), r.sot.Panel.sortByParameter = 1; },
       "Touchstone format not available with the sort by parameter option. Select a differnt format.", false},
      {"touchstone by parameter at one frequency",
       [](ExportRig& r) { r.Options(4), r.sot.Panel.sortByParameter = 1, r.sot.Panel.saveSingleFreq = 1; },
       "Touchstone format not available with the sort by parameter option. Select a differnt format.", false},
      {"no format", [](ExportRig& r) { r.Options(0); }, "No save format selected.", false},
      {"touchstone of two", [](ExportRig& r) { r.Options(4), r.sot.Panel.saveParams = {1, 1, 0, 0}; },
       "Incorrect s-parameter selected. Touchstone formats supported are for 2 ports (all 4 s-parameters) "
       "or 1 port (single s-parameter)",
       false},
      {"no parameter by parameter",
       [](ExportRig& r) { r.Options(1), r.sot.Panel.saveParams = {}, r.sot.Panel.sortByParameter = 1; },
       "No parameter selected.", true},
  };
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.name);
    // A fresh panel for each case, so no option carries over from the one before.
    sot.Panel = SotPanelSettings{};
    c.set(*this);
    ts.prompter.shown.clear();
    const auto before = Files();
    Save("refused.dat");
    EXPECT_EQ(ts.prompter.MessageTexts(), (Strings{c.message}));
    EXPECT_EQ(ts.prompter.shown.size(), c.dialog ? 2u : 1u);
    EXPECT_EQ(Files(), before) << "nothing written";
    ts.prompter.files.clear();
  }
}

TEST_F(ExportRig, TouchstoneFilesReadBackInScikitRf) {
  Captured(2, 5, 1e9);
  // Magnitude and angle vary with parameter and point, and the angle with the sweep too, so
  // swapped values show. The Python function `m` below repeats this formula; change both together.
  for (int s = 1; s <= 2; ++s)
    for (int p = 1; p <= 5; ++p)
      for (int q = 0; q < 4; ++q) Put(q, p, s, std::polar(0.1 + 0.2 * q + 0.01 * p, 0.3 * s + 0.1 * q - 0.05 * p));
  sot.Panel.saveParams = {1, 1, 1, 1};
  Options(4);
  Save("ts.s2p");
  EXPECT_EQ(ts.prompter.shown.front().file.filter, "All Files (*.*)|*.*|spara_files(*.s2p)|*.s2p|");
  const std::string text = File("ts_1.s2p");
  ASSERT_EQ(text.substr(0, text.find("\r\n", text.find("\r\n") + 2) + 2),
            "! Ref Plane:  0 mm\r\n# MHZ S MA R   50 \r\n");
  // scikit-rf takes the files as two-ports at 1000..1004 MHz with the captured values.
  const std::string script =
      "import sys, numpy as np, skrf\n"
      "n1 = skrf.Network(sys.argv[1]); n2 = skrf.Network(sys.argv[2])\n"
      "assert n1.s.shape == (5, 2, 2), n1.s.shape\n"
      "assert np.allclose(n1.f, [1e9, 1.001e9, 1.002e9, 1.003e9, 1.004e9])\n"
      "m = lambda q, p, s: (0.1 + 0.2 * q + 0.01 * p) * np.exp(1j * (0.3 * s + 0.1 * q - 0.05 * p))\n"
      "for s, n in ((1, n1), (2, n2)):\n"
      "  for p in range(1, 6):\n"
      "    want = [m(0, p, s), m(1, p, s), m(2, p, s), m(3, p, s)]\n"
      "    got = [n.s[p-1, 0, 0], n.s[p-1, 1, 0], n.s[p-1, 0, 1], n.s[p-1, 1, 1]]\n"
      "    assert np.allclose(got, want, rtol=1e-6, atol=1e-7), (s, p, got, want)\n";
  const fs::path py = dir / "check.py";
  ASSERT_TRUE(WriteFileReplacing(py, script).ok);
  // Needs python3 with scikit-rf at this path. A failed assertion or import ends the script with a
  // nonzero status, which fails the test.
  const std::string cmd = "/usr/bin/python3 " + py.string() + " " + (dir / "ts_1.s2p").string() + " " +
                          (dir / "ts_2.s2p").string() + " 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);

  // One parameter: the one-port filter, rows of three numbers.
  sot.Panel.saveParams = {0, 1, 0, 0};
  ts.prompter.shown.clear();
  Save("one.s1p");
  EXPECT_EQ(ts.prompter.shown.front().file.filter, "All Files (*.*)|*.*|spara_files(*.s1p)|*.s1p|");
  const std::string one = File("one_1.s1p");
  // The first data row: from behind the line that ends the header, a lone exclamation mark, to the
  // next line end.
  const std::string row = one.substr(one.find("!\r\n") + 3, one.find("\r\n", one.find("!\r\n") + 3) - one.find("!\r\n") - 3);
  int numbers = 0;
  std::size_t at = 0;
  // Counts the runs of characters between spaces. After the last number `at` becomes npos, and the
  // next search from there finds nothing and ends the loop.
  while ((at = row.find_first_not_of(' ', at)) != std::string::npos) {
    ++numbers;
    at = row.find(' ', at);
  }
  EXPECT_EQ(numbers, 3) << row;
}

TEST_F(ExportRig, TheLibraryPrintsByPatternInZones) {
  // The example of the program's form, in the remote library's build.
  state.Variant = BuildVariant::Library;
  Captured(2, 1, 1e9);
  Put(1, 1, 1, FromDbDeg(-3.5, 45.25));
  Put(1, 1, 2, FromDbDeg(-3.25, 44.5));
  sot.Panel.saveParams = {0, 1, 0, 0};
  Options(1);
  // Takes the whole line so far, hence the nested calls below. Text that exactly fills a zone
  // moves on by a full one: 3 characters are padded to 14, but 14 to 28.
  auto zone = [](std::string text) {  // text padded to the start of the next zone
    const std::size_t end = (text.size() / 14 + 1) * 14;
    return text + std::string(end - text.size(), ' ');
  };
  sot.Panel.sortByParameter = 1;
  sot.Panel.saveSingleFreq = 1;
  sot.Panel.saveFreq = "1000";
  Save("one.dat");
  EXPECT_EQ(File("one_S21.dat"), " 1000 \r\n" + zone(zone(zone(" 1 ") + "-3.50E0") + "45.25") + " \r\n" +
                                     zone(zone(zone(" 2 ") + "-3.25E0") + "44.50") + " \r\n");

  sot.Panel.sortByParameter = 0;
  sot.Panel.saveSingleFreq = 0;
  Save("sweep.dat");
  EXPECT_EQ(File("sweep_1.dat"), zone(zone(zone(" 1000 ") + "-3.50E0") + "45.25") + " \r\n");

  // Touchstone: the frequency by "###0.0000", magnitude by the parameter's pattern and
  // angle by "##0.00"; the header's plane by "###0.000", two spaces before the impedance.
  Options(4);
  // The plane is the first value over the square root of the second, in mm: 0.0125 / 1.5 =
  // 0.008333, printed as 8.333.
  sot.TouchstoneHeader = [] { return SotTouchstoneHeader{0.0125, 2.25, 50.0}; };
  Save("t.s1p");
  EXPECT_EQ(File("t_1.s1p"), "! Ref Plane: 8.333 mm\r\n# MHZ S MA R  50\r\n!\r\n" +
                                 zone(zone(zone("1000.0000") + "6.683E-1") + "45.25") + " \r\n");
}

}  // namespace
}  // namespace vorn
