/*
 * Checks that factory correction tables are interpolated correctly onto a frequency plan given as
 * start, step and point count. FillTables loads smooth knots into a VnaState,
 * InterpolateFactoryTerms writes the per-point arrays in s.factory, and the tests compare those
 * with ideal values below 100 MHz, with the knots themselves and with a spline computed in a
 * separate Python process. The second test therefore needs /usr/bin/python3 with numpy and scipy,
 * and a writable temporary directory.
 */
#include "instrument/factory_terms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace vorn {
namespace {

// Smooth tables with a little ripple, as a factory calibration gives.
void FillTables(VnaState& s) {
  for (int k = 1; k <= kFactoryRecords; ++k) {
    // Records count from 1, so element 0 of a table is not filled, and x is 0 at record 1, the 100
    // MHz knot.
    const double x = (k - 1) / 200.0;
    auto& t = s.tables.MiscCorrTable;
    t[0][k] = static_cast<float>(1.0 + 0.05 * x + 0.01 * std::sin(17 * x));
    t[1][k] = static_cast<float>(-0.02 * x + 0.005 * std::cos(11 * x));
    t[2][k] = static_cast<float>(0.01 * std::sin(5 * x));
    t[3][k] = static_cast<float>(0.003 * x * x);
    t[4][k] = static_cast<float>(-0.004 + 0.002 * std::cos(23 * x));
    t[5][k] = static_cast<float>(0.001 * (k % 7));
  }
}

TEST(FactoryTerms, IdealBelow100MHzTableValuesOnTheKnots) {
  VnaState s;
  FillTables(s);
  ScriptedPrompter p;
  s.factory.MiscCorr1Re[200] = 77.0;
  // 300 kHz .. 100 MHz .. in 42 MHz / 4 steps: points 1.. are below, then on and between knots.
  const double start = 100e6 - 3 * 10.5e6;
  // The start is 68.5 MHz, so points 0 to 2 are 68.5, 79 and 89.5 MHz, point 3 is exactly 100 MHz
  // and the last, point 149, is 1633 MHz.
  InterpolateFactoryTerms(s, p, start, 10.5e6, 150);
  const FactoryTermsState& f = s.factory;
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(f.MiscCorr1Re[j], 1.0);
    EXPECT_EQ(f.MiscCorr1Im[j], 0.0);
    EXPECT_EQ(f.MiscCorr3Re[j], 0.0);
    EXPECT_EQ(f.MiscCorr4Im[j], 0.0);
  }
  // Index 3 is 100 MHz: the first element of every table.
  EXPECT_NEAR(f.MiscCorr1Re[3], s.tables.MiscCorrTable[0][1], 1e-12);
  EXPECT_NEAR(f.MiscCorr4Re[3], s.tables.MiscCorrTable[4][1], 1e-12);
  // Every fourth point after lies on a knot: 100 MHz + k x 42 MHz.
  for (int k = 1; k < 36; ++k) {
    const std::size_t j = 3 + 4 * static_cast<std::size_t>(k);
    EXPECT_NEAR(f.MiscCorr1Re[j], s.tables.MiscCorrTable[0][k + 1], 1e-6) << k;
    EXPECT_NEAR(f.MiscCorr3Im[j], s.tables.MiscCorrTable[3][k + 1], 1e-6) << k;
    EXPECT_EQ(f.MiscCorr2Re[j], f.MiscCorr1Re[j]);
    EXPECT_EQ(f.MiscCorr2Im[j], f.MiscCorr1Im[j]);
  }
  EXPECT_EQ(f.MiscCorr1Re[200], 77.0);  // beyond the plan: left as it was
  EXPECT_TRUE(p.shown.empty());
}

// Against an independent natural spline (scipy) on the same 32-bit knots.
TEST(FactoryTerms, MatchesAnIndependentNaturalSpline) {
  VnaState s;
  FillTables(s);
  ScriptedPrompter p;
  const int n = 101;
  // Steps of 84.997 MHz leave points 0 and 1 below 100 MHz; point 2, at 170.294 MHz, is the first
  // on the spline.
  const double start = 300000.0, step = (8.5e9 - 300000.0) / 100;
  InterpolateFactoryTerms(s, p, start, step, n);

  std::ostringstream py;
  // Seventeen significant digits let Python read back exactly the same doubles.
  py.precision(17);
  py << "import numpy as np\nfrom scipy.interpolate import CubicSpline\n";
  // Rounding to 32 bits moves some knots: the last becomes 8499999744 Hz instead of 8.5 GHz, so
  // the final plan point is slightly extrapolated.
  py << "x=np.array([np.float32(100e6+k*42e6) for k in range(201)],dtype=np.float64)\n";
  py << "ys=[";
  for (int t = 0; t < 6; ++t) {
    py << "[";
    for (int k = 1; k <= kFactoryRecords; ++k) py << static_cast<double>(s.tables.MiscCorrTable[t][k]) << ",";
    py << "],";
  }
  py << "]\nf=np.array([" << start << "+i*" << step << " for i in range(" << n << ")])\n";
  py << "for y in ys:\n  cs=CubicSpline(x,np.array(y),bc_type='natural')\n"
        "  print(' '.join(repr(float(cs(v))) if v>=100e6 else 'ideal' for v in f))\n";
  const std::string script = testing::TempDir() + "factory_spline.py";
  FILE* fp = std::fopen(script.c_str(), "w");
  ASSERT_TRUE(fp);
  std::fputs(py.str().c_str(), fp);
  std::fclose(fp);
  FILE* out = popen(("/usr/bin/python3 " + script).c_str(), "r");
  ASSERT_TRUE(out);
  std::string text;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, out)) text += buf;
  // A non-zero exit status, as when scipy cannot be imported, fails here before the output is
  // parsed.
  ASSERT_EQ(pclose(out), 0);

  // In table order 0 to 5. MiscCorr2 is left out because the test above holds it equal to
  // MiscCorr1.
  const PointArray* arrays[6] = {&s.factory.MiscCorr1Re, &s.factory.MiscCorr1Im, &s.factory.MiscCorr3Re,
                                 &s.factory.MiscCorr3Im, &s.factory.MiscCorr4Re, &s.factory.MiscCorr4Im};
  std::istringstream lines(text);
  for (int t = 0; t < 6; ++t) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    std::istringstream items(line);
    for (int j = 0; j < n; ++j) {
      std::string item;
      items >> item;
      if (item == "ideal") {
        EXPECT_EQ((*arrays[t])[j], t == 0 ? 1.0 : 0.0);
      } else {
        EXPECT_NEAR((*arrays[t])[j], std::stod(item), 1e-9) << "table " << t << " point " << j;
      }
    }
  }
}

}  // namespace
}  // namespace vorn
