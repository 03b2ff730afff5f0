// "Cal Terms" and "Receiver data" of the diagnostics dialog, on the simulated analyser.

#include <gtest/gtest.h>

#include "instrument/self_test_controller.h"
#include "instrument/tests/service_sim_fixture.h"

namespace vorn {
namespace {

struct DiagnosticCommandsFixture : test::ServiceSimFixture {
  std::unique_ptr<DiagnosticsTestsController> dialog;
  std::vector<RawPoint16> points = {
      {0.5, -0.5, 1, 0, 0.25, 0.125, -1, 2, 0.001, -0.001, 3, 4, -5, 6, 7, -8},
      {1.5, -2.5, 0, 0, 0, 0, 0, 0, 10, 20, 30, 40, 50, 60, 70, 80}};
  std::vector<std::string> reads;  // "bw/lowFreq/point" of each point read
  int factoryTerms = 0;
  bool pointsComeShort = false;

  void SetUp() override {
    ServiceSimFixture::SetUp();
    state.plan.NumPoints = 2;
    state.plan.StartFreq = 1e6;
    state.plan.StepFreq = 1.5e6;
    state.plan.BandwidthIndex = 3;
    DiagnosticsHooks hooks;
    hooks.readPointRaw8 = [this](RawPoint16& v, int bw, int lowFreq, int point) {
      reads.push_back(std::to_string(bw) + "/" + std::to_string(lowFreq) + "/" + std::to_string(point));
      if (pointsComeShort) return false;
      v = points[static_cast<std::size_t>(point - 1)];
      return true;
    };
    hooks.lowFreqPoint = [](int j) { return j == 0 ? 1 : 0; };
    hooks.computeFactoryTerms = [this] { ++factoryTerms; };
    dialog = std::make_unique<DiagnosticsTestsController>(state, link, svc, hooks);
    dialog->Show();
  }
  std::string DatPath() const { return (dir / "Diagnostic" / "rx.dat").string(); }
  std::string Golden(const char* name) const {
    return ReadFile(std::filesystem::path(VORN_TEST_DATA_DIR) / name);
  }
};

TEST_F(DiagnosticCommandsFixture, ReceiverDataSweepsOnceAndMatchesTheGoldenFile) {
  ts.prompter.files.push_back(DatPath());
  dialog->Command4_Click();
  EXPECT_EQ(ReadFile(DatPath()), Golden("receiver_data_2pt.dat"));
  EXPECT_EQ(reads, (std::vector<std::string>{"3/1/1", "3/0/2"}));
  EXPECT_EQ(analyser.CommandNames(), (std::vector<std::string>{"YE", "A"}));
  EXPECT_EQ(ts.prompter.MessageTexts(),
            (std::vector<std::string>{
                "This will perform a sweep and save a copy of the measured output from all 4 "
                "receivers to your hard disk. Continue?",
                "Click to perform sweep and capture results"}));
  const auto& dialogSpec = ts.prompter.shown[1].file;
  EXPECT_EQ(dialogSpec.filter, "All Files (*.*)|*.*|data_files(*.dat)|*.dat|");
  EXPECT_EQ(dialogSpec.filterIndex, 2);
  EXPECT_EQ(factoryTerms, 0);
  EXPECT_TRUE(dialog->Form.Visible);
}

TEST_F(DiagnosticCommandsFixture, TheLibraryWritesOneLineAPoint) {
  state.Variant = BuildVariant::Library;
  ts.prompter.files.push_back(DatPath());
  dialog->Command4_Click();
  EXPECT_EQ(ReadFile(DatPath()), Golden("receiver_data_2pt_library.dat"));
  EXPECT_EQ(factoryTerms, 1);
  EXPECT_EQ(ts.prompter.MessageTexts().back(), "Data saved to disk.");
}

TEST_F(DiagnosticCommandsFixture, ReceiverDataRefusalsAndFailures) {
  // Cancelled save dialog: nothing sent, the dialog stays.
  dialog->Command4_Click();
  EXPECT_TRUE(analyser.Commands().empty());
  EXPECT_TRUE(dialog->Form.Visible);

  state.run.InDemoMode = true;
  dialog->Command4_Click();
  EXPECT_EQ(ts.prompter.MessageTexts().back(), "This function is not available in demo mode.");
  state.run.InDemoMode = false;

  // Points that come short stop the file: no partial file is left.
  pointsComeShort = true;
  ts.prompter.files.push_back(DatPath());
  dialog->Command4_Click();
  EXPECT_EQ(ts.prompter.MessageTexts().back(), "Unexpected error. Aborting.");
  EXPECT_EQ(reads.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(DatPath()));
  EXPECT_TRUE(dialog->Form.Visible);

  // A file that cannot be created ends the command before the sweep: nothing is sent.
  pointsComeShort = false;
  reads.clear();
  analyser.ClearCommands();
  ts.prompter.files.push_back((dir / "Diagnostic" / "missing" / "rx.dat").string());
  dialog->Command4_Click();
  EXPECT_EQ(ts.prompter.MessageTexts().back(), "Unexpected error. Aborting.");
  EXPECT_TRUE(analyser.Commands().empty());
  EXPECT_TRUE(reads.empty());
  EXPECT_EQ(FilesIn(dir / "Diagnostic"), std::vector<std::string>{});
  EXPECT_TRUE(dialog->Form.Visible);

  state.plan.NumPoints = 0;
  dialog->Command4_Click();
  EXPECT_EQ(ts.prompter.MessageTexts().back(), "No calibration!");
}

TEST_F(DiagnosticCommandsFixture, CalTermsWritesTheTermsInForce) {
  state.cal.CalS21 = true;
  ErrorTermSet& e = state.err;
  e.ErrDfRe[0] = 0.5, e.ErrDfIm[0] = -0.25, e.ErrRfRe[0] = 1, e.ErrRfIm[0] = 0;
  e.ErrSfRe[0] = -0.125, e.ErrSfIm[0] = 2.5, e.ErrIfRe[0] = 1e-5, e.ErrIfIm[0] = -3e-6;
  e.ErrTfRe[0] = 0.75, e.ErrTfIm[0] = 0.5;
  e.ErrDfRe[1] = 0.25, e.ErrDfIm[1] = 0.125, e.ErrRfRe[1] = -1, e.ErrRfIm[1] = 0.5;
  e.ErrSfRe[1] = 0, e.ErrSfIm[1] = 0, e.ErrIfRe[1] = 0, e.ErrIfIm[1] = 0;
  e.ErrTfRe[1] = 100.5, e.ErrTfIm[1] = -12;
  ts.prompter.files.push_back(DatPath());
  dialog->Command3_Click();
  // The golden file's header and S21 section: the S11 section follows them there.
  const std::string golden = Golden("cal_terms_s21_s11.dat");
  EXPECT_EQ(ReadFile(DatPath()), golden.substr(0, golden.find("EDr EDi   ERTr  ERTi  ESr  ESi\r\n")));
  EXPECT_TRUE(dialog->Form.Visible);
  EXPECT_TRUE(analyser.Commands().empty());
}

TEST_F(DiagnosticCommandsFixture, CalTermsFolderAndCancel) {
  // The missing folder is made first (the program build).
  std::filesystem::remove_all(dir / "Diagnostic");
  dialog->Command3_Click();  // the save dialog is cancelled: the diagnostics dialog closes
  EXPECT_TRUE(std::filesystem::is_directory(dir / "Diagnostic"));
  EXPECT_FALSE(dialog->Form.Visible);

  // The remote library reports the missing folder.
  std::filesystem::remove_all(dir / "Diagnostic");
  state.Variant = BuildVariant::Library;
  dialog->Show();
  dialog->Command3_Click();
  EXPECT_FALSE(std::filesystem::exists(dir / "Diagnostic"));
  EXPECT_EQ(ts.prompter.shown.back().title, "Save Cal terms");
  EXPECT_FALSE(dialog->Form.Visible);

  // No answer but Yes goes on.
  ts.prompter.answers.push_back(MsgResult::No);
  const std::size_t before = ts.prompter.shown.size();
  dialog->Command3_Click();
  EXPECT_EQ(ts.prompter.shown.size(), before + 1);
}

}  // namespace
}  // namespace vorn
