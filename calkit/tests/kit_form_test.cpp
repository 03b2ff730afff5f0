/*
 * Drives the calibration kit dialog's controller as a user would, by setting boxes, clicking
 * buttons and queueing answers for the file dialog, and then checks the shared state, the captions
 * and the messages shown. Each test builds a controller on the fixture's state and services, with
 * links that record calls to the neighbouring windows in test members. Loading a file and applying
 * the boxes are separate steps, and several tests check which values change at which step. State
 * that the first showing depends on has to be set before the controller is built.
 */
#include <gtest/gtest.h>

#include <optional>

#include "calkit/kit_form_controller.h"
#include "base/format_mask.h"
#include "calkit/kit_lengths.h"
#include "calkit/tests/kit_fixture.h"
#include "calkit/tests/kit_test_data.h"

namespace vorn {
namespace {

using kit_test::FullKit;

// The members below the helpers record what the controller reports through its links. They start
// fresh for each test because gtest builds a new fixture object every time.
class KitFormTest : public kit_test::KitFixture {
protected:
  // The callbacks capture this, so a controller made with them must not outlive the fixture; the
  // tests keep it as a local variable.
  KitFormLinks Links() {
    KitFormLinks l;
    l.CalibrationText4 = [this](const std::string& s) { calText4 = s; };
    l.CalibrationText5 = [this](const std::string& s) { calText5 = s; };
    l.CalibrationNonInsertable = [this] { return nonInsertable; };
    // Also clears nonInsertable, as a real change of selection would, so a later load finds the
    // other type already selected.
    l.CalibrationSelectInsertable = [this] {
      nonInsertable = false;
      ++insertableSelected;
    };
    l.CalibrationEnhancedIsoEnabled = [this](bool on) { enhIsoEnabled = on; };
    l.CalibrationRefresh = [this] { ++refreshes; };
    l.MixerText8 = [this](const std::string& s) { mixerText8 = s; };
    l.IdentifyEcal = [this] { ++identifies; };
    l.ShowEcalBox = [this] { ++ecalBoxes; };
    return l;
  }
  // Loads a file through the button and its file dialog.
  void Load(CalKitFormController& f, int port, const std::string& path) {
    // The answer has to be queued before the click, because the click opens the file dialog and
    // takes it. Command1 loads port 1 and Command5 loads port 2.
    ts.prompter.files.push_back(path);
    port == 1 ? f.Command1_Click() : f.Command5_Click();
  }

