#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/format_mask.h"
#include "base/number_text.h"
#include "base/text_number.h"

namespace vorn {
namespace {

struct DoubleCase {
  double v;
  const char* general;
};

TEST(GeneralTextTest, DoubleTable) {
  const DoubleCase cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-10, "-10"},
      {1000, "1000"},
      {1234.5, "1234.5"},
      {0.5, "0.5"},
      {-0.25, "-0.25"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {0.000015, "1.5E-05"},
      {-1.5e-7, "-1.5E-07"},
      {2.5e-15, "2.5E-15"},
      {1.5e12, "1500000000000"},
      {6e9, "6000000000"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E+15"},
      {1234567890123456.0, "1.23456789012346E+15"},
      {999999999999999.9, "1E+15"},  // the rounded value decides the form
      {1e100, "1E+100"},
      {1e-100, "1E-100"},
      {0.1 + 0.2, "0.3"},
      {2.0 / 3.0, "0.666666666666667"},
      {static_cast<double>(10.1f), "10.1000003814697"},
      {static_cast<double>(2.1f), "2.09999990463257"},
      {DBL_MAX, "1.79769313486232E+308"},
      {5e-324, "4.94065645841247E-324"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
  };
  for (const auto& c : cases) EXPECT_EQ(GeneralText(c.v), c.general) << c.v;
}

TEST(GeneralTextTest, SingleTable) {
  const struct {
    float v;
    const char* text;
  } cases[] = {
      {10.1f, "10.1"},       {2.1f, "2.1"},         {0.5f, "0.5"},        {-0.25f, "-0.25"},
      {1.5e12f, "1.5E+12"},  {1e7f, "1E+07"},       {9999999.f, "9999999"}, {1e-5f, "1E-05"},
      {0.0001f, "0.0001"},   {3.14159265f, "3.141593"}, {16777216.f, "1.677722E+07"}, {0.f, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(GeneralTextSingle(c.v), c.text) << c.v;
}

TEST(GeneralTextTest, ShortTextHasSignSpaceAndNoLeadingZero) {
  const DoubleCase cases[] = {
      {3, " 3"},     {0, " 0"},          {0.5, " .5"},         {-0.25, "-.25"},
      {1e-5, " 1E-05"}, {-1e-5, "-1E-05"}, {1000.5, " 1000.5"}, {0.0001, " .0001"},
      {-1234.5, "-1234.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortText(c.v), c.general) << c.v;
  EXPECT_EQ(ShortTextSingle(0.5f), " .5");
  EXPECT_EQ(ShortTextSingle(-2.1f), "-2.1");
}

// The C library's "%.15G" in the "C" locale applies the same rules (15 significant
// digits, exponent below 1E-4 and from 1E+15, trailing zeros dropped): an oracle.
TEST(GeneralTextTest, AgreesWithCFormatting) {
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> mant(-10.0, 10.0);
  std::uniform_int_distribution<int> ex(-30, 30);
  char buf[64];
  for (int i = 0; i < 20000; ++i) {
    double v = mant(rng) * std::pow(10.0, ex(rng));
    if (i % 3 == 0) v = std::round(v);
    if (v == 0) v = 0;  // the oracle writes -0
    std::snprintf(buf, sizeof buf, "%.15G", v);
    ASSERT_EQ(GeneralText(v), buf) << v;
    float f = static_cast<float>(v);
    if (std::isfinite(f)) {
      std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(f));
      ASSERT_EQ(GeneralTextSingle(f), buf) << f;
    }
  }
}

TEST(GeneralTextTest, RoundTripSingleGivesBackTheSameValue) {
  EXPECT_EQ(RoundTripTextSingle(10.1f), "10.1");
  EXPECT_EQ(RoundTripTextSingle(16777215.f), "1.6777215E+07");
  EXPECT_EQ(RoundTripTextSingle(0.5f), "0.5");
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    uint32_t bits = rng();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (!std::isfinite(f)) continue;
    auto back = CSng(CDbl(RoundTripTextSingle(f)).value);
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back.value, f) << RoundTripTextSingle(f);
  }
}

TEST(GeneralTextTest, IntegerText) {
  EXPECT_EQ(IntegerText(0), "0");
  EXPECT_EQ(IntegerText(-32768), "-32768");
  EXPECT_EQ(IntegerText(2147483647), "2147483647");
}

// A numpunct with "," as the decimal point, for the C++ global locale.
struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

class LocaleTest : public ::testing::Test {
protected:
  void TearDown() override {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
  }
  static void ExpectPointForms() {
    EXPECT_EQ(GeneralText(1.5), "1.5");
    EXPECT_EQ(GeneralTextSingle(0.25f), "0.25");
    EXPECT_EQ(ShortText(0.5), " .5");
    EXPECT_EQ(FormatMask(1.5, "#0.00###"), "1.50");
    EXPECT_EQ(FormatMask(0.0123, "0.00#E-#"), "1.23E-2");
    EXPECT_DOUBLE_EQ(Val("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(Val("1,5"), 1.0);
    EXPECT_FALSE(CDbl("1,5").ok());
    EXPECT_DOUBLE_EQ(CDbl("2.25").value, 2.25);
  }
};

TEST_F(LocaleTest, CppGlobalLocaleWithCommaDoesNotChangeNumbers) {
  std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  std::ostringstream probe;
  probe << 1.5;
  ASSERT_EQ(probe.str(), "1,5");  // the locale is in force for streams
  ExpectPointForms();
}

TEST_F(LocaleTest, CLocaleWithCommaDoesNotChangeNumbers) {
  const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"};
  const char* found = nullptr;
  for (const char* n : names) {
    if (std::setlocale(LC_ALL, n)) {
      found = n;
      break;
    }
  }
  if (!found) GTEST_SKIP() << "no comma-decimal locale installed";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", 1.5);
  ASSERT_STREQ(buf, "1,5");
  ExpectPointForms();
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// The allocation-free writers give the general texts: doubles as C's "%.15G" (an
// independent formatter), singles with the fewest digits that read back exactly.
TEST(NumberTextWriters, MatchIndependentFormsOverRandomValues) {
  std::mt19937_64 rng(25);
  std::uniform_real_distribution<double> mant(-10.0, 10.0);
  std::uniform_int_distribution<int> exp10(-40, 40);
  for (int i = 0; i < 20000; ++i) {
    const double v = mant(rng) * std::pow(10.0, exp10(rng));
    char buf[kNumberTextMax];
    const std::string got(buf, WriteGeneralText(buf, v));
    char ref[64];
    std::snprintf(ref, sizeof ref, "%.15G", v);
    ASSERT_EQ(got, ref) << v;
    ASSERT_EQ(got, GeneralText(v));

    const float f = static_cast<float>(v);
    const std::string s(buf, WriteRoundTripTextSingle(buf, f));
    ASSERT_EQ(std::strtof(s.c_str(), nullptr), f) << s;
    ASSERT_EQ(s.find('e'), std::string::npos) << s;
  }
  char buf[kNumberTextMax];
  EXPECT_EQ(std::string(buf, WriteGeneralText(buf, -0.0)), "0");
  EXPECT_EQ(std::string(buf, WriteRoundTripTextSingle(buf, -0.0f)), "0");
  EXPECT_EQ(std::string(buf, WriteRoundTripTextSingle(buf, 1e-7f)), "1E-07");
  EXPECT_EQ(std::string(buf, WriteRoundTripTextSingle(buf, 0.1f)), "0.1");
  EXPECT_EQ(std::string(buf, WriteRoundTripTextSingle(buf, 1234567.0f)), "1234567");
  EXPECT_EQ(std::string(buf, WriteRoundTripTextSingle(buf, 12345678.0f)), "1.2345678E+07");
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

std::string Written(double v) {
  char buf[kNumberTextMax];
  return std::string(buf, WriteGeneralText(buf, v));
}
std::string CFifteen(double v) {
  char ref[64];
  std::snprintf(ref, sizeof ref, "%.15G", v);
  return ref;
}

// The double writer's digits come from a fast rounding with a doubt margin: the values
// where a rounding could go either way must come out as C's "%.15G" all the same.
TEST(NumberTextWriters, FifteenDigitRoundingAtItsHardestValues) {
  std::vector<double> values;
  auto around = [&](double v) {
    double lo = v, hi = v;
    for (int k = 0; k < 3; ++k) {
      values.push_back(lo);
      values.push_back(hi);
      lo = std::nextafter(lo, 0.0);
      hi = std::nextafter(hi, HUGE_VAL);
    }
  };
  std::mt19937_64 rng(7);
  // Halves of the 15th digit: d.dddddddddddddd5 x 10^k and its neighbours.
  std::uniform_int_distribution<int64_t> digits(100'000'000'000'000, 999'999'999'999'999);
  std::uniform_int_distribution<int> exp10(-30, 40);
  for (int i = 0; i < 20000; ++i) {
    const std::string text = std::to_string(digits(rng)) + "5E" + std::to_string(exp10(rng));
    around(std::strtod(text.c_str(), nullptr));
  }
  // Powers of ten, the largest 15-digit values below them and the form boundaries.
  for (int k = -310; k <= 308; ++k) {
    around(std::strtod(("1E" + std::to_string(k)).c_str(), nullptr));
    around(std::strtod(("9.999999999999995E" + std::to_string(k)).c_str(), nullptr));
    around(std::strtod(("9.99999999999999E" + std::to_string(k)).c_str(), nullptr));
  }
  // Exact halves, quarters and three-quarters of the 15th digit, and the same halved
  // down the binary scale (exact values with long decimal tails).
  for (int64_t n = 100'000'000'000'000; n < 100'000'000'000'020; ++n)
    for (double f : {0.5, 0.25, 0.75})
      for (int k = 0; k <= 60; k += 3) values.push_back(std::ldexp(static_cast<double>(n) + f, -k));
  for (double v : {999'999'999'999'999.5, 999'999'999'999'999.25, 99'999'999'999'999.75}) around(v);
  // Whole numbers with 16 digits (exact ties among them), the extremes.
  for (int64_t n = 1'000'000'000'000'000; n < 1'000'000'000'000'040; ++n) values.push_back(static_cast<double>(n));
  for (double v : {std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
                   std::numeric_limits<double>::max(), 0.5, 1.5, 2.5, 1e-4, 1e15, 123456789012345.5})
    around(v);
  // Random bit patterns over the whole range.
  for (int i = 0; i < 200000; ++i) {
    uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
  }
  for (double v : values) {
    if (v == 0) continue;  // the oracle writes -0
    ASSERT_EQ(Written(v), CFifteen(v)) << std::hexfloat << v;
    ASSERT_EQ(Written(-v), CFifteen(-v)) << std::hexfloat << -v;
  }
}

}  // namespace
}  // namespace vorn
