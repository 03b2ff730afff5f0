// Golden result files of both tests, written from fixed states. Regenerate after a
// deliberate change of layout with
//   VORN_WRITE_GOLDEN=1 ./build/bin/utilities_tests --gtest_filter='ResultFiles*'
// and read the diff before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/text_file.h"
#include "utilities/tests/amp_rig.h"

namespace vorn {
namespace {

// With VORN_WRITE_GOLDEN set the file is written first and then read back, so that run compares
// the text with itself. The ASSERT macros need a void function and leave only this helper, not the
// calling test.
void CompareGolden(const std::string& name, const std::string& text) {
  const std::filesystem::path path = std::filesystem::path(VORN_TEST_DATA_DIR) / name;
  if (std::getenv("VORN_WRITE_GOLDEN")) {
    ASSERT_TRUE(WriteFileReplacing(path, text).ok);
  }
  std::string golden;
  ASSERT_TRUE(ReadWholeFile(path, golden).ok) << path;
  EXPECT_EQ(text, golden) << name;
}

// Writes the results straight into the controller, so the text depends on no simulated
// measurement. Index 0 is the top level: for the program's +3 dBm the gain is 2.0 - 0.05 * 23 =
// 0.85, and at -20 dBm it is 2.0.
void FillP1dB(GainCompressionController& gc) {
  gc.Text7 = "LNA 3 stage";
  gc.Text1 = "1050.0000";
  gc.AttIn = 10.0;
  gc.AttOut = 3.0;
  for (int h = 0; h < gc.Levels(); ++h) {
    const auto k = static_cast<std::size_t>(h);
    const double level = gc.TopLevel() - h;
    gc.LevelGain[k] = 2.0 - 0.05 * (20 + level);
    gc.LevelPout[k] = level - 10.0 + 15.0 - 0.05 * (20 + level) - 3.0;
  }
  gc.MeasuredP1dB = 1.836;
  gc.P1dBUncertain = true;
}

TEST(ResultFiles, GainCompressionSingleFrequencyProgramAndLibrary) {
  AmpRig program;
  FillP1dB(*program.gc);
  const std::string text = program.gc->ResultFileText();
  CompareGolden("p1db_single.dat", text);
  // Steps over two line ends and takes the next three characters: the third line holds a lone
  // carriage return before its own line end.
  EXPECT_EQ(text.substr(text.find("\r\n") + 2).substr(text.substr(text.find("\r\n") + 2).find("\r\n") + 2, 3),
            "\r\r\n");
  AmpRig library(11, 1e9, 10e6, BuildVariant::Library);
  FillP1dB(*library.gc);
  CompareGolden("p1db_single_library.dat", library.gc->ResultFileText());
}

TEST(ResultFiles, GainCompressionPlanMode) {
  AmpRig r(5, 300000.0, 1234567.0);
  r.gc->Text7 = "Plan run";
  r.gc->Check1 = true;
  for (int i = 0; i < 5; ++i) {
    const auto k = static_cast<std::size_t>(i);
    r.gc->PointGain[k] = 4.96 - i;
    // Point 2 gets 100.0, the value a failed point keeps, so the layout of such a row is covered
    // too.
    r.gc->PointP1dB[k] = i == 2 ? 100.0 : -1.04 + i;
    r.gc->PointAttIn[k] = 10.0 + i;
    r.gc->PointAttOut[k] = 0.5;
  }
  CompareGolden("p1db_plan.dat", r.gc->ResultFileText());
}

TEST(ResultFiles, AmToPm) {
  AmpRig r;
  AmPmController& a = *r.am;
  a.Text7 = "PA at 1 GHz";
  a.Text1 = "1000";
  a.Text6 = "-16.5";
  a.AttIn = 10.0;
  for (int k = 0; k < kAmPmLevels; ++k) {
    const auto i = static_cast<std::size_t>(k);
    a.AmPmPout[i] = 5.0 - k;
    a.AmPmGain[i] = 15.0;
    a.AmPmCoeff[i] = -0.5 + 0.125 * k;
  }
  // In binary 1.005 lies just below the half, and plain formatting to two decimals would give
  // 1.00. The 1.01 expected below pins rounding on the decimal value.
  a.AmPmReadout = 1.005;
  a.AmPmUncertain = false;
  CompareGolden("ampm.dat", a.ResultFileText());
  a.AmPmUncertain = true;
  const std::string text = a.ResultFileText();
  EXPECT_NE(text.find("\r\nMeasured AM to PM (deg/dB)=1.01 ? at Pin= -16.50 dBm\r\n"), std::string::npos) << text;
}

TEST(ResultFiles, SaveWritesTheChosenFileAndReportsAFailure) {
  AmpRig r;
  FillP1dB(*r.gc);
  const auto path = std::filesystem::temp_directory_path() / "vorn_p1db_save.dat";
  r.Prompts().files = {path.string()};
  r.gc->Save_Click();
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes).ok);
  EXPECT_EQ(bytes, r.gc->ResultFileText());
  const auto& dialog = r.Prompts().shown.back().file;
  EXPECT_EQ(dialog.initialDir, "/tmp");
  EXPECT_TRUE(dialog.overwritePrompt);

  r.Prompts().shown.clear();
  // The folder does not exist, so two prompts are expected: the file dialog, then the message
  // about the failed write.
  r.Prompts().files = {"/nonexistent-folder/x.dat"};
  r.am->Save_Click();
  ASSERT_EQ(r.Prompts().shown.size(), 2u);
  EXPECT_EQ(r.Prompts().shown[1].title, "Save AM to PM");
  EXPECT_EQ(r.Prompts().shown[1].icon, MsgIcon::Exclamation);

  r.Prompts().shown.clear();
  // No file name is queued any more, which the fake prompter treats as a cancelled dialog, so the
  // dialog itself is the only prompt recorded.
  r.gc->Save_Click();  // cancelled: silent
  EXPECT_EQ(r.Prompts().shown.size(), 1u);
}

}  // namespace
}  // namespace vorn
