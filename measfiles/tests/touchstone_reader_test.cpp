// The Touchstone reader: option lines, data lines, malformed files, conversion and
// renormalisation.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <complex>

#include "measfiles/touchstone_reader.h"

namespace vorn {
namespace {

TouchstoneTable Read(const std::string& text) {
  TouchstoneReadResult r = TouchstoneReader(text);
  EXPECT_TRUE(r.ok) << r.error;
  return r.table;
}

TEST(TouchstoneReader, OptionLines) {
  struct Case {
    const char* line;
    float factor;
    const char* format;
    double ref;
  };
  const Case cases[] = {
      {"# MHZ S MA R  50 ", 1e6f, "MA", 50.0},     // our own export
      {"#   mhz   s   db   r   75", 1e6f, "DB", 75.0},
      {"# GHZ S RI R 50", 1e9f, "RI", 50.0},
      {"# GHz S DB R 75.0 ", 1e9f, "DB", 75.0},
      {"# MHZ", 1e6f, "", 0.0},                      // ends after the unit word
      {"# KHZ s ma", 1000.0f, "MA", 0.0},
      {"# HZ S RI R 200", 1.0f, "RI", 200.0},
      {"#", 1.0f, "", 0.0},
      {"", 1.0f, "", 0.0},                         // no line at all
      {"# MHZ S MA R +75", 1e6f, "MA", 75.0},
      // The option words in any order.
      {"# S MA R 75 GHZ", 1e9f, "MA", 75.0},
      {"# r 75 db s mhz", 1e6f, "DB", 75.0},
      {"# RI GHZ R 10 S", 1e9f, "RI", 10.0},
      {"# MHZ S R 75", 1e6f, "", 75.0},           // no format word: real and imaginary
      {"# S DB R 200", 1.0f, "DB", 200.0},         // no unit word
      {"# S MA R +75 GHZ", 1e9f, "MA", 75.0},      // the number read as by position
      {"# s db r 7.5e1 khz", 1000.0f, "DB", 75.0},
      // Other lines keep their reading by position.
      {"# MHZ Z MA R 75", 1e6f, "", 0.0},         // not S-parameters
      {"# MHZ S MA R 75 GHZ", 1e6f, "MA", 75.0},  // a word twice
      {"# MHZ S MA R abc", 1e6f, "MA", 0.0},      // no number after R
  };
  for (const Case& c : cases) {
    const TouchstoneOptions o = ParseOptionLine(c.line);
    EXPECT_EQ(o.freqFactor, c.factor) << c.line;
    EXPECT_EQ(o.format, c.format) << c.line;
    EXPECT_EQ(o.refOhms, c.ref) << c.line;
  }
}

std::string Rows(int n) {
  std::string s = "# HZ S RI R 50\r\n";
  for (int i = 1; i <= n; ++i) s += std::to_string(i) + " 0.5 0.25\r\n";
  return s;
}

TEST(TouchstoneReader, MalformedFilesFailWithADescription) {
  struct Case {
    const char* name;
    std::string text;
    const char* inError;
  };
  const Case cases[] = {
      {"empty", "", "option line"},
      {"only comments", "! a comment\r\n! # not an option line\r\n\r\n", "option line"},
      {"no option line", "1 0.5 0\r\n2 0.5 0\r\n", "option line"},
      {"value no number", "# MHZ S RI R 50\r\n1 0.5 0\r\n2 0.5 abc\r\n", "\"abc\" is not a number (line 3)"},
      {"frequency no number", "# MHZ S RI R 50\r\n1 0.5 0\r\nx1 0.5 0\r\n", "\"x1\" is not a number"},
      {"value beyond 32 bits", "# MHZ S RI R 50\r\n1 1e39 0\r\n", "Overflow"},
      {"frequency beyond 64 bits", "# MHZ S RI R 50\r\n1e400 1 0\r\n", "Overflow"},
      {"10003 rows", Rows(10003), "More than 10002 data rows (line 10004)"},
      {"version keyword", "[Version] 2.0\r\n# GHz S MA R 50\r\n1 0.5 0\r\n", "[Version] 2.0"},
      {"keyword after options", "# GHz S MA R 50\r\n[Number of Ports] 2\r\n1 0.5 0\r\n",
       "Touchstone 2 keyword"},
      // A reference that is no positive number: no reference the data could be at.
      {"reference 0", "# MHZ S RI R 0\r\n1 0.5 0\r\n", "reference resistance (R)"},
      {"negative reference", "# MHZ S RI R -50\r\n1 0.5 0\r\n", "reference resistance (R)"},
      {"reference no number", "# MHZ S MA R abc\r\n1 0.5 0\r\n", "reference resistance (R)"},
      {"R without its number", "# MHZ S DB R\r\n1 0.5 0\r\n", "reference resistance (R)"},
      {"reference not finite", "# MHZ S RI R nan\r\n1 0.5 0\r\n", "reference resistance (R)"},
  };
  for (const Case& c : cases) {
    const TouchstoneReadResult r = TouchstoneReader(c.text);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.error.find(c.inError), std::string::npos) << c.name << ": " << r.error;
    EXPECT_TRUE(r.table.rows.empty()) << c.name;
  }
  // The largest table loads.
  EXPECT_EQ(Read(Rows(10002)).rows.size(), 10002u);
}

TEST(TouchstoneReader, DataLinesSplitAtBlanksAndTabsWithComments) {
  const TouchstoneTable t = Read(
      "! header comment, with a comma\r\n"
      "  # MHZ S RI R 50 ! trailing comment\r\n"
      "!freq reS11 imS11\r\n"
      "1 0.5 0.25\r\n"              // single blanks
      "2\t0.5\t-0.25\r\n"           // tabs
      "   3    0.125   1e-3   \r\n"  // runs and leading and trailing blanks
      "\r\n"
      "4 0.5 +0.75 ! a note\n"      // a comment after the values; a bare LF
      "4 0.25 0.5\r\n"              // an equal frequency does not end the data
      "# GHZ S MA\r\n");            // a further option line has no say
  ASSERT_EQ(t.rows.size(), 5u);
  EXPECT_EQ(t.valueCount, 2);
  EXPECT_EQ(t.Kind(), TouchstoneKind::S11);
  const double freqs[] = {1e6, 2e6, 3e6, 4e6, 4e6};
  const float re[] = {0.5f, 0.5f, 0.125f, 0.5f, 0.25f};
  const float im[] = {0.25f, -0.25f, 1e-3f, 0.75f, 0.5f};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(t.rows[i].freqHz, freqs[i]) << i;
    EXPECT_EQ(t.rows[i].v[0], re[i]) << i;
    EXPECT_EQ(t.rows[i].v[1], im[i]) << i;
  }
}

