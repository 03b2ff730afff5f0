#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string>

#include "base/text_file.h"
#include "remote/remote_capture.h"
#include "remote/remote_sot.h"
#include "remote/tests/remote_rig.h"
#include "trigger_capture/sot_export.h"

namespace vorn::remote::test {
namespace {

// The fields, each padded to the start of the next 14-column zone, then " " and CR LF.
std::string Line(std::initializer_list<std::string> fields) {
  std::string out;
  for (const std::string& f : fields) {
    out += f;
    out += std::string((out.size() / 14 + 1) * 14 - out.size(), ' ');
  }
  return out + " \r\n";
}

// Two sweeps of three points, 1000 to 1002 MHz. S11 has magnitude 0.5 in sweep 1 and
// 0.25 in sweep 2, at 0, 90 and -90 degrees for points 1, 2, 3; S21 is 0.1 (sweep 1)
// and 0.01 (sweep 2) at 45 degrees.
struct ExportRig : RemoteRig {
  ExportRig() {
    VnaState& st = session->state();
    st.folders.DataFolder = docs.Path().string();
    st.plan.StartFreq = 1000e6;
    st.plan.StepFreq = 1e6;
    st.plan.NumPoints = 3;
    st.plan.StopFreq = 1002e6;
    SaveOnTriggerController& d = session->capture().Dialog();
    d.CaptureSweepInit();
    CaptureSet& set = d.MutableSet();
    const double h = std::sqrt(0.5);
    for (int sw = 1; sw <= 2; ++sw) {
      const double m11 = sw == 1 ? 0.5 : 0.25;
      const double m21 = sw == 1 ? 0.1 : 0.01;
      const double s11[3][2] = {{m11, 0.0}, {0.0, m11}, {0.0, -m11}};
      for (int p = 1; p <= 3; ++p) {
        set.Put(CaptPart::S11Re, p, sw, s11[p - 1][0], 3, 2);
        set.Put(CaptPart::S11Im, p, sw, s11[p - 1][1], 3, 2);
        set.Put(CaptPart::S21Re, p, sw, m21 * h, 3, 2);
        set.Put(CaptPart::S21Im, p, sw, m21 * h, 3, 2);
      }
    }
    st.sot.SaveonTrigCount = 2;
  }
  std::string Save(const std::string& file, const std::string& params, const std::string& format,
                   const std::string& mode, double f = 0.0) {
    return SOT_SaveData(*session, file, params, format, mode, D(f));
  }
  std::string Path(const std::string& name) const { return (docs.Path() / name).string(); }
  std::string File(const std::string& name) const {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(docs.Path() / name, bytes).ok) << name;
    return bytes;
  }
  int Files() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(docs.Path())) ++n;
    return n;
  }
};

TEST(RemoteSotExport, ByParameterWritesAFilePerEntryInEveryFormat) {
  CommaLocale comma;  // "." whatever the locale
  ExportRig r;
  EXPECT_EQ(r.Save(r.Path("run.dat"), "S11,S21", "LogMag", "sortbypara"), "OK");
  EXPECT_EQ(r.Files(), 2);
  EXPECT_EQ(r.File("run_S11.dat"), Line({" 1000 ", "-6.0206", "0.00", "-12.0412", "0.00"}) +
                                       Line({" 1001 ", "-6.0206", "90.00", "-12.0412", "90.00"}) +
                                       Line({" 1002 ", "-6.0206", "-90.00", "-12.0412", "-90.00"}));
  EXPECT_EQ(r.File("run_S21.dat"), Line({" 1000 ", "-2.00E1", "45.00", "-4.00E1", "45.00"}) +
                                       Line({" 1001 ", "-2.00E1", "45.00", "-4.00E1", "45.00"}) +
                                       Line({" 1002 ", "-2.00E1", "45.00", "-4.00E1", "45.00"}));
  // The first line of S11 and S21 in the other formats.
  struct Case {
    const char* format;
    std::string s11, s21;
  };
  const Case cases[] = {
      {"Mag", Line({" 1000 ", "0.50", "0.00", "0.25", "0.00"}), Line({" 1000 ", "1.00E-1", "45.00", "1.00E-2", "45.00"})},
      {"Real", Line({" 1000 ", "5.0000E-01", "0.0000E00", "2.5000E-01", "0.0000E00"}),
       Line({" 1000 ", "7.0711E-02", "7.0711E-02", "7.0711E-03", "7.0711E-03"})},
      {"Mag_only", Line({" 1000 ", "0.50", "0.25"}), Line({" 1000 ", "1.00E-1", "1.00E-2"})},
      {"LogMag_only", Line({" 1000 ", "-6.0206", "-12.0412"}), Line({" 1000 ", "-2.00E1", "-4.00E1"})},
      {"Phase", Line({" 1001 ", "90.00", "90.00"}), Line({" 1000 ", "45.00", "45.00"})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.Save(r.Path(std::string(c.format) + ".txt"), "S11,S21", c.format, "SORTBYPARA"), "OK");
    const std::string s11 = r.File(std::string(c.format) + "_S11.txt");
    const std::string s21 = r.File(std::string(c.format) + "_S21.txt");
    const bool phase = std::string(c.format) == "Phase";
    EXPECT_EQ(s11.substr(phase ? s11.find("\r\n") + 2 : 0, c.s11.size()), c.s11) << c.format;
    EXPECT_EQ(s21.substr(0, c.s21.size()), c.s21) << c.format;
  }
}

