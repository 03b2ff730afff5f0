// scikit-rf as the independent reader and writer of Touchstone files: it reads our
// exports to the patterns' precision, and we read its files (every form, unit and the
// references 5, 75 and 300 ohms besides 50) to its values renormalised to 50 ohms.
//
// The script is measfiles/tests/data/skrf_oracle.py, run with /usr/bin/python3.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <sstream>

#include "measfiles/meas_export.h"
#include "measfiles/touchstone_reader.h"
#include "meas_fixture.h"

namespace vorn {
namespace {

using test::TempFolder;

const std::string kScript = std::string(VORN_TEST_DATA_DIR) + "/skrf_oracle.py";

// Lines of numbers separated by blanks.
std::vector<std::vector<double>> NumberRows(const std::string& text) {
  std::vector<std::vector<double>> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream items(line);
    std::vector<double> row;
    double v;
    while (items >> v) row.push_back(v);
    rows.push_back(row);
  }
  return rows;
}

// The script's output lines, each split into numbers.
std::vector<std::vector<double>> RunOracle(const std::string& args) {
  std::vector<std::vector<double>> rows;
  FILE* out = popen(("/usr/bin/python3 '" + kScript + "' " + args + " 2>/dev/null").c_str(), "r");
  EXPECT_TRUE(out);
  if (!out) return rows;
  std::string text;
  char buf[65536];
  while (std::fgets(buf, sizeof buf, out)) text += buf;
  EXPECT_EQ(pclose(out), 0) << args;
  return NumberRows(text);
}

// A truth file of the script: one line of numbers per point.
std::vector<std::vector<double>> RunOracleTruth(const std::string& path) {
  return NumberRows(test::ReadFile(path));
}

std::complex<double> Smooth(int param, double f) {
  const double tau[] = {0.2e-9, 1.1e-9, 1.1e-9, 0.35e-9};
  const double mag[] = {0.3, 0.8, 0.05, 0.6};
  return std::polar(mag[param] * (1.0 - f / 2e10), -2.0 * M_PI * f * tau[param] + 0.3 * param);
}

TEST(SkrfOracle, ReadsOur10001PointS2pAndS11S1p) {
  VnaState st;
  st.plan.StartFreq = 300e3;
  st.plan.StepFreq = (8.5e9 - 300e3) / 10000.0;
  st.plan.NumPoints = 10001;
  PointArray* arr[4][2] = {{&st.data.CorrS11Re, &st.data.CorrS11Im}, {&st.data.CorrS21Re, &st.data.CorrS21Im},
                           {&st.data.CorrS12Re, &st.data.CorrS12Im}, {&st.data.CorrS22Re, &st.data.CorrS22Im}};
  for (int i = 1; i <= 10001; ++i)
    for (int p = 0; p < 4; ++p) {
      const auto s = Smooth(p, st.plan.FreqOfPoint(i));
      (*arr[p][0])[static_cast<size_t>(i - 1)] = s.real();
      (*arr[p][1])[static_cast<size_t>(i - 1)] = s.imag();
    }
  TempFolder folder;
  ScriptedPrompter prompter;
  struct Case {
    const char* file;
    bool s21, s12, s22;
    size_t columns;
  };
  const Case cases[] = {{"dut.s2p", true, true, true, 9}, {"dut.s1p", false, false, false, 3}};
  for (const Case& c : cases) {
    MeasExportRequest req;
    req.S21 = c.s21;
    req.S12 = c.s12;
    req.S22 = c.s22;
    req.comment = "oracle";
    const std::string path = folder.Write(c.file, WriteMeasFile(st, req, prompter, test::FixedDateTime).text);
    const auto rows = RunOracle("read '" + path + "'");
    ASSERT_EQ(rows.size(), 10001u) << c.file;
    // skrf's order is S11, S21, S12, S22, as ours.
    for (int i = 1; i <= 10001; ++i) {
      const auto& row = rows[static_cast<size_t>(i - 1)];
      ASSERT_EQ(row.size(), c.columns) << c.file;
      EXPECT_NEAR(row[0], st.plan.FreqOfPoint(i), 50.001) << c.file << " " << i;  // half of 0.0001 MHz
      for (size_t p = 0; 1 + 2 * p < c.columns; ++p) {
        const auto want = Smooth(static_cast<int>(p), st.plan.FreqOfPoint(i));
        const std::complex<double> got(row[1 + 2 * p], row[2 + 2 * p]);
        // Reflection magnitudes to 5 decimals, transmission to 3 significant digits,
        // angles to 0.01 degree.
        const double magTol = (p == 0 || p == 3) ? 5e-6 : 5e-3 * std::abs(want);
        EXPECT_NEAR(std::abs(got), std::abs(want), magTol + 1e-9) << c.file << " " << p << " " << i;
        EXPECT_NEAR(std::abs(got - want), 0.0, magTol + std::abs(want) * 0.005 * M_PI / 180 + 1e-9)
            << c.file << " " << p << " " << i;
      }
    }
  }
}

// A read of one of its files against the network it wrote, renormalised to 50 ohms.
void ExpectTruth(const TouchstoneReadResult& rd, const std::vector<std::vector<double>>& truth, const std::string& what) {
  ASSERT_TRUE(rd.ok) << what << ": " << rd.error;
  ASSERT_EQ(rd.table.rows.size(), truth.size()) << what;
  for (size_t r = 0; r < truth.size(); ++r) {
    EXPECT_NEAR(rd.table.rows[r].freqHz, truth[r][0], truth[r][0] * 1e-12) << what << " " << r;
    for (size_t k = 1; k < truth[r].size(); ++k)
      EXPECT_NEAR(rd.table.rows[r].v[k - 1], truth[r][k], 2e-6) << what << " row " << r << " value " << k;
  }
}

TEST(SkrfOracle, WeReadItsFilesInEveryFormUnitAndReference) {
  TempFolder folder;
  RunOracle("write '" + folder.Dir().string() + "'");
  int files = 0;
  for (int ports : {1, 2})
    for (const char* form : {"ma", "db", "ri"})
      for (const char* unit : {"hz", "khz", "mhz", "ghz"})
        for (int z0 : {5, 50, 75, 300}) {
          const std::string name = 'n' + std::to_string(ports) + "_" + form + "_" + unit + "_" + std::to_string(z0);
          const std::string ext = ports == 1 ? ".s1p" : ".s2p";
          const TouchstoneReadResult rd = TouchstoneReader(test::ReadFile(folder.Path(name + ext)));
          ExpectTruth(rd, RunOracleTruth(folder.Path(name + ".truth")), name);
          EXPECT_EQ(rd.table.valueCount, ports == 1 ? 2 : 8) << name;
          ++files;
        }
  EXPECT_EQ(files, 96);
}

// Its files with the option words moved about ("# GHz S MA R 75.0" as "# S MA R 75.0
// GHz", ...) read as the files it wrote: unit, format and reference wherever they stand,
// the reference also written "+75.0" (which it reads as 75 ohms).
TEST(SkrfOracle, OptionWordsInAnyOrderReadAsItsOwnOrder) {
  TempFolder folder;
  RunOracle("write '" + folder.Dir().string() + "'");
  // Orders of the words unit (U), S, format (F) and "R n" (R).
  const std::vector<std::string> orders = {"SFRU", "RUFS", "FRSU", "UFRS"};
  int files = 0;
  for (const char* form : {"ma", "db", "ri"})
    for (const char* unit : {"khz", "ghz"}) {
      const std::string name = std::string("n2_") + form + "_" + unit + "_75";
      std::string bytes = test::ReadFile(folder.Path(name + ".s2p"));
      const size_t hash = bytes.find("\n#") + 1;
      const size_t end = bytes.find('\n', hash);
      std::istringstream words(bytes.substr(hash + 1, end - hash - 1));
      std::string u, sWord, f, r, n;
      ASSERT_TRUE(words >> u >> sWord >> f >> r >> n) << name;
      ASSERT_EQ(n, "75.0") << name;
      const auto truth = RunOracleTruth(folder.Path(name + ".truth"));
      // The reference also with its sign, which it reads as the number.
      for (const std::string& number : {n, "+" + n})
        for (const std::string& order : orders) {
          std::string line = "#";
          for (char c : order) {
            line += ' ';
            line += c == 'U' ? u : c == 'S' ? sWord : c == 'F' ? f : r + ' ' + number;
          }
          const std::string moved = bytes.substr(0, hash) + line + bytes.substr(end);
          ExpectTruth(TouchstoneReader(moved), truth, name + " " + line);
          ++files;
        }
    }
  EXPECT_EQ(files, 48);
}

}  // namespace
}  // namespace vorn