TEST(TouchstoneReader, AFallingFrequencyEndsTheDataAndSkipsTheNoiseBlock) {
  const TouchstoneTable t = Read(
      "# GHZ S RI R 50\r\n"
      "1 .1 .2 .3 .4 .5 .6 .7 .8\r\n"
      "2 .1 .2 .3 .4 .5 .6 .7 .8\r\n"
      "3 .1 .2 .3 .4 .5 .6 .7 .8 .9 1.1\r\n"  // values past the eighth are ignored
      "! noise parameters\r\n"
      "1 0.5 0.3 20 0.4\r\n"
      "2 0.6 0.3 25 0.4\r\n"
      "junk that is never read\r\n");
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.valueCount, 8);
  EXPECT_EQ(t.Kind(), TouchstoneKind::TwoPort);
  EXPECT_EQ(t.rows[2].freqHz, 3e9);
  EXPECT_EQ(t.rows[2].v[7], 0.8f);
}

TEST(TouchstoneReader, TheLastRowsValueCountDecidesTheKind) {
  struct Case {
    int values;
    TouchstoneKind kind;
  };
  const Case cases[] = {{0, TouchstoneKind::Unset}, {1, TouchstoneKind::Unset}, {2, TouchstoneKind::S11},
                        {3, TouchstoneKind::Unset}, {4, TouchstoneKind::S11S21}, {5, TouchstoneKind::Unset},
                        {6, TouchstoneKind::S11S21}, {7, TouchstoneKind::Unset}, {8, TouchstoneKind::TwoPort}};
  for (const Case& c : cases) {
    std::string text = "# MHZ S RI\r\n1 .1 .2 .3 .4 .5 .6 .7 .8\r\n2";
    for (int k = 0; k < c.values; ++k) text += " 0.5";
    const TouchstoneTable t = Read(text + "\r\n");
    EXPECT_EQ(t.valueCount, c.values);
    EXPECT_EQ(t.Kind(), c.kind) << c.values;
    // A short row is cleared before it is filled: nothing of the longer row before it.
    for (int k = c.values; k < 8; ++k) EXPECT_EQ(t.rows[1].v[static_cast<size_t>(k)], 0.0f);
  }
}