TEST(RemoteSotExport, AtOneFrequencyAndBySweep) {
  ExportRig r;
  // One frequency by parameter: a frequency line, then a line per sweep; "Real" puts the
  // frequency on the first sweep's line. A relative name lands in the data folder.
  EXPECT_EQ(r.Save("one.dat", "S11", "LogMag", "SORTBYPARA1", 1001e6), "OK");
  EXPECT_EQ(r.File("one_S11.dat"), " 1001 \r\n" + Line({" 1 ", "-6.0206", "90.00"}) +
                                       Line({" 2 ", "-12.0412", "90.00"}));
  EXPECT_EQ(r.Save("re.dat", "S11", "Real", "SORTBYPARA1", 1001e6), "OK");
  EXPECT_EQ(r.File("re_S11.dat"), Line({" 1001 ", " 1 ", "0.0000E00", "5.0000E-01"}) +
                                      Line({" 2 ", "0.0000E00", "2.5000E-01"}));

  // By sweep, the entries in the client's order; the phase alone by "#0.00###".
  EXPECT_EQ(r.Save("sw.dat", "S21,S11", "Phase", "SORTBYSWEEP"), "OK");
  const std::string sweep = Line({" 1000 ", "45.00", "0.00"}) + Line({" 1001 ", "45.00", "90.00"}) +
                            Line({" 1002 ", "45.00", "-90.00"});
  EXPECT_EQ(r.File("sw_1.dat"), sweep);
  EXPECT_EQ(r.File("sw_2.dat"), sweep);

  // Touchstone at one frequency: the header, the impedance right after "R ", the
  // frequency by "###0.0000".
  r.session->state().enh.RefPlaneLength = 0.0125f;
  r.session->state().enh.EffDielectric = 2.25f;
  EXPECT_EQ(r.Save("t.s1p", "S21", "Touch", "SORTBYSWEEP1", 1002e6), "OK");
  EXPECT_EQ(r.File("t_2.s1p"), "! Ref Plane: 8.333 mm\r\n# MHZ S MA R 50\r\n!\r\n" +
                                   Line({"1002.0000", "1.00E-2", "45.00"}));

  // A live plan that starts before the capture: a frequency before its first point
  // writes the middle one.
  r.session->state().plan.StartFreq = 900e6;
  EXPECT_EQ(r.Save("mid.dat", "S11", "Mag_only", "SORTBYSWEEP1", 950e6), "OK");
  EXPECT_EQ(r.File("mid_1.dat"), Line({" 1001 ", "0.50"}));
}

