// The measurement file layouts, byte for byte, on a three-point plan.

#include <gtest/gtest.h>

#include "measfiles/meas_export.h"
#include "meas_fixture.h"

namespace vorn {
namespace {

using test::FixedDateTime;
using test::ThreePointState;
using test::Z;

// Each expected row is a run of Z() zones, 14 columns wide, closed by this one blank and a CR LF.
// The tests join such rows and compare them with the text that WriteMeasFile returns, so a change
// of padding, digits or line ends fails them.
constexpr const char* kEnd = " \r\n";

// Runs the export with the fixed date and time, which keeps the header line the same on every run.
// The status check does not stop the test, so after a failed export the caller's comparison of the
// text reports as well.
std::string Export(const VnaState& st, const MeasExportRequest& req, ScriptedPrompter* p = nullptr) {
  ScriptedPrompter local;
  MeasExportResult r = WriteMeasFile(st, req, p ? *p : local, FixedDateTime);
  EXPECT_EQ(r.status, MeasExportStatus::Written);
  return r.text;
}

// Ticks all four parameters unless told otherwise. The memory math and uncorrected settings keep
// the request's own defaults, and a test that needs them sets them afterwards.
MeasExportRequest Req(const char* layout, bool s11 = true, bool s21 = true, bool s12 = true,
                      bool s22 = true) {
  MeasExportRequest r;
  r.layout = layout;
  r.S11 = s11;
  r.S21 = s21;
  r.S12 = s12;
  r.S22 = s22;
  r.comment = "my comment";
  return r;
}

TEST(MeasExport, TouchstoneTwoPortIsByteExact) {
  // The fixture's corrected data are S11 = 0.5 / i at point i, S21 = -0.1j, S12 = 1 and S22 =
  // -0.25 + 0.25j, at 0.3, 500.3 and 1000.3 MHz. S22 thus has the magnitude 0.35355 and the angle
  // 135 degrees in every row.
  auto st = ThreePointState();
  // Reflection magnitudes have two to five decimals, as in 0.50 and 0.16667, while transmission
  // magnitudes have three digits and an exponent, as in 1.00E-1. Only the first row is spelled
  // out, so that the zone width does not rest on Z() alone.
  const std::string want =
      "! my comment  19/12/2026  05:06:07\r\n"
      "! Ref Plane: 5.000 mm\r\n"
      "# MHZ S MA R  50 \r\n"
      "!\r\n"
      // Written out once in full: the frequency at column 1, S11 at 15 and 29, ...
      "0.3000        0.50          0.00          1.00E-1       -90.00        1.00E0        "
      "0.00          0.35355       135.00         \r\n" +
      Z("500.3000") + Z("0.25") + Z("0.00") + Z("1.00E-1") + Z("-90.00") + Z("1.00E0") + Z("0.00") +
      Z("0.35355") + Z("135.00") + kEnd + Z("1000.3000") + Z("0.16667") + Z("0.00") + Z("1.00E-1") +
      Z("-90.00") + Z("1.00E0") + Z("0.00") + Z("0.35355") + Z("135.00") + kEnd;
  EXPECT_EQ(Export(*st, Req(kLayoutTouch)), want);
}

TEST(MeasExport, TouchstoneUncorrectedReadsRawDataAndZeroPlane) {
  auto st = ThreePointState();
  // Differs from the 50 of the test above, to show that the R of the option line follows the
  // system impedance.
  st->enh.SystemZo = 75.0f;
  MeasExportRequest req = Req(kLayoutTouch, true, true, false, false);  // the S1p choice
  // The raw arrays hold twice the corrected values, for instance 1.00 instead of 0.50 for S11 at
  // point 1, so the rows show which set was read. The reference plane is written as zero along
  // with them.
  req.uncorrected = true;
  const std::string text = Export(*st, req);
  const std::string want =
      "! my comment  19/12/2026  05:06:07\r\n"
      "! Ref Plane: 0.000 mm\r\n"
      "# MHZ S MA R  75 \r\n"
      "!\r\n" +
      Z("0.3000") + Z("1.00") + Z("0.00") + Z("2.00E-1") + Z("-90.00") + kEnd + Z("500.3000") +
      Z("0.50") + Z("0.00") + Z("2.00E-1") + Z("-90.00") + kEnd + Z("1000.3000") + Z("0.33333") +
      Z("0.00") + Z("2.00E-1") + Z("-90.00") + kEnd;
  EXPECT_EQ(text, want);
}

// These layouts have no header: the text starts with the first row, and the frequency is written
// as a number item instead of with four fixed decimals.
TEST(MeasExport, DatLayoutsAreByteExact) {
  auto st = ThreePointState();
  struct Case {
    const char* layout;
    std::string want;
  };
  // The same data in each form. S11 = 0.5 is -6.0206 dB, and with 50 ohms it is 50 * 1.5 / 0.5 =
  // 150 ohms. S22 is 26.923 + 15.385j ohms at every point, but its equivalent inductance falls
  // with frequency: 15.385 / (2 pi * 0.3 MHz) is 8.16 uH, and at 500.3 MHz it is 4.89 nH.
  const Case cases[] = {
      {kLayoutLogMag,
       // A number item: a blank, the value without a 0 before the point, a blank.
       " .3           -6.0206       0.00          -2.00E1       -90.00        0.00E0        "
       "0.00          -9.0309       135.00         \r\n" +
           Z(" 500.3 ") + Z("-12.0412") + Z("0.00") + Z("-2.00E1") + Z("-90.00") + Z("0.00E0") +
           Z("0.00") + Z("-9.0309") + Z("135.00") + kEnd + Z(" 1000.3 ") + Z("-15.56303") + Z("0.00") +
           Z("-2.00E1") + Z("-90.00") + Z("0.00E0") + Z("0.00") + Z("-9.0309") + Z("135.00") + kEnd},
      {kLayoutMag, Z(" .3 ") + Z("0.50") + Z("0.00") + Z("1.00E-1") + Z("-90.00") + Z("1.00E0") +
                       Z("0.00") + Z("0.35355") + Z("135.00") + kEnd + Z(" 500.3 ") + Z("0.25") +
                       Z("0.00") + Z("1.00E-1") + Z("-90.00") + Z("1.00E0") + Z("0.00") +
                       Z("0.35355") + Z("135.00") + kEnd + Z(" 1000.3 ") + Z("0.16667") + Z("0.00") +
                       Z("1.00E-1") + Z("-90.00") + Z("1.00E0") + Z("0.00") + Z("0.35355") +
                       Z("135.00") + kEnd},
      {kLayoutReal, Z(" .3 ") + Z("5.0000E-01") + Z("0.0000E00") + Z("0.0000E00") + Z("-1.0000E-01") +
                        Z("1.0000E00") + Z("0.0000E00") + Z("-2.5000E-01") + Z("2.5000E-01") + kEnd +
                        Z(" 500.3 ") + Z("2.5000E-01") + Z("0.0000E00") + Z("0.0000E00") +
                        Z("-1.0000E-01") + Z("1.0000E00") + Z("0.0000E00") + Z("-2.5000E-01") +
                        Z("2.5000E-01") + kEnd + Z(" 1000.3 ") + Z("1.6667E-01") + Z("0.0000E00") +
                        Z("0.0000E00") + Z("-1.0000E-01") + Z("1.0000E00") + Z("0.0000E00") +
                        Z("-2.5000E-01") + Z("2.5000E-01") + kEnd},
      // S11 and S22 only, whatever the transmission ticks.
      {kLayoutRjX, Z(" .3 ") + Z("150.00") + Z("0.00") + Z("0.00pH") + Z("26.92308") + Z("15.385") +
                       Z("8.16uH") + kEnd + Z(" 500.3 ") + Z("83.33333") + Z("0.00") + Z("0.00pH") +
                       Z("26.92308") + Z("15.385") + Z("4.89nH") + kEnd + Z(" 1000.3 ") + Z("70.00") +
                       Z("0.00") + Z("0.00pH") + Z("26.92308") + Z("15.385") + Z("2.45nH") + kEnd},
  };
  for (const Case& c : cases) EXPECT_EQ(Export(*st, Req(c.layout)), c.want) << c.layout;
}

// A parameter that is not ticked leaves no empty zone behind; the next one moves up. With none
// ticked the rows are still written, holding the frequency alone.
TEST(MeasExport, OnlyTickedParametersAndAnEmptyRowWhenNoneIs) {
  auto st = ThreePointState();
  EXPECT_EQ(Export(*st, Req(kLayoutMag, false, false, true, false)),
            Z(" .3 ") + Z("1.00E0") + Z("0.00") + kEnd + Z(" 500.3 ") + Z("1.00E0") + Z("0.00") +
                kEnd + Z(" 1000.3 ") + Z("1.00E0") + Z("0.00") + kEnd);
  EXPECT_EQ(Export(*st, Req(kLayoutLogMag, false, false, false, false)),
            Z(" .3 ") + kEnd + Z(" 500.3 ") + kEnd + Z(" 1000.3 ") + kEnd);
  const std::string touch = Export(*st, Req(kLayoutTouch, false, false, false, false));
  // The header ends with a line holding only an exclamation mark. Searching for the mark directly
  // followed by CR LF skips the comment lines, and the 3 steps over those three characters.
  EXPECT_EQ(touch.substr(touch.find("!\r\n") + 3),
            Z("0.3000") + kEnd + Z("500.3000") + kEnd + Z("1000.3000") + kEnd);
}

// The time of point i is (i - 1) * CWTime, here 0, 2.1 and 4.2. Touchstone rows keep the
// frequency.
TEST(MeasExport, CwModeRowsStartWithTheTimeExceptTouchstone) {
  auto st = ThreePointState();
  st->plan.CWMode = true;
  st->plan.CWTime = 2.1;
  EXPECT_EQ(Export(*st, Req(kLayoutReal, false, false, true, false)),
            Z(" 0 ") + Z("1.0000E00") + Z("0.0000E00") + kEnd + Z(" 2.1 ") + Z("1.0000E00") +
                Z("0.0000E00") + kEnd + Z(" 4.2 ") + Z("1.0000E00") + Z("0.0000E00") + kEnd);
  // R + jX widens the 32-bit time first: 15 digits of it spill into the next zone.
  const std::string rjx = Export(*st, Req(kLayoutRjX, true, false, false, false));
  // This layout has no header, so the second row starts right after the first CR LF.
  const size_t row2 = rjx.find("\r\n") + 2;
  // The time takes 18 characters with its blanks, which is more than one zone of 14. Ten more
  // blanks reach column 28, so the resistance starts in the third zone and not in the second.
  EXPECT_EQ(rjx.substr(row2, rjx.find("\r\n", row2) - row2 + 2),
            " 2.09999990463257 " + std::string(10, ' ') + Z("83.33333") + Z("0.00") + Z("0.00pH") + kEnd);
  const std::string touch = Export(*st, Req(kLayoutTouch, false, false, false, false));
  // The second row still begins with 500.3000, not with a time.
  EXPECT_NE(touch.find("\r\n" + Z("500.3000") + kEnd), std::string::npos);
}

TEST(MeasExport, TimeDomainRowsOfTickedTdChannels) {
  auto st = ThreePointState();
  // The rows start at -5 ns and go up by 2.5 ns. A negative number item has the minus sign where
  // the others have a leading blank, hence "-5 " but " 0 ".
  st->td.TDStartNs = -5.0;
  st->td.TDStepNs = 2.5;
  auto& chs = st->display.DisplayChannels;
  // Element 1 is channel 2 and element 3 is channel 4; the PlottedValues indices below count
  // channels from 1.
  chs[1].GraphType = "TD";
  chs[1].Parameter = "S21";
  chs[3].GraphType = "TD";
  chs[3].Parameter = "S22";
  const double values[] = {0.1, -0.25, 1.5};
  for (int j = 1; j <= 3; ++j) {
    st->arrays.PlottedValues(2, j, 0) = values[j - 1];
    // Channel 4 shows time domain data too, but its S22 is not ticked, so no 9.00 may reach the
    // file.
    st->arrays.PlottedValues(4, j, 0) = 9.0;
  }
  MeasExportRequest req = Req(kLayoutTD, false, true, false, false);
  req.uncorrected = true;  // plays no part
  EXPECT_EQ(Export(*st, req),
            Z("-5 ") + Z("0.10") + kEnd + Z("-2.5 ") + Z("-0.25") + kEnd + Z(" 0 ") + Z("1.50") + kEnd);

  // No TD channel whose parameter is ticked: the message, and nothing to write.
  ScriptedPrompter p;
  // The ticks are S11 and S12 while the time domain channels show S21 and S22, so no channel
  // qualifies.
  MeasExportResult r = WriteMeasFile(*st, Req(kLayoutTD, true, false, true, false), p, FixedDateTime);
  EXPECT_EQ(r.status, MeasExportStatus::NoTdData);
  EXPECT_EQ(r.text, "");
  ASSERT_EQ(p.shown.size(), 1u);
  EXPECT_EQ(p.shown[0].text, "No data to save. No TD displayed.");
  EXPECT_EQ(p.shown[0].title, "");
}

// Of the channels that show the wanted parameter and hold memory, the one with the highest number
// supplies the memory value. The values 100 and 200 in channels 1 and 2 make a wrong choice plain.
TEST(MeasExport, MemoryMathTakesTheHighestQualifyingChannel) {
  auto st = ThreePointState();
  auto& chs = st->display.DisplayChannels;
  for (int k : {1, 3}) {
    chs[static_cast<size_t>(k - 1)].Parameter = "S21";
    chs[static_cast<size_t>(k - 1)].MemoryStored = true;
  }
  chs[1].Parameter = "S11";  // channel 2: another parameter, never used for S21
  chs[1].MemoryStored = true;
  // Channel 3 holds a different value at each point, so a row that used another point's memory
  // would show.
  for (int i = 1; i <= 3; ++i) {
    st->arrays.MemoryTrace(1, i, 0) = 100.0;
    st->arrays.MemoryTrace(2, i, 0) = 200.0;
    st->arrays.MemoryTrace(3, i, 0) = 0.5 * i;  // re
    st->arrays.MemoryTrace(3, i, 1) = 0.1 * i;  // im
  }
  struct Case {
    const char* mode;
    const char* op;
    bool flag;
    bool ch3Stored;
    double re, im;  // S21 (0, -0.1) at point 2 after memory math
  };
  // At point 2 channel 3 holds 1 + 0.2j and the live value is -0.1j. Subtract takes memory from
  // data and gives -1 - 0.3j. Divide gives -0.1j / (1 + 0.2j) = (-0.02 - 0.1j) / 1.04. An unknown
  // operation, or a mode other than Memory+, leaves the value as it is.
  const Case cases[] = {
      {"Memory+", "Subtract", true, true, -1.0, -0.3},
      {"Memory+", "Plus", true, true, 1.0, 0.1},
      {"Memory+", "Divide", true, true, -0.02 / 1.04, -0.1 / 1.04},
      {"Memory+", "Other", true, true, 0.0, -0.1},
      {"Memory+", "Plus", true, false, 100.0, -0.1},  // channel 3 holds no memory: channel 1
      {"Memory+", "Plus", false, true, 0.0, -0.1},    // the box is not ticked
      {"Data", "Plus", true, true, 0.0, -0.1},
      {"Data+", "Plus", true, true, 0.0, -0.1},
  };
  for (const Case& c : cases) {
    st->display.TraceDisplayMode = c.mode;
    st->display.MemoryMathOp = c.op;
    chs[2].MemoryStored = c.ch3Stored;
    // MemMathPoint changes these two in place, so each case starts again from the live value.
    double re = 0.0, im = -0.1;
    MemMathPoint(*st, c.flag, "S21", 2, re, im);
    EXPECT_NEAR(re, c.re, 1e-12) << c.mode << " " << c.op;
    EXPECT_NEAR(im, c.im, 1e-12) << c.mode << " " << c.op;
  }
  // The file rows go through the same stage, each point with its own memory point.
  st->display.TraceDisplayMode = "Memory+";
  st->display.MemoryMathOp = "Subtract";
  // Set here again because the cases above switch it.
  chs[2].MemoryStored = true;
  MeasExportRequest req = Req(kLayoutReal, false, true, false, false);
  req.memoryMath = true;
  EXPECT_EQ(Export(*st, req), Z(" .3 ") + Z("-5.0000E-01") + Z("-2.0000E-01") + kEnd + Z(" 500.3 ") +
                                  Z("-1.0000E00") + Z("-3.0000E-01") + kEnd + Z(" 1000.3 ") +
                                  Z("-1.5000E00") + Z("-4.0000E-01") + kEnd);
}

// The sign of the reactance picks the component: positive gives an inductance x / (2 pi f),
// negative a capacitance 1 / (2 pi f |x|), and zero is written as 0.00pH. The frequency is in MHz:
// 100 ohms at 1000 MHz is 15.92 nH.
TEST(MeasExport, ValReactanceScalesToTheEquivalentComponent) {
  struct Case {
    double x, f;
    const char* want;
  };
  // The unit prefix keeps at least one digit other than zero before the point: 159.15pH, not
  // 0.16nH.
  const Case cases[] = {
      {0.0, 1.0, "0.00pH"},       {-100.0, 1.0, "1.59nF"},     {100.0, 1000.0, "15.92nH"},
      {1.0, 1000.0, "159.15pH"},  {-1.0, 1000.0, "159.15pF"},  {-0.001, 0.3, "530.52uF"},
      {1000.0, 0.3, "530.52uH"},
  };
  for (const Case& c : cases) EXPECT_EQ(ValReactance(c.x, c.f), c.want) << c.x << " " << c.f;
}

// The library build keeps to corrected data, frequencies and 50 ohms. The settings made here would
// alter the output of the other build, but the expected text follows none of them.
TEST(MeasExport, LibraryBuildWritesItsOwnForms) {
  auto st = ThreePointState();
  st->Variant = BuildVariant::Library;
  st->enh.SystemZo = 75.0f;
  st->plan.CWMode = true;
  // With S12 = 1 the logarithm would be 0 whatever the format; 0.3 gives -10.4576 dB, which shows
  // that transmission values use the reflection format here, without an exponent.
  for (int i = 0; i < 3; ++i) st->data.CorrS12Re[static_cast<size_t>(i)] = 0.3;
  // Memory math and uncorrected data never apply in the library.
  st->display.TraceDisplayMode = "Memory+";
  st->display.MemoryMathOp = "Plus";
  st->display.DisplayChannels[0].MemoryStored = true;
  st->arrays.MemoryTrace(1, 1, 0) = 10.0;
  MeasExportRequest req = Req(kLayoutLogMag);
  req.memoryMath = true;
  const std::string logmag = Export(*st, req);
  // Only the first row is compared. It starts with the frequency .3 although CW mode is on.
  EXPECT_EQ(logmag.substr(0, logmag.find("\r\n") + 2),
            Z(" .3 ") + Z("-6.0206") + Z("0.00") + Z("-20.00") + Z("-90.00") + Z("-10.4576") + Z("0.00") +
                Z("-9.0309") + Z("135.00") + kEnd);
  req = Req(kLayoutTouch);
  req.uncorrected = true;
  const std::string touch = Export(*st, req);
  // The cut falls just before the CR LF that ends the first row, so the expected text closes with
  // the blank alone. S11 is still the corrected 0.50 despite the uncorrected request, and the
  // plane reads 10.000 mm where the other build writes 5.000 mm from the same fixture.
  EXPECT_EQ(touch.substr(0, touch.find("\r\n" + Z("500.3000"))),
            "! my comment  19/12/2026  05:06:07\r\n"
            "! Ref Plane: 10.000 mm\r\n"
            "# MHZ S MA R 50\r\n"
            "!\r\n" +
                Z("0.3000") + Z("0.50") + Z("0.00") + Z("0.10") + Z("-90.00") + Z("0.30") + Z("0.00") +
                Z("0.35355") + Z("135.00") + " ");
  ScriptedPrompter p;
  // The time domain and R + jX layouts do not exist in this build; the status says so.
  for (const char* key : {kLayoutTD, kLayoutRjX})
    EXPECT_EQ(WriteMeasFile(*st, Req(key), p, FixedDateTime).status, MeasExportStatus::BadLayout);
}

}  // namespace
}  // namespace vorn