TEST(TouchstoneReader, MaDbAndRiGiveTheSameComplexValues) {
  // S11 = 0.5 at 30 degrees, S21 = 0.01 at -120 degrees.
  const std::complex<double> s11 = std::polar(0.5, 30.0 * M_PI / 180.0);
  const std::complex<double> s21 = std::polar(0.01, -120.0 * M_PI / 180.0);
  char ri[200];
  std::snprintf(ri, sizeof ri, "# MHZ S RI R 50\r\n100 %.12g %.12g %.12g %.12g\r\n", s11.real(),
                s11.imag(), s21.real(), s21.imag());
  const char* ma = "# MHZ S MA R 50\r\n100 0.5 30 0.01 -120\r\n";
  const char* db = "# MHZ S DB R 50\r\n100 -6.0205999133 30 -40 -120\r\n";
  for (const std::string& text : {std::string(ri), std::string(ma), std::string(db)}) {
    const TouchstoneTable t = Read(text);
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_NEAR(t.rows[0].v[0], s11.real(), 2e-6) << text;
    EXPECT_NEAR(t.rows[0].v[1], s11.imag(), 2e-6) << text;
    EXPECT_NEAR(t.rows[0].v[2], s21.real(), 2e-7) << text;
    EXPECT_NEAR(t.rows[0].v[3], s21.imag(), 2e-7) << text;
  }
}

TEST(TouchstoneReader, RenormalisesFromAnyPositiveReference) {
  // A matched load of the file's reference: S11 = 0 there, (R - 50) / (R + 50) at 50 ohms.
  // A line without "R" gives 50-ohm data.
  struct Case {
    const char* ref;
    double s11;
  };
  const Case cases[] = {
      {" R 75", 0.2},         {" R 10", -40.0 / 60.0},     {" R 200", 150.0 / 250.0},
      {" R 50", 0.0},         {" R 250", 200.0 / 300.0},   {" R 9.9", -40.1 / 59.9},
      {" R 5", -45.0 / 55.0}, {" R 300", 250.0 / 350.0},   {" R 0.001", -49.999 / 50.001},
      {" R 1e6", (1e6 - 50) / (1e6 + 50)}, {"", 0.0},
  };
  for (const Case& c : cases) {
    const TouchstoneTable t = Read(std::string("# MHZ S RI") + c.ref + "\r\n1 0 0\r\n");
    EXPECT_NEAR(t.rows[0].v[0], c.s11, 1e-6) << c.ref;
    EXPECT_NEAR(t.rows[0].v[1], 0.0, 1e-6) << c.ref;
  }
  // A 75-ohm shunt resistor between 75-ohm ports (S11 = -1/3, S21 = 2/3) seen at 50
  // ohms: S11 = -50 / 200, S21 = 150 / 200.
  const TouchstoneTable r =
      Read("# MHZ S RI R 75\r\n1 -0.333333333 0 0.666666667 0 0.666666667 0 -0.333333333 0\r\n");
  EXPECT_NEAR(r.rows[0].v[0], -0.25, 2e-6);
  EXPECT_NEAR(r.rows[0].v[2], 0.75, 2e-6);
  EXPECT_NEAR(r.rows[0].v[4], 0.75, 2e-6);
  EXPECT_NEAR(r.rows[0].v[6], -0.25, 2e-6);
}

}  // namespace
}  // namespace vorn