TEST(RemoteSotExport, NamesEntriesAndRefusals) {
  struct Name {
    const char* chosen;
    const char* name;
  };
  const Name names[] = {{"/x/run.dat", "/x/run_S11.dat"},
                        {"/x/run.b.dat", "/x/run.b_S11.dat"},
                        {"/x/run", "/x/run_S11.run"},
                        {"/x.d/run", "/x.d/run_S11.run"}};  // a folder's "." is no extension
  for (const Name& n : names) EXPECT_EQ(SotExportName(n.chosen, "S11", true), n.name) << n.chosen;

  ExportRig r;
  // Entries used as written: a lower-case one gets its file, frequencies only.
  EXPECT_EQ(r.Save(r.Path("low.dat"), "s11", "LogMag", "SORTBYPARA"), "OK");
  EXPECT_EQ(r.File("low_s11.dat"), Line({" 1000 "}) + Line({" 1001 "}) + Line({" 1002 "}));
  const int before = r.Files();

  struct Refusal {
    const char* params;
    const char* format;
    const char* mode;
    double f;
    const char* result;
  };
  const Refusal refusals[] = {
      {"S11,S21,S12,S22,S11", "LogMag", "SORTBYPARA", 0, kNoParameters},
      {"S11,S21,S12,S22,S11", "LogMag", "SORTBYSWEEP", 0, kNoParameters},
      {"../S11", "LogMag", "SORTBYPARA", 0, kNoParameters},
      {"S11,a/b", "LogMag", "SORTBYPARA", 0, kNoParameters},
      {"a\\b", "Mag", "SORTBYPARA1", 1000e6, kNoParameters},
      {"..", "Mag", "SORTBYPARA1", 1000e6, kNoParameters},
      {"S11", "logmag", "SORTBYPARA", 0, "Invalid format."},
      {"S11", "Touch", "SORTBYPARA", 0, "Invalid format."},
      {"S11", "Touch", "SORTBYPARA1", 1000e6, "Invalid format."},
      {"S11", "LogMag", "SORTBYPARA1", 0, "Invalid frequency value."},
      {"S11", "LogMag", "SORTBYSWEEP1", 1003e6, "Invalid frequency value."},
      {"S11", "LogMag", "BYSWEEP", 0, "Invalid mode."},
  };
  for (const Refusal& c : refusals)
    EXPECT_EQ(r.Save(r.Path("no.dat"), c.params, c.format, c.mode, c.f), c.result) << c.params << " " << c.mode;
  EXPECT_EQ(r.Files(), before);

  // A folder that does not exist: the failure's description, and the next save works.
  const std::string failed = r.Save(r.Path("missing/x.dat"), "S11", "LogMag", "SORTBYPARA");
  EXPECT_NE(failed, "OK");
  EXPECT_FALSE(failed.empty());
  EXPECT_EQ(r.Save(r.Path("after.dat"), "S21", "LogMag", "SORTBYPARA"), "OK");

  // Without a captured sweep the by-sweep writer writes nothing.
  r.session->state().sot.SaveonTrigCount = 0;
  const int now = r.Files();
  EXPECT_EQ(r.Save(r.Path("none.dat"), "S11", "LogMag", "SORTBYSWEEP"), "OK");
  EXPECT_EQ(r.Files(), now);
}

}  // namespace
}  // namespace vorn::remote::test

namespace vorn::remote::test {
namespace {

// scikit-rf reads a by-sweep Touchstone export as a two-port: its frequencies and the
// four parameters of every point, to the precision of the patterns.
TEST(RemoteSotExport, ScikitRfReadsTheTouchstoneExport) {
  ExportRig r;
  EXPECT_EQ(r.Save(r.Path("run.s2p"), "S11,S21,S12,S22", "Touch", "SORTBYSWEEP"), "OK");
  const std::string script =
      "import sys, skrf\n"
      "n = skrf.Network(sys.argv[1])\n"
      "for k in range(len(n.f)):\n"
      "    print('row', n.f[k], ' '.join('%.9g %.9g' % (n.s[k, i, j].real, n.s[k, i, j].imag)"
      " for (i, j) in ((0, 0), (1, 0), (0, 1), (1, 1))))\n";
  const fs::path py = r.docs.Path() / "read.py";
  ASSERT_TRUE(WriteFileReplacing(py, script).ok);
  for (int sw = 1; sw <= 2; ++sw) {
    const std::string file = r.Path("run_" + std::to_string(sw) + ".s2p");
    FILE* out = popen(("/usr/bin/python3 '" + py.string() + "' '" + file + "' 2>/dev/null").c_str(), "r");
    ASSERT_TRUE(out);
    std::string text;
    char buf[4096];
    // Only the rows: the library may print notes of its own.
    while (std::fgets(buf, sizeof buf, out))
      if (std::string(buf).rfind("row ", 0) == 0) text += buf + 4;
    ASSERT_EQ(pclose(out), 0) << text;
    std::istringstream lines(text);
    const CaptureSet& set = r.session->capture().Dialog().Set();
    for (int p = 1; p <= 3; ++p) {
      double f = 0.0;
      lines >> f;
      EXPECT_DOUBLE_EQ(f, (999 + p) * 1e6);
      for (int q = 0; q < 4; ++q) {
        double re = 0.0, im = 0.0;
        lines >> re >> im;
        const double wantRe = set.At(static_cast<CaptPart>(2 * q), p, sw);
        const double wantIm = set.At(static_cast<CaptPart>(2 * q + 1), p, sw);
        EXPECT_NEAR(re, wantRe, 1e-3 * std::hypot(wantRe, wantIm) + 1e-12) << sw << " " << p << " " << q;
        EXPECT_NEAR(im, wantIm, 1e-3 * std::hypot(wantRe, wantIm) + 1e-12) << sw << " " << p << " " << q;
      }
    }
  }
}

}  // namespace
}  // namespace vorn::remote::test
