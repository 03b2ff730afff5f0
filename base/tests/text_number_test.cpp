/*
 * Checks the conversions between text, doubles and narrower types with tables of inputs and
 * expected results. Most calls return a result carrying ok(), value and error, so a test reads the
 * value on success and the ConvError on failure, while Val and RoundHalfEven return a bare number.
 * The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "base/text_number.h"

namespace vorn {
namespace {

// Blanks inside the number are skipped, so "3 .1 4" gives 3.14, and reading stops at the first
// character that cannot continue it. An exponent without digits is dropped ("1e+" gives 1), and
// text with no number is a successful 0.
TEST(ValTest, LeadingNumber) {
  const struct {
    const char* text;
    double v;
  } cases[] = {
      {"", 0},          {"abc", 0},         {"12abc", 12},      {"  -3.5e2xyz", -350}, {"1 2 3", 123},
      {"- 3", -3},      {".5", 0.5},        {"-.25", -0.25},    {"1.2.3", 1.2},        {"1e", 1},
      {"1e+", 1},       {"1E-3", 0.001},    {"1 e 2", 100},     {"+7", 7},             {"1,5", 1},
      {"\t 42\r\n", 42}, {".", 0},          {"-", 0},           {"0x10", 0},           {"1e-400", 0},
      {"00012.50", 12.5}, {"1d2", 1},       {"3 .1 4", 3.14},   {"-0", 0},             {"6000 MHz", 6000},
      {"1e0005", 1e5},  {"0e99999999", 0},
  };
  for (const auto& c : cases) {
    auto r = ValChecked(c.text);
    EXPECT_TRUE(r.ok()) << c.text;
    EXPECT_DOUBLE_EQ(r.value, c.v) << c.text;
    // EXPECT_DOUBLE_EQ takes -0.0 and 0.0 as equal, so the sign of inputs such as "-0" and "-"
    // needs its own check.
    if (c.v == 0) {
      EXPECT_FALSE(std::signbit(r.value)) << c.text << " gives no negative zero";
    }
  }
}

TEST(ValTest, OverflowIsReported) {
  EXPECT_EQ(ValChecked("1e400").error, ConvError::Overflow);
  EXPECT_EQ(ValChecked("-1e99999999").error, ConvError::Overflow);
  // Val has no error to return, so it clamps to the largest finite double of the same sign.
  EXPECT_EQ(Val("1e400"), DBL_MAX);
  EXPECT_EQ(Val("-1e400"), -DBL_MAX);
}

TEST(CDblTest, WholeTextMustBeANumber) {
  EXPECT_DOUBLE_EQ(CDbl("  2.5 ").value, 2.5);
  EXPECT_DOUBLE_EQ(CDbl(".5").value, 0.5);
  EXPECT_DOUBLE_EQ(CDbl("5.").value, 5);
  EXPECT_DOUBLE_EQ(CDbl("-1.5E+12").value, -1.5e12);
  // Blanks are accepted around the number but not inside it: "1 2" fails here, though ValChecked
  // would read 12.
  for (const char* bad : {"", " ", "2.5x", "1,5", "1 2", "abc", ".", "e5", "--1"})
    EXPECT_EQ(CDbl(bad).error, ConvError::TypeMismatch) << bad;
  EXPECT_EQ(CDbl("1e999").error, ConvError::Overflow);
  // A magnitude too small for a double is no error, unlike one too large.
  EXPECT_TRUE(CDbl("1e-999").ok());
}

TEST(RoundingTest, HalvesGoToEven) {
  const struct {
    double v, r;
  } cases[] = {{2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4}, {0.5, 0},   {1.5, 2},
               {2.4999999, 2}, {2.5000001, 3}, {-0.4, 0}, {1e300, 1e300}, {4503599627370497.0, 4503599627370497.0}};
  // 4503599627370497 is 2^52 + 1: adding 0.5 to it in a double already gives the next even number,
  // so rounding by floor(v + 0.5) would fail here.
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.v), c.r) << c.v;
  const struct {
    double v;
    int digits;
    double r;
  } places[] = {{2.25, 1, 2.2}, {2.75, 1, 2.8}, {-2.25, 1, -2.2}, {0.125, 2, 0.12}, {0.375, 2, 0.38}, {1000, 4, 1000}, {3.5, 0, 4}};
  // The ties are exact in binary: 0.125 lies halfway between 0.12 and 0.13 and goes to the even
  // digit, 0.12.
  for (const auto& c : places) EXPECT_DOUBLE_EQ(RoundHalfEven(c.v, c.digits), c.r) << c.v;
}

TEST(WholeNumberTest, CIntAndCLng) {
  const struct {
    double v;
    bool ok;
    int r;
  } ints[] = {{2.5, true, 2},         {3.5, true, 4},          {-2.5, true, -2},       {32767.4, true, 32767},
              {32767.5, false, 0},    {-32768.5, true, -32768}, {-32768.6, false, 0},   {1e10, false, 0},
              {std::numeric_limits<double>::quiet_NaN(), false, 0}, {std::numeric_limits<double>::infinity(), false, 0}};
  // The range applies after rounding: 32767.5 becomes 32768 and overflows, while -32768.5 becomes
  // -32768 and fits. NaN counts as overflow too.
  for (const auto& c : ints) {
    auto r = CInt(c.v);
    EXPECT_EQ(r.ok(), c.ok) << c.v;
    if (c.ok) {
      EXPECT_EQ(r.value, c.r) << c.v;
    } else {
      EXPECT_EQ(r.error, ConvError::Overflow) << c.v;
    }
  }
  EXPECT_EQ(CLng(2147483647.4).value, 2147483647);
  EXPECT_EQ(CLng(2147483647.5).error, ConvError::Overflow);
  EXPECT_EQ(CLng(-2147483648.5).value, -2147483648);
  EXPECT_EQ(CLng(-2147483649.0).error, ConvError::Overflow);
  EXPECT_EQ(CLng(10917.5).value, 10918);

  EXPECT_EQ(CInt("2.5").value, 2);
  EXPECT_EQ(CInt("  7 ").value, 7);
  EXPECT_EQ(CInt("abc").error, ConvError::TypeMismatch);
  EXPECT_EQ(CInt("").error, ConvError::TypeMismatch);
  // The text is a valid number, so 100000 fails on range and not as a type mismatch.
  EXPECT_EQ(CInt("1e5").error, ConvError::Overflow);
  EXPECT_EQ(CLng("-3.5").value, -4);
  EXPECT_STREQ(ConvErrorText(ConvError::Overflow), "Overflow");
  EXPECT_STREQ(ConvErrorText(ConvError::TypeMismatch), "Type mismatch");
}

TEST(SingleTest, CSng) {
  EXPECT_TRUE(CSng(3.4e38).ok());
  EXPECT_EQ(CSng(static_cast<double>(FLT_MAX)).value, FLT_MAX);
  EXPECT_EQ(CSng(3.5e38).error, ConvError::Overflow);
  EXPECT_EQ(CSng(-3.5e38).error, ConvError::Overflow);
  EXPECT_EQ(CSng(std::numeric_limits<double>::infinity()).error, ConvError::Overflow);
  // Too small for a float, this becomes zero without an error.
  EXPECT_EQ(CSng(1e-50).value, 0.0f);
  EXPECT_EQ(CSng("2.25").value, 2.25f);
  EXPECT_EQ(CSng("10.1").value, 10.1f);
  EXPECT_EQ(CSng("x").error, ConvError::TypeMismatch);
}

// Numeric text is true for any non-zero value, without rounding first: "0.0001" is true.
TEST(FlagTest, CBool) {
  const struct {
    const char* text;
    bool ok, v;
  } cases[] = {{"True", true, true},   {"False", true, false}, {"TRUE", true, true}, {" false ", true, false},
               {"0", true, false},     {"-1", true, true},     {"0.0001", true, true}, {"yes", false, false},
               {"", false, false},     {"Truex", false, false}};
  for (const auto& c : cases) {
    auto r = CBool(c.text);
    EXPECT_EQ(r.ok(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(r.value, c.v) << c.text;
    }
  }
}

}  // namespace
}  // namespace vorn
