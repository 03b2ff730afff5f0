// The factory-calibration download from the simulated analyser's flash.

#include <gtest/gtest.h>

#include "instrument/factory_cal_download.h"
#include "instrument/tests/service_sim_fixture.h"

namespace vorn {
namespace {

struct FactoryCalFixture : test::ServiceSimFixture {
  RecordingProgress startup;
  std::vector<bool> pointer;
  DialogFields fields;

  void SetUp() override {
    ServiceSimFixture::SetUp();
    fields.StartupProgress = &startup;
    fields.BusyPointer = [this](bool busy) { pointer.push_back(busy); };
  }

  std::filesystem::path FacCal() const { return dir / "FacCal.cal"; }
  FactoryCalResult Download(bool showProgress = true) {
    return ReadFactoryCal(state, link, svc, fields, showProgress);
  }
};

std::string AllByteValues(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>((i * 37 + i / 251) & 0xFF));
  return s;
}

TEST_F(FactoryCalFixture, TheFlashFileArrivesByteForByte) {
  const std::string file = AllByteValues(12345);
  service.SetFactoryCal(file);
  EXPECT_EQ(Download(), FactoryCalResult::Written);
  EXPECT_EQ(ReadFile(FacCal()), file);
  EXPECT_EQ(CommandsNamed("p"), 1 + 50);  // the length, then (12345 + 249) / 250 blocks
  EXPECT_EQ(startup.values.front(), 0);
  EXPECT_EQ(startup.values.back(), 100);
  EXPECT_EQ(pointer, (std::vector<bool>{true, false}));
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"FacCal.cal"});
  EXPECT_TRUE(ts.prompter.shown.empty());
}

TEST_F(FactoryCalFixture, BlockCountsAtTheBlockEdge) {
  struct Case {
    std::size_t n;
    int blocks;
  };
  for (const Case& c : {Case{250, 1}, Case{251, 2}, Case{1, 1}}) {
    SCOPED_TRACE(c.n);
    analyser.ClearCommands();
    const std::string file = AllByteValues(c.n);
    service.SetFactoryCal(file);
    EXPECT_EQ(Download(false), FactoryCalResult::Written);
    EXPECT_EQ(ReadFile(FacCal()), file);
    EXPECT_EQ(CommandsNamed("p"), 1 + c.blocks);
  }
  EXPECT_TRUE(startup.values.empty());  // no progress asked for
}

TEST_F(FactoryCalFixture, ZeroLengthMeansNoFactoryCalibration) {
  service.SetFactoryCal("");
  EXPECT_EQ(Download(), FactoryCalResult::NoFactoryCal);
  EXPECT_FALSE(std::filesystem::exists(FacCal()));
  EXPECT_EQ(CommandsNamed("p"), 1);
  EXPECT_TRUE(ts.prompter.shown.empty());
}

TEST_F(FactoryCalFixture, ALengthAboveAMillionIsRefused) {
  analyser.WriteFlash(65536, std::string("\x0F\x42\x41", 3));  // 1 000 001
  EXPECT_EQ(Download(), FactoryCalResult::Corrupt);
  EXPECT_EQ(ts.prompter.MessageTexts(),
            std::vector<std::string>{"Factory cal data appears corrupt. Aborting cal read."});
  EXPECT_FALSE(std::filesystem::exists(FacCal()));
  EXPECT_EQ(pointer, (std::vector<bool>{true, false}));
}

TEST_F(FactoryCalFixture, ALengthOfAMillionIsAccepted) {
  analyser.WriteFlash(65536, std::string("\x0F\x42\x40", 3));  // 1 000 000
  service.flashSilentFrom = 65539;  // the blocks do not come: no need to send a megabyte
  EXPECT_EQ(Download(), FactoryCalResult::LinkSilent);
  EXPECT_TRUE(ts.prompter.shown.empty());
  EXPECT_EQ(CommandsNamed("p"), 2);  // the length, then the first block was asked for
  EXPECT_FALSE(std::filesystem::exists(FacCal()));
}

TEST_F(FactoryCalFixture, ASilentAnalyserLeavesNoFile) {
  service.SetFactoryCal(AllByteValues(2000));
  service.flashSilentFrom = 65539 + 1000;  // falls silent in the fifth block
  EXPECT_EQ(Download(), FactoryCalResult::LinkSilent);
  EXPECT_TRUE(FilesIn(dir).empty());
  EXPECT_EQ(pointer, (std::vector<bool>{true, false}));

  // Silent from the start: not even the length comes.
  drv.SetSilent(analyser, true);
  EXPECT_EQ(Download(), FactoryCalResult::LinkSilent);
  EXPECT_TRUE(FilesIn(dir).empty());
}

TEST_F(FactoryCalFixture, AFailedDownloadKeepsAnEarlierFile) {
  service.SetFactoryCal(AllByteValues(600));
  ASSERT_EQ(Download(), FactoryCalResult::Written);
  const std::string before = ReadFile(FacCal());
  service.SetFactoryCal(AllByteValues(900));
  service.flashSilentFrom = 65539 + 500;
  EXPECT_EQ(Download(), FactoryCalResult::LinkSilent);
  EXPECT_EQ(ReadFile(FacCal()), before);
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"FacCal.cal"});
}

TEST_F(FactoryCalFixture, StartUpCopiesOnlyWhenNeeded) {
  state.id.FirmwareVersion = "3.0";
  EXPECT_TRUE(ShouldReadFactoryCal(state));
  state.id.FirmwareVersion = "2.9";
  EXPECT_FALSE(ShouldReadFactoryCal(state));
  state.id.FirmwareVersion = "4.8";
  state.run.InDemoMode = true;
  EXPECT_FALSE(ShouldReadFactoryCal(state));
  state.run.InDemoMode = false;
  service.SetFactoryCal("x");
  ASSERT_EQ(Download(), FactoryCalResult::Written);
  EXPECT_FALSE(ShouldReadFactoryCal(state));  // the file is there
}

}  // namespace
}  // namespace vorn
