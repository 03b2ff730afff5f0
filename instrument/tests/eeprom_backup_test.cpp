// EEPROM back-up and restore on the simulated analyser.

#include <gtest/gtest.h>

#include <algorithm>

#include "base/text_file.h"
#include "instrument/eeprom_backup_controller.h"
#include "instrument/tests/service_sim_fixture.h"

namespace vorn {
namespace {

struct EepromFixture : test::ServiceSimFixture {
  EepromBkController backup{state, link, svc};
  EepromRestController restore{state, link, svc};
  std::vector<int> progress;

  void SetUp() override {
    ServiceSimFixture::SetUp();
    for (std::size_t i = 0; i + 1 < kEepromBytes; ++i)
      analyser.Eeprom()[i] = static_cast<uint8_t>((i * 31 + (i >> 9)) & 0xFF);
    analyser.FixEepromSum();
    restore.ProgressBar1.onChange = [this](int v) { progress.push_back(v); };
  }
  std::string BakPath() const { return (dir / "Diagnostic" / "unit.bak").string(); }
  void RunBackup() {
    ts.prompter.files.push_back(BakPath());
    backup.Show();
    backup.Command1_Click();
  }
  void RunRestore(const std::string& file) {
    ts.prompter.files.push_back(file);
    restore.Show();
    restore.Command1_Click();
  }
};

TEST_F(EepromFixture, BackUpThenRestoreIntoABlankEepromGivesEveryByteBack) {
  const std::vector<uint8_t> original = analyser.Eeprom();
  RunBackup();
  EXPECT_TRUE(ts.prompter.MessageTexts() ==
              std::vector<std::string>{
                  "This will create a copy of EEPROM data to your hard disk. Continue?"});
  ASSERT_EQ(ts.prompter.shown.size(), 2u);
  EXPECT_EQ(ts.prompter.shown[1].kind, ScriptedPrompter::Shown::Kind::SaveFile);
  EXPECT_EQ(ts.prompter.shown[1].file.filter, "All Files (*.*)|*.*|bak_files(*.bak)|*.bak|");
  EXPECT_EQ(ts.prompter.shown[1].file.filterIndex, 2);
  EXPECT_EQ(ts.prompter.shown[1].file.initialDir, state.folders.DiagnosticFolder);
  EXPECT_FALSE(backup.Form.Visible);
  EXPECT_EQ(CommandsNamed("P"), 1024);
  const std::string text = ReadFile(BakPath());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8192);

