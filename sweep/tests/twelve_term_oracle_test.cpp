// The 12-term and one-path corrections against scikit-rf on committed fixtures.
//
// The fixtures are text files under sweep/tests/data, written by
//     /usr/bin/python3 sweep/tests/oracle/make_twelve_term_fixture.py sweep/tests/data
// (Debian's python3-scikit-rf). The script's header describes the columns. The tests
// only read the committed files.

#include <gtest/gtest.h>

#include <charconv>
#include <complex>
#include <fstream>
#include <string>
#include <vector>

#include "sweep/correction.h"
#include "sweep/tests/fixture_reader.h"

namespace vorn {
namespace {

using C = std::complex<double>;

using test::ReadFixture;

// The complex value whose real part is in column 1 + 2 j (column 0 is the frequency).
CPair Col(const std::vector<double>& row, int j) { return {row[1 + 2 * j], row[2 + 2 * j]}; }
C Cx(CPair p) { return {p.re, p.im}; }
double Dist(CPair a, CPair b) { return std::abs(Cx(a) - Cx(b)); }

TEST(TwelveTermOracle, AgreesWithScikitRfOnALossyMismatchedDevice) {
  const auto rows = ReadFixture("twelve_term_fixture.txt", 1 + 2 * 24);
  ASSERT_EQ(rows.size(), 1001u);
  double largest = 0.0, largestToDevice = 0.0, smallestS11 = 1.0, largestS11 = 0.0;
  for (size_t n = 0; n < rows.size(); ++n) {
    const auto& r = rows[n];
    // Df Sf Rf Lf Tf If Dr Sr Rr Lr Tr Ir
    TwelveTerms t;
    t.Df = Col(r, 0);
    t.Sf = Col(r, 1);
    t.Rf = Col(r, 2);
    t.Lf = Col(r, 3);
    t.Tf = Col(r, 4);
    t.If = Col(r, 5);
    t.Dr = Col(r, 6);
    t.Sr = Col(r, 7);
    t.Rr = Col(r, 8);
    t.Lr = Col(r, 9);
    t.Tr = Col(r, 10);
    t.Ir = Col(r, 11);
    // raw, scikit-rf and device in the order S11 S21 S12 S22
    const SPoint raw{Col(r, 12), Col(r, 14), Col(r, 13), Col(r, 15)};
    const SPoint sk{Col(r, 16), Col(r, 18), Col(r, 17), Col(r, 19)};
    const SPoint dev{Col(r, 20), Col(r, 22), Col(r, 21), Col(r, 23)};
    const SPoint s = Correct12Term(raw, t);
    for (auto [ours, theirs, device] :
         {std::tuple{s.s11, sk.s11, dev.s11}, {s.s21, sk.s21, dev.s21}, {s.s12, sk.s12, dev.s12},
          {s.s22, sk.s22, dev.s22}}) {
      ASSERT_LT(Dist(ours, theirs), 1e-9) << "point " << n;
      largest = std::max(largest, Dist(ours, theirs));
      largestToDevice = std::max(largestToDevice, Dist(ours, device));
    }
    smallestS11 = std::min(smallestS11, std::abs(Cx(dev.s11)));
    largestS11 = std::max(largestS11, std::abs(Cx(dev.s11)));
    // Lossy and non-reciprocal: |S21| below 1 and S12 != S21.
    ASSERT_LT(std::abs(Cx(dev.s21)), 1.0);
    ASSERT_GT(Dist(dev.s21, dev.s12), 0.1);
  }
  EXPECT_GT(largestS11, 0.1);  // mismatched
  RecordProperty("largest_difference_to_scikit_rf", std::to_string(largest));
  std::printf("12-term vs scikit-rf: largest difference %.3g, to the device %.3g\n", largest,
              largestToDevice);
}

TEST(OnePathOracle, ThruReadsOneAndDevicesEqualTheEnhancedResponse) {
  // The one-path correction multiplies by (1 - Sf S11c) with the tracking of the S11+S21
  // calibration, Tf = (Mt21 - If) (1 - Sf E_L), E_L the corrected thru reflection: the
  // enhanced response's form. It reads the thru as 1 and recovers the fixture's devices
  // as scikit-rf does (the division by (1 + Sf S11c) left E21 (x^2 - y^2) / (1 - x^2)).
  const auto rows = ReadFixture("twelve_term_one_path_fixture.txt", 1 + 2 * 10);
  ASSERT_EQ(rows.size(), 201u);
  double largest = 0.0, largestOldGap = 0.0;
  for (size_t n = 0; n < rows.size(); ++n) {
    const auto& r = rows[n];
    const CPair df = Col(r, 0), sf = Col(r, 1), rf = Col(r, 2), isoF = Col(r, 3);
    const CPair mt11 = Col(r, 5), mt21 = Col(r, 6), m11 = Col(r, 7), m21 = Col(r, 8);
    const C e21 = Cx(Col(r, 9));

    const CPair el = CorrectOnePort(mt11, df, rf, sf);
    const C tf = (Cx(mt21) - Cx(isoF)) * (1.0 - Cx(sf) * Cx(el));
    const CPair tfP{tf.real(), tf.imag()};

    const CPair thru = CorrectOnePath(mt21, el, isoF, sf, tfP);
    ASSERT_LT(std::abs(Cx(thru) - 1.0), 1e-12) << "point " << n;

    const CPair s11c = CorrectOnePort(m11, df, rf, sf);
    const C s21 = Cx(CorrectOnePath(m21, s11c, isoF, sf, tfP));
    const C x = Cx(sf) * Cx(s11c), y = Cx(sf) * Cx(el);
    largest = std::max(largest, std::abs(s21 - e21));
    largestOldGap = std::max(largestOldGap, std::abs(e21 * (x * x - y * y) / (1.0 - x * x)));
  }
  EXPECT_LT(largest, 1e-12);
  EXPECT_GT(largestOldGap, 1e-4);  // what the earlier form left
  RecordProperty("largest_one_path_difference", std::to_string(largest));
}

}  // namespace
}  // namespace vorn
