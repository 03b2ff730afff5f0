/*
 * Checks the text that FormatMask gives for a value and a mask in two ways. A table fixes the
 * expected text for chosen values, and a second test compares FormatMask with FormatMaskDigitwise
 * over a large generated set, so the slower function serves as the reference. Masks that cannot be
 * used and values that are not finite must give the general text instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "base/format_mask.h"
#include "base/number_text.h"

namespace vorn {
namespace {

struct MaskCase {
  double v;
  const char* mask;
  const char* text;
};

TEST(FormatMaskTest, Table) {
  // A 0 in a mask forces a digit and a # after the point shows one only when needed: 1.5 under
  // "#0.00###" keeps two decimals and drops three. Rounding comes before the exponent is settled,
  // so 9.9996 under "0.00#E-#" becomes 10.000 and is then written 1.00E1. The double nearest 1.005
  // lies slightly below it, so rounding the binary value would give 1.00 where 1.01 is expected.
  const MaskCase cases[] = {
      // The worked examples of the export formats.
      {1.5, "#0.00###", "1.50"},
      {-12.3456789, "#0.00###", "-12.34568"},
      {0.123456, "#0.00###", "0.12346"},
      {-178.1, "##0.00", "-178.10"},
      {-178.1, "#0.00", "-178.10"},
      {0.0123, "0.00#E-#", "1.23E-2"},
      {123.456, "0.00#E-#", "1.235E2"},
      {-43.5, "0.00#E-#", "-4.35E1"},
      {1, "0.00#E-#", "1.00E0"},
      {0, "0.00#E-#", "0.00E0"},
      {9.9996, "0.00#E-#", "1.00E1"},
      {0.00049999, "0.00#E-#", "5.00E-4"},
      {0.000001234, "0.00#E-#", "1.234E-6"},
      {1e300, "0.00#E-#", "1.00E300"},
      {0.00123, "0.0000E-00", "1.2300E-03"},
      {-0.00123, "0.0000E-00", "-1.2300E-03"},
      {123.4, "0.0000E-00", "1.2340E02"},
      {1.0, "0.0000E-00", "1.0000E00"},
      {0, "0.0000E-00", "0.0000E00"},
      {1.23456e-7, "0.0000E-00", "1.2346E-07"},
      {1.5e-12, "#0.0E+00", "1.5E-12"},
      {12345, "#0.0E+00", "1.2E+04"},
      {0.3, "###0.0000", "0.3000"},
      {1000, "###0.0000", "1000.0000"},
      {8500.123456, "###0.00000", "8500.12346"},
      {12.3456, "###0.000", "12.346"},
      {-1.2345, "##0.00#", "-1.235"},
      {-1.2, "##0.00#", "-1.20"},
      {50, "##0", "50"},
      {2.5, "##0", "3"},  // halves away from zero
      {-2.5, "##0", "-3"},
      {0.4, "#0", "0"},
      {7, "0000", "0007"},
      {-7, "0000", "-0007"},
      {12345, "0000", "12345"},
      {0.5, "#######.00", ".50"},
      {1234.5, "#######.0", "1234.5"},
      {1234.56, "#######0.00", "1234.56"},
      {0.5, "0.#0", "0.50"},
      {3, "#0.##", "3"},
      {3.14159, "#0.##", "3.14"},
      {3.1, "#0.0#", "3.1"},
      {3.14159, "#0.0#", "3.14"},
      {-0.004, "##0.00", "0.00"},  // a value that rounds to zero has no sign
      {0.005, "0.00", "0.01"},
      {1.005, "0.00", "1.01"},  // from its decimal form 1.005
      {2.675, "#0.00", "2.68"},
      {99.995, "##0.00", "100.00"},
      {1e20, "0.00", "100000000000000000000.00"},
      {10, "##", "10"},
      {0, "##", ""},
      {-0.0, "0.0", "0.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatMask(c.v, c.mask), c.text) << c.v << " " << c.mask;
}

TEST(FormatMaskTest, UnknownMasksAndNonFiniteValuesGiveTheGeneralText) {
  EXPECT_EQ(FormatMask(1.25, "abc"), "1.25");
  EXPECT_EQ(FormatMask(1.25, ""), "1.25");
  // An exponent part without a digit place makes the whole mask unusable, with or without its
  // sign.
  EXPECT_EQ(FormatMask(1.25, "0.00E"), "1.25");
  EXPECT_EQ(FormatMask(1.25, "0.00E-"), "1.25");
  EXPECT_EQ(FormatMask(std::numeric_limits<double>::quiet_NaN(), "0.00"), "NAN");
  EXPECT_EQ(FormatMask(-std::numeric_limits<double>::infinity(), "0.00#E-#"), "-INF");
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// The quick road of FormatMask gives exactly the digit-by-digit text: over many
// magnitudes, at and beside rounding ties, and for every mask of the exports.
TEST(FormatMaskTest, QuickAndDigitwiseFormsAgree) {
  const char* masks[] = {"###0.0000", "#0.00###", "0.00#E-#", "##0.00", "0.0000E-00", "##0.00#",
                         "###0.000", "##0", "#0.00", "#0.00##", "#0.0E+00", "0000", "#######.00", "#0.##"};
  // The fixed seed repeats the same values on each run with the same library, so a mismatch can be
  // reproduced.
  std::mt19937_64 rng(29);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> exp10(-25, 25);
  std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.5, 2.5, 1.005, 2.675, 99.995, 9.9995, 0.00049999,
                                1e15, 1e-15, 123456789012.345, 0.125, 0.375, 1e22, 9.999999999999999e-1};
  for (int i = 0; i < 20000; ++i) {
    const double v = (unit(rng) * 10.0) * std::pow(10.0, exp10(rng));
    values.push_back(i % 2 ? v : -v);
    // Beside a tie of some decimal place: k + 0.5 at 10^-d, and its neighbours.
    const int d = i % 7;
    // With k = 12 and d = 2 this is 12.5 / 100 = 0.125, a tie at two decimals. Many other
    // quotients have no exact binary form and land just beside the tie.
    const double tie = (std::floor(unit(rng) * 1e5) + 0.5) / std::pow(10.0, d);
    values.push_back(tie);
    // One representable step to each side of the tie, where a tiny error in scaling would turn the
    // rounding the other way.
    values.push_back(std::nextafter(tie, 0.0));
    values.push_back(std::nextafter(tie, 1e300));
    values.push_back(-tie);
  }
  int mismatches = 0;
  for (double v : values)
    for (const char* m : masks) {
      const std::string quick = FormatMask(v, m), slow = FormatMaskDigitwise(v, m);
      // Every mismatch is counted but only the first ten are printed, since about 1.4 million
      // pairs are compared.
      if (quick != slow && ++mismatches <= 10) ADD_FAILURE() << v << " " << m << ": " << quick << " vs " << slow;
    }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace vorn