  std::fill(analyser.Eeprom().begin(), analyser.Eeprom().end(), uint8_t{0xFF});
  analyser.ClearCommands();
  ts.prompter.shown.clear();
  RunRestore(BakPath());
  EXPECT_EQ(analyser.Eeprom(), original);
  EXPECT_EQ(CommandsNamed("EE"), 1024);
  for (const auto& c : analyser.Commands()) {
    if (c.command == "EE") {
      EXPECT_EQ(c.args.size(), 67u);  // 69 bytes with the prefix
    }
  }
  EXPECT_EQ(ts.prompter.MessageTexts(),
            (std::vector<std::string>{
                "This will restore the EEPROM data in your VNA from data in your hard disk. "
                "Continue?",
                "Data appears valid. Writing to EEPROM will take several minutes. Are you sure you "
                "want to continue?"}));
  // Progress at blocks 5, 10, ..., 1020.
  ASSERT_EQ(progress.size(), 1u + 204u);
  EXPECT_EQ(progress[0], 0);
  EXPECT_EQ(progress[1], 0);
  EXPECT_EQ(progress.back(), 100 * 1020 / 1024);
  EXPECT_FALSE(restore.RestoreBusy);
  EXPECT_FALSE(restore.Form.Visible);
}

TEST_F(EepromFixture, BackUpWithAWrongSumWritesNoFile) {
  analyser.Eeprom()[100] ^= 0x01;  // the read image no longer matches its sum byte
  int sum = 0;
  for (std::size_t i = 0; i + 1 < kEepromBytes; ++i) sum += analyser.Eeprom()[i];
  RunBackup();
  EXPECT_EQ(ts.prompter.MessageTexts().back(),
            "Incorrect CheckSum. Cannot Continue." + std::to_string(sum & 0xFF));
  EXPECT_FALSE(std::filesystem::exists(BakPath()));
  EXPECT_TRUE(backup.Form.Visible);
}

TEST_F(EepromFixture, BackUpOfASilentAnalyserWritesNoFile) {
  drv.SetSilent(analyser, true);
  RunBackup();
  EXPECT_EQ(ts.prompter.MessageTexts().back(), "No Response");
  EXPECT_FALSE(std::filesystem::exists(BakPath()));
}

TEST_F(EepromFixture, AShortBlockIsALinkError) {
  drv.CutNextReply(analyser, 1 + 10);  // the alive reply, then 10 of the first block's 64
  RunBackup();
  EXPECT_EQ(ts.prompter.MessageTexts().back(), "Link Error. Re-start Program.");
  EXPECT_EQ(ts.prompter.shown.back().title, "Eeprom Backup");
  EXPECT_FALSE(std::filesystem::exists(BakPath()));
  EXPECT_TRUE(backup.Form.Visible);
}

TEST_F(EepromFixture, AFileWithOneChangedByteFailsTheSumCheckAndNothingIsWritten) {
  EepromImage image{};
  std::copy(analyser.Eeprom().begin(), analyser.Eeprom().end(), image.begin());
  image[4711] ^= 0x40;
  ASSERT_TRUE(WriteFileReplacing(BakPath(), EepromBackupText(image)).ok);
  analyser.ClearCommands();
  RunRestore(BakPath());
  EXPECT_EQ(ts.prompter.MessageTexts().back(), "Invalid data or file. Aborting.");
  EXPECT_EQ(CommandsNamed("EE"), 0);
  EXPECT_FALSE(restore.RestoreBusy);
  EXPECT_TRUE(restore.Form.Visible);

  // A missing file is invalid data as well.
  RunRestore((dir / "none.bak").string());
  EXPECT_EQ(ts.prompter.MessageTexts().back(), "Invalid data or file. Aborting.");
}

TEST_F(EepromFixture, ADroppedAcknowledgementStopsTheRestoreAtThatBlock) {
  EepromImage image{};
  std::copy(analyser.Eeprom().begin(), analyser.Eeprom().end(), image.begin());
  ASSERT_TRUE(WriteFileReplacing(BakPath(), EepromBackupText(image)).ok);
  service.dropAckAt.insert(static_cast<uint32_t>(EepromBlockAddress(17)));
  analyser.ClearCommands();
  RunRestore(BakPath());
  EXPECT_EQ(service.EepromWrites(), 17);
  EXPECT_EQ(ts.prompter.MessageTexts().back(),
            "EEPROM block 17 (address 1024) was not acknowledged. Restore stopped: the EEPROM is "
            "only partly written.");
  EXPECT_EQ(ts.prompter.shown.back().title, "Restore EEPROM");
  EXPECT_FALSE(restore.RestoreBusy);
  EXPECT_TRUE(restore.Form.Visible);  // no success: the dialog stays, usable again
  restore.Command2_Click();
  EXPECT_FALSE(restore.Form.Visible);
}

TEST_F(EepromFixture, CloseIsRefusedWhileWritingAndNoResponseEndsTheWrite) {
  restore.Show();
  restore.RestoreBusy = true;
  restore.Command2_Click();
  EXPECT_EQ(ts.prompter.MessageTexts().back(), "Writing to EEPROM. Cannot Interrupt");
  EXPECT_TRUE(restore.Form.Visible);
  restore.RestoreBusy = false;

  EepromImage image{};
  std::copy(analyser.Eeprom().begin(), analyser.Eeprom().end(), image.begin());
  ASSERT_TRUE(WriteFileReplacing(BakPath(), EepromBackupText(image)).ok);
  drv.SetSilent(analyser, true);
  RunRestore(BakPath());
  EXPECT_EQ(ts.prompter.MessageTexts().back(), "No Response");
  EXPECT_FALSE(restore.RestoreBusy);
  restore.Command2_Click();
  EXPECT_FALSE(restore.Form.Visible);
}

TEST_F(EepromFixture, MenuItemsRefuseInDemoModeAndWhileMeasuring) {
  state.run.InDemoMode = true;
  EXPECT_FALSE(MayOpenEepromDialog(state, ts.prompter, false));
  EXPECT_EQ(ts.prompter.MessageTexts().back(), "This function is not available in demo mode.");
  state.run.InDemoMode = false;
  state.run.MeasIdle = false;
  EXPECT_FALSE(MayOpenEepromDialog(state, ts.prompter, true));
  EXPECT_EQ(ts.prompter.shown.back().text, "Stop Sweep First");
  EXPECT_EQ(ts.prompter.shown.back().title, "Restore EEPROM");
  EXPECT_FALSE(MayOpenEepromDialog(state, ts.prompter, false));
  EXPECT_EQ(ts.prompter.shown.back().title, "BackUp EEPROM");
  state.run.MeasIdle = true;
  EXPECT_TRUE(MayOpenEepromDialog(state, ts.prompter, false));
}

}  // namespace
}  // namespace vorn
