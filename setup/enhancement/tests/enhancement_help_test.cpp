// "Help", the close paths and the active-channel label of the enhancement dialog.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "setup/enhancement/enhancement_dialog.h"

namespace vorn {
namespace {

// Exercises the dialog without an analyser: the help button, the two ways of closing and the
// one-time load. The links are replaced by recorders, so the tests see which path was handed to
// the viewer and how the main window's button was switched. Setting openOk to false makes the
// viewer fail with a text of its own. The dialog loads on its first use, whether that is Show or a
// change of the active channel.
struct EnhanceDialog : ::testing::Test {
  TestServices ts;
  Services svc = ts.Get();
  VnaState state;
  std::vector<bool> button;
  std::vector<std::string> opened;
  bool openOk = true;
  EnhancementController dlg{state, svc};
  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "vorn_help";

  void SetUp() override {
    std::filesystem::create_directories(dir);
    state.folders.DataFolder = dir.string();
    dlg.Links().EnhanceButtonOn = [this](bool on) { button.push_back(on); };
    // The viewer reports failure in two parts, a false return and a text in the error argument,
    // and the dialog shows that text.
    dlg.Links().OpenDocument = [this](const std::string& p, std::string& error) {
      opened.push_back(p);
      if (!openOk) error = "no viewer";
      return openOk;
    };
  }
};

TEST_F(EnhanceDialog, HelpOpensTheDocumentOrReportsWhyNot) {
  // The temporary folder outlives a test run, so a document from an earlier run has to go first.
  // Removing a file that isn't there is no error.
  std::filesystem::remove(dir / kHelpDocument);
  dlg.Command2_Click();
  ASSERT_EQ(ts.prompter.shown.size(), 1u);
  EXPECT_NE(ts.prompter.shown[0].text.find(kHelpDocument), std::string::npos);
  EXPECT_EQ(ts.prompter.shown[0].title, kHelpTitle);
  EXPECT_EQ(ts.prompter.shown[0].icon, MsgIcon::Exclamation);
  EXPECT_TRUE(opened.empty()) << "a missing file is not handed on";

  // The dialog needs the file to exist; its content is never read, because the viewer is a
  // recorder.
  std::ofstream(dir / kHelpDocument) << "%PDF-1.4";
  ts.prompter.shown.clear();
  dlg.Command2_Click();
  EXPECT_EQ(opened, (std::vector<std::string>{(dir / kHelpDocument).string()}));
  EXPECT_TRUE(ts.prompter.shown.empty());
  openOk = false;
  dlg.Command2_Click();
  EXPECT_EQ(ts.prompter.MessageTexts(), (std::vector<std::string>{"no viewer"}));
}

TEST_F(EnhanceDialog, ShowCloseAndTheCloseBox) {
  dlg.Show();
  EXPECT_TRUE(dlg.Visible);
  dlg.CloseEnhance_Click();
  EXPECT_FALSE(dlg.Visible);
  dlg.Show();
  // True means the window must not be destroyed. It is hidden instead, so its boxes keep their
  // contents.
  EXPECT_TRUE(dlg.QueryUnload()) << "the close is cancelled";
  EXPECT_FALSE(dlg.Visible);
  EXPECT_EQ(button, (std::vector<bool>{true, false, true, false}));
}

TEST_F(EnhanceDialog, FirstTouchLoadsOnceAndTheActiveChannelLabelFollows) {
  state.smoothing.SmoothingPercent = 4;
  state.plan.NumPoints = 201;
  state.plan.NumAverages = 0;
  state.enh.DeembedOn = true;
  state.enh.RefPlaneLengthS21 = 0.05;
  state.enh.EffDielectric = 0.0f;
  state.display.DisplayChannels[2].Parameter = "S21";
  // Index 2 is channel 3: the array counts from 0, ActiveChannel from 1.
  state.display.DisplayChannels[2].IsActive = true;
  state.display.ActiveChannel = 3;
  // The dialog has not been shown yet, so this call triggers the load. The load also mends the
  // state: 0 averages and a dielectric of 0 both become 1. With that dielectric the 0.05 m plane
  // is shown as 50 mm, and 4% of 201 points (8.04) gives an aperture of 7.
  dlg.ActiveChannelChanged();
  EXPECT_TRUE(dlg.Loaded());
  EXPECT_EQ(dlg.InputSmoothing, "4");
  EXPECT_EQ(dlg.SmoothAper, "7");
  EXPECT_EQ(dlg.InputAverages, "1");
  EXPECT_EQ(state.plan.NumAverages, 1);
  EXPECT_FALSE(state.enh.DeembedOn);
  EXPECT_EQ(state.enh.EffDielectric, 1.0f);
  EXPECT_EQ(dlg.Label4, "Ch 3, measuring S21");
  EXPECT_EQ(dlg.Ref.TimeInput, "50");
  EXPECT_FLOAT_EQ(state.enh.RefPlaneLength, 0.05f);
  // Switched on again by hand: a second run of the load would turn it off.
  state.enh.DeembedOn = true;
  dlg.Show();
  EXPECT_TRUE(state.enh.DeembedOn) << "the load handler runs once";
}

}  // namespace
}  // namespace vorn
