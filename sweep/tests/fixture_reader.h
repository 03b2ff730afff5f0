/*
 * Loads space-separated number tables for tests that compare against them, and picks complex
 * columns out of the rows.
 */
#pragma once
// Reading the committed oracle fixtures of the tests: rows of numbers, "#" lines are
// comments.

#include <gtest/gtest.h>

#include <charconv>
#include <complex>
#include <fstream>
#include <string>
#include <vector>

namespace vorn::test {

// A missing file or a malformed row records a test failure but does not stop the caller, which
// gets an empty result; a loop over the rows then runs zero times.
inline std::vector<std::vector<double>> ReadFixture(const std::string& name, std::size_t columns) {
  std::ifstream in(std::string(VORN_TEST_DATA_DIR) + "/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::vector<std::vector<double>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<double> row;
    const char* p = line.data();
    const char* end = p + line.size();
    while (p < end) {
      while (p < end && *p == ' ') ++p;
      // Reached when the line ends in spaces; from_chars would report an error on the empty rest.
      if (p == end) break;
      double v = 0.0;
      const auto r = std::from_chars(p, end, v);
      if (r.ec != std::errc()) {
        ADD_FAILURE() << "bad number in " << name << ": " << line;
        return {};
      }
      row.push_back(v);
      p = r.ptr;
    }
    if (row.size() != columns) {
      ADD_FAILURE() << name << ": row of " << row.size() << " values";
      return {};
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Complex column j (0-based after the frequency).
inline std::complex<double> Col(const std::vector<double>& row, int j) {
  // row[0] is the frequency, so j = 1 reads row[3] and row[4].
  return {row[1 + 2 * j], row[2 + 2 * j]};
}

}  // namespace vorn::test