  std::string calText4, calText5, mixerText8;
  bool nonInsertable = false;
  int insertableSelected = 0, refreshes = 0, identifies = 0, ecalBoxes = 0;
  // Empty until the link is called, which tells "never called" apart from "called with false".
  std::optional<bool> enhIsoEnabled;
};

TEST_F(KitFormTest, CheckKitFreqShowsTheFirstWarningOnly) {
  struct Case {
    const char* what;
    double p1Min, p2Min, p1Max, p2Max, start, stop;
    const char* warning;  // nullptr: none
  };
  const double kLo = 300000, kHi = 8.5e9;
  // The order of the checks shows where several limits fail at once. In the 10 MHz case port 1's
  // minimum and both maxima are outside the sweep, yet port 1's minimum alone is reported; in the
  // "port 1 maximum" case both ports end at 6 GHz and port 1 is named. A maximum equal to the stop
  // frequency counts as covering it.
  const Case cases[] = {
      {"defaults cover the default sweep", kLo, kLo, kHi, kHi, kLo, kHi, nullptr},
      {"load data to 8.5003 GHz", kLo, kLo, 8.5003e9, kHi, kLo, kHi, nullptr},
      {"kit from 10 MHz, sweep from 1 MHz, maximum short too", 10e6, kLo, 6e9, 6e9, 1e6, kHi,
       CalKitFormController::kMinWarnP1},
      {"a kit from 1 MHz never warns of its minimum", 1e6, 1e6, kHi, kHi, kLo, kHi, nullptr},
      {"kit minimum below the sweep start", 1.5e6, kLo, kHi, kHi, 2e6, kHi, nullptr},
      {"port 2 minimum", kLo, 20e6, kHi, kHi, 10e6, kHi, CalKitFormController::kMinWarnP2},
      {"port 1 maximum", kLo, kLo, 6e9, 6e9, kLo, kHi, CalKitFormController::kMaxWarnP1},
      {"port 2 maximum", kLo, kLo, kHi, 6e9, kLo, kHi, CalKitFormController::kMaxWarnP2},
      {"maximum equal to the stop", kLo, kLo, 6e9, 6e9, kLo, 6e9, nullptr},
  };
  CalKitFormController f(state, ts.Get(), Links());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The prompter keeps adding to its list, so it is emptied to count the messages of one case.
    ts.prompter.shown.clear();
    state.kit.P1().FMin = c.p1Min;
    state.kit.P2().FMin = c.p2Min;
    state.kit.P1().FMax = c.p1Max;
    state.kit.P2().FMax = c.p2Max;
    state.plan.StartFreq = c.start;
    state.plan.StopFreq = c.stop;
    f.CheckKitFreq();
    if (!c.warning) {
      EXPECT_TRUE(ts.prompter.shown.empty());
      continue;
    }
    ASSERT_EQ(ts.prompter.shown.size(), 1u);
    EXPECT_EQ(ts.prompter.shown[0].text, c.warning);
    EXPECT_EQ(ts.prompter.shown[0].title, "");
    EXPECT_EQ(ts.prompter.shown[0].icon, MsgIcon::Exclamation);
  }
}

TEST_F(KitFormTest, ApplyTakesTheBoxesAndRemoteApplyNeverWarns) {
  CalKitFormController f(state, ts.Get(), Links());
  // Load data ticked over an empty table: the range is 0 to 0 Hz.
  f.Check1.Value = true;
  f.Text1.Caption = "My kit";
  f.Text3.Caption = "Other";
  f.Text16.Caption = "5.1234";  // short offset, mm
  f.Text2.Caption = " 4.5 mm";  // open offset: the leading number
  f.Text4.Caption = "49.43";
  f.Text7.Caption = "abc";  // no number: 0
  f.Text13.Caption = "2.08";
  f.Text18.Caption = "9.9";  // a loss box: shown only
  f.Option_Click(1);          // port 1 female
  EXPECT_EQ(f.Remote_CalKitApply(), "OK");
  EXPECT_TRUE(ts.prompter.shown.empty());

  // A reference into the state, so the checks after the later Apply see the new values without
  // fetching the kit again.
  const CalKitDef& p1 = state.kit.P1();
  EXPECT_EQ(p1.Name, "My kit");
  EXPECT_FALSE(p1.Male);
  // The box is in millimetres and the state in metres, held in single precision.
  EXPECT_EQ(p1.ShortOffset, 0.0051234f);
  // The delay comes from the offset after it was rounded to single precision, about 1.709e-11 s.
  // Working from the unrounded number would give different digits beyond single precision.
  EXPECT_DOUBLE_EQ(p1.ShortDelay, static_cast<double>(0.0051234f) / kSpeedOfLight);
  EXPECT_EQ(p1.OpenOffset, 0.0045f);
  // The capacitance box is scaled by 1e-15 and the inductance box further down by 1e-12.
  EXPECT_DOUBLE_EQ(p1.C0, 49.43e-15);
  EXPECT_EQ(p1.C3, 0.0);
  EXPECT_DOUBLE_EQ(p1.ShortL, 2.08e-12);
  EXPECT_EQ(p1.OpenLoss, 0.0);
  EXPECT_TRUE(p1.LoadDataAvail && p1.LoadDataRead);
  EXPECT_EQ(p1.FMin, 0.0);
  EXPECT_EQ(p1.FMax, 0.0);
  EXPECT_EQ(state.kit.P2().Name, "Other");
  EXPECT_EQ(calText4, "My kit");
  EXPECT_EQ(calText5, "Other");
  EXPECT_EQ(mixerText8, "My kit");
  EXPECT_EQ(refreshes, 1);

  // This button applies the same boxes but does warn. A range of 0 to 0 Hz passes the minimum
  // check, as 0 is not above the sweep start, and fails the maximum.
  f.Command4_Click();
  EXPECT_EQ(ts.prompter.MessageTexts(), std::vector<std::string>{CalKitFormController::kMaxWarnP1});

  // Unticking takes the load data and the thru flag out of use; the tables stay.
  state.kit.ThruDataAvail = true;
  // Puts recognisable data in the table, so that the last check can tell a kept table from a
  // cleared one.
  state.kit.P1().LoadData = kit_test::MakeTable(0.1);
  f.Check1.Value = false;
  f.Check3.Value = false;
  f.Remote_CalKitApply();
  EXPECT_FALSE(p1.LoadDataAvail || p1.LoadDataRead || state.kit.ThruDataAvail);
  // Without load data the range goes back to 300 kHz to 8.5 GHz.
  EXPECT_EQ(p1.FMin, 300000.0);
  EXPECT_EQ(p1.FMax, 8.5e9);
  EXPECT_EQ(p1.LoadData, kit_test::MakeTable(0.1));
}

TEST_F(KitFormTest, LoadingAPort1KitWithEveryTable) {
  // Switched on beforehand so that the test can see the load switch it off.
  state.ecal.UseEcal = state.ecal.EcalLoaded = true;
  CalKitFormController f(state, ts.Get(), Links());
  const KitFileContents kit = FullKit();
  Load(f, 1, WriteKit("full.kit", kit));
  ASSERT_TRUE(ts.prompter.MessageTexts().empty());
  // File dialogs are recorded in the same list as messages, so the single entry is the dialog
  // itself.
  ASSERT_EQ(ts.prompter.shown.size(), 1u);
  EXPECT_EQ(ts.prompter.shown[0].file.filter, "All Files (*.*)|*.*|kit_files(*.kit)|*.kit|");
  // Filter entries are counted from 1, so 2 preselects the *.kit pair.
  EXPECT_EQ(ts.prompter.shown[0].file.filterIndex, 2);
  EXPECT_EQ(ts.prompter.shown[0].file.initialDir, state.folders.CalKitsFolder);

  const CalKitDef& p1 = state.kit.P1();
  EXPECT_EQ(p1.Name, "Full kit 3.5mm");
  EXPECT_TRUE(p1.LoadDataAvail && p1.LoadDataRead && p1.ShortOpenByData && p1.ShortOpenDataAvail);
  EXPECT_EQ(p1.LoadData, kit.kit.LoadData);
  EXPECT_EQ(p1.OpenData, kit.kit.OpenData);
  EXPECT_TRUE(state.kit.ThruDataAvail);
  EXPECT_EQ(state.kit.ThruData, kit.Thru);
  // Short/open by data: the offsets come from the tables, the lumped values are 0.
  EXPECT_EQ(p1.ShortOffset, static_cast<float>(*ShortOffsetFromData(kit.kit.ShortData)));
  EXPECT_EQ(p1.OpenOffset, static_cast<float>(*OpenOffsetFromData(kit.kit.OpenData)));
  EXPECT_NEAR(p1.ShortDelay, kit.kit.ShortDelay, 1e-24);  // stays as read until Apply
  EXPECT_EQ(p1.C0, 0.0);
  EXPECT_EQ(p1.ShortL, 0.0);
  EXPECT_EQ(p1.ShortLoss, 0.0);
  EXPECT_EQ(f.Text4.Caption, "0.00");
  EXPECT_EQ(f.Text13.Caption, "0.00");
  EXPECT_EQ(f.Text18.Caption, "0.0");
  EXPECT_EQ(f.Text19.Caption, "0.0");
  EXPECT_TRUE(f.Check1.Value && f.Check3.Value && f.Check4.Value);
  EXPECT_FALSE(f.Option2.Value);  // the kit is female
  EXPECT_TRUE(f.Option1.Value);
  // The box shows the thru length in millimetres, worked out from the phase of the loaded thru
  // table.
  EXPECT_EQ(f.Text15.Caption, FormatMask(*ThruLengthMm(kit.Thru), "#0.00"));
  // TRL lines in both frames.
  EXPECT_EQ(state.kitLines.KitLine1FMin, 0.69e9);
  EXPECT_EQ(state.kitLines.KitLine2FMax, 0.0);
  EXPECT_EQ(state.kit.TRLReflectType, "Open");
  // The state holds Hz and the boxes show GHz: 690000000 becomes 0.69.
  EXPECT_EQ(f.Text24.Caption, "0.69");
  EXPECT_EQ(f.Text31.Caption, "4.31");
  EXPECT_EQ(f.Text28.Caption, "Open");
  // A kit file replaces the electronic module.
  EXPECT_FALSE(state.ecal.UseEcal || state.ecal.EcalLoaded);
  EXPECT_EQ(enhIsoEnabled, true);
  EXPECT_EQ(insertableSelected, 0);
  // The port-1 read leaves the range for Apply to set.
  EXPECT_EQ(p1.FMin, 300000.0);
  f.Remote_CalKitApply();
  EXPECT_EQ(p1.FMin, kit.kit.LoadData.Freq[0]);
  EXPECT_EQ(p1.FMax, kit.kit.LoadData.Freq[200]);
}

TEST_F(KitFormTest, Port1KitWithoutThruSwitchesTheOneKitCalibrationType) {
  CalKitFormController f(state, ts.Get(), Links());
  KitFileContents kit = FullKit();
  kit.ThruFlag = false;
  kit.HasTrl = false;  // EOF after the short/open block
  // Bands from before the load, which a file without a TRL block must leave alone.
  state.kitLines.KitLine1FMin = 1e9;
  state.kitLines.KitLine1FMax = 3e9;
  state.kit.ThruDataAvail = true;

  // The load asks this link for the current type. A port 1 kit without thru data then makes it
  // select the insertable type.
  nonInsertable = true;
  Load(f, 1, WriteKit("nothru.kit", kit));
  EXPECT_EQ(insertableSelected, 1);
  EXPECT_FALSE(state.kit.ThruDataAvail);
  EXPECT_EQ(f.Text15.Caption, "No data");
  // The TRL bands stay in force while the boxes show 0.
  EXPECT_EQ(state.kitLines.KitLine1FMin, 1e9);
  EXPECT_EQ(f.Text24.Caption, "0");
  EXPECT_EQ(f.Text25.Caption, "0");

  // With "Insertable DUT(2 cal kits)" already selected, or a kit with thru data, nothing switches.
  Load(f, 1, WriteKit("nothru.kit", kit));
  Load(f, 1, WriteKit("full.kit", FullKit()));
  // Still 1, since the first load's callback had already cleared nonInsertable.
  EXPECT_EQ(insertableSelected, 1);
}

TEST_F(KitFormTest, Port2ReadSetsTheRangeAndLeavesTheKitWideThru) {
  CalKitFormController f(state, ts.Get(), Links());
  state.kit.ThruData = kit_test::MakeThru();
  // One altered cell marks the table as the one from before the load, so that replacing it with
  // the file's thru would be noticed.
  state.kit.ThruData.S21Re[5] = 0.5f;
  const ThruDataTable thruBefore = state.kit.ThruData;
  const KitFileContents kit = FullKit();
  Load(f, 2, WriteKit("full.kit", kit));
  const CalKitDef& p2 = state.kit.P2();
  EXPECT_EQ(p2.Name, "Full kit 3.5mm");
  // A port 2 load sets the range at once, whereas a port 1 load leaves it until Apply.
  EXPECT_EQ(p2.FMin, kit.kit.LoadData.Freq[0]);
  EXPECT_EQ(p2.FMax, kit.kit.LoadData.Freq[200]);
  EXPECT_EQ(state.kit.ThruData, thruBefore);
  EXPECT_FALSE(state.kit.ThruDataAvail);
  EXPECT_TRUE(f.Check2.Value && f.Check5.Value);
  EXPECT_EQ(f.Text9.Caption, "0.00");
  EXPECT_EQ(f.Text33.Caption, "Open");
  EXPECT_EQ(f.Text30.Caption, "0.69");

  KitFileContents noLoad = kit;
  noLoad.kit.LoadDataAvail = false;
  Load(f, 2, WriteKit("noload.kit", noLoad));
  EXPECT_EQ(p2.FMin, 300000.0);
  EXPECT_EQ(p2.FMax, 8.5e9);
}

TEST_F(KitFormTest, AFailedOrCancelledReadChangesNothing) {
  CalKitFormController f(state, ts.Get(), Links());
  Load(f, 1, WriteKit("full.kit", FullKit()));
  // Full copies taken after a good load, so the failed reads are compared with real data instead
  // of defaults.
  const KitState kitBefore = state.kit;
  const KitLineBands linesBefore = state.kitLines;
  const std::string text1 = f.Text1.Caption, text15 = f.Text15.Caption;
  ts.prompter.shown.clear();

  std::string bad = WriteEditorKitFile(FullKit());
  bad.resize(bad.size() / 2);  // ends inside the thru rows
  Load(f, 1, WriteText("half.kit", bad));
  Load(f, 2, Path("missing.kit"));
  // The short's last two rows at one frequency give no offset length.
  KitFileContents flat = FullKit();
  // The slope divides by the difference of these two frequencies. The file itself parses
  // correctly, so the failure comes later, when the offset is derived, and even then nothing may
  // have been stored.
  flat.kit.ShortData.Freq[199] = flat.kit.ShortData.Freq[200];
  Load(f, 1, WriteKit("flat.kit", flat));
  ts.prompter.files.push_back(std::nullopt);  // Cancel
  f.Command1_Click();

  const auto msgs = ts.prompter.MessageTexts();
  // Four attempts give three messages, because cancelling is silent.
  ASSERT_EQ(msgs.size(), 3u);
  EXPECT_EQ(msgs[0], "Input past end of file");
  EXPECT_EQ(msgs[1], "Path not found");
  EXPECT_EQ(msgs[2], "Division by zero");
  std::vector<std::string> titles;
  for (const auto& s : ts.prompter.shown)
    if (s.kind == ScriptedPrompter::Shown::Kind::Message) titles.push_back(s.title);
  // The title names the port whose button was used; the middle one belongs to the missing file
  // loaded for port 2.
  EXPECT_EQ(titles, (std::vector<std::string>{"Check kit data. P1 Load kit", "Check kit data. P2 Load kit",
                                              "Check kit data. P1 Load kit"}));
  EXPECT_TRUE(state.kit.Port == kitBefore.Port);
  EXPECT_EQ(state.kit.ThruDataAvail, kitBefore.ThruDataAvail);
  EXPECT_TRUE(state.kit.ThruData == kitBefore.ThruData);
  EXPECT_EQ(state.kit.TRLReflectType, kitBefore.TRLReflectType);
  EXPECT_EQ(state.kitLines.KitLine1FMin, linesBefore.KitLine1FMin);
  EXPECT_EQ(f.Text1.Caption, text1);
  EXPECT_EQ(f.Text15.Caption, text15);
  EXPECT_TRUE(f.Check1.Value);
}

TEST_F(KitFormTest, FirstShowingAndTheModuleButton) {
  // Port 1 is marked as available but not read and port 2 as both, which shows that the box needs
  // both flags.
  state.kit.P1().LoadDataAvail = true;  // not read: the box stays clear
  state.kit.P2().LoadDataAvail = state.kit.P2().LoadDataRead = true;
  CalKitFormController f(state, ts.Get(), Links());
  EXPECT_EQ(f.Form.Caption, "Calibration Kit Parameters");
  EXPECT_EQ(f.Text1.Caption, "Default");
  EXPECT_TRUE(f.Option2.Value);   // port 1 male
  EXPECT_TRUE(f.Option3.Value);   // port 2 female
  EXPECT_FALSE(f.Option4.Value);
  EXPECT_EQ(f.Text2.Caption, "0.00");
  EXPECT_EQ(f.Text4.Caption, "2.50");
  EXPECT_EQ(f.Text5.Caption, "290.00");
  EXPECT_EQ(f.Text6.Caption, "-10.00");
  EXPECT_EQ(f.Text7.Caption, "0.24");
  EXPECT_FALSE(f.Check1.Value);
  EXPECT_TRUE(f.Check2.Value);
  EXPECT_EQ(f.Text15.Caption, "No data");

  // During a sweep the module button only shows its message. Neither link is called, which the sum
  // of the two counters checks in one go.
  state.run.Measuring = true;
  f.Command6_Click();
  EXPECT_EQ(ts.prompter.MessageTexts(),
            std::vector<std::string>{"Stop sweep before setting up the electronic cal kit."});
  EXPECT_EQ(identifies + ecalBoxes, 0);
  state.run.Measuring = false;
  f.Command6_Click();
  EXPECT_EQ(identifies, 1);
  EXPECT_EQ(ecalBoxes, 1);
  // The count covers both clicks, so the refused one did not pump events.
  EXPECT_EQ(ts.pump.count, 1);

  // Closing hides the form, and the controller is still there to be asked about it.
  f.Form_QueryUnload();
  EXPECT_FALSE(f.Form.Visible);
}

}  // namespace
}  // namespace vorn
