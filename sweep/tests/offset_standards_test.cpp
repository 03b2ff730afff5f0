#include "sweep/offset_standards.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(OffsetStandards, WorkedValues) {
  struct Case {
    bool full;  // OffsetStdGamma, else OffsetLineZc
    double f, loss, delay, gRe, gIm, re, im;
  } cases[] = {
      {true, 1e9, 0.0, 30e-12, 1, 0, 0.9297764859, -0.3681245527},
      {false, 1e9, 0.0, 0, 0.3, -0.2, 0.3, -0.2},
      {true, 1e9, 2.0, 0.0, 1, 0, 0.9999999920, -0.0000000081},
      {false, 1e9, 2.0, 0, 0.3, -0.2, 0.3017021109, -0.2013161374},
      {true, 1e9, 2.0, 30e-12, 0.3, -0.2, 0.2054681487, -0.2958985411},
      {true, 8.5e9, 2.5, 45e-12, -1, 0, -0.0987696334, -0.9898936590},
      {false, 300e3, 2.0, 0, -1, 0, -1.0012923714, 0.0153569854},
  };
  for (const auto& c : cases) {
    double re, im;
    const bool ok = c.full ? OffsetStdGamma(c.f, c.loss, c.delay, c.gRe, c.gIm, re, im)
                           : OffsetLineZc(c.f, c.loss, c.gRe, c.gIm, re, im);
    ASSERT_TRUE(ok);
    EXPECT_NEAR(re, c.re, 1e-9) << c.f << " " << c.loss << " " << c.delay;
    EXPECT_NEAR(im, c.im, 1e-9) << c.f << " " << c.loss << " " << c.delay;
  }
}

TEST(OffsetStandards, ZeroFrequencyIsRefused) {
  double re = 5, im = 5;
  EXPECT_FALSE(OffsetLineZc(0.0, 2.0, 1, 0, re, im));
  EXPECT_FALSE(OffsetStdGamma(0.0, 2.0, 1e-11, 1, 0, re, im));
  EXPECT_FALSE(OffsetStdGamma(-1.0, 2.0, 1e-11, 1, 0, re, im));
  EXPECT_EQ(re, 5);
  EXPECT_EQ(im, 5);
}

}  // namespace
}  // namespace vorn
