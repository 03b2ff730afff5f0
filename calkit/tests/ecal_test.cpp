/*
 * Checks the path from the module's USB commands up to the cal kits. The first tests compare the
 * exact bytes the link sends for opening, selecting standards and reading the blocks. The load
 * tests then run the box controller on the simulated module and compare the kit tables with the
 * simulator's own model, point by point. Failures such as a foreign device or a module pulled
 * half-way must leave the kits as they were. The last test closes the loop: a simulated analyser
 * measures the switched standards and has to find the loaded values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "calkit/ecal_box_controller.h"
#include "calkit/ecal_link.h"
#include "base/format_mask.h"
#include "calkit/kit_lengths.h"
#include "calkit/tests/ecal_fixture.h"

namespace vorn {
namespace {

using sim::EcalSim;

// Builds the string byte by byte because commands contain zeros, at which a plain C string would
// end. Values up to 255 are narrowed to one char.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(static_cast<char>(v));
  return s;
}

using EcalTest = kit_test::EcalFixture;

TEST_F(EcalTest, OpenSelectCloseByteTrace) {
  EXPECT_EQ(link.SetEcalStandards("Short", "Open"), "Port not open.");
  ASSERT_EQ(link.OpenEcal(), "OK");
  EXPECT_TRUE(link.EcalPortOpen);
  struct Case {
    const char* a;
    const char* b;
    const char* result;
    std::vector<std::string> sent;
  };
  // A valid pair sends two commands, a letter followed by port number 1 or 2. Names are case
  // sensitive, and Open/Match shows that both are checked before anything goes out: the valid
  // first name is not sent either.
  const Case cases[] = {
      {"Short", "Open", "OK", {Bytes({'S', 1}), Bytes({'O', 2})}},
      {"Thru", "Load", "OK", {Bytes({'T', 1}), Bytes({'L', 2})}},
      {"Thru", "Thru", "OK", {Bytes({'T', 1}), Bytes({'T', 2})}},
      {"short", "Open", "Invalid argument.", {}},
      {"Open", "Match", "Invalid argument.", {}},
      {"", "", "Invalid argument.", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + "/" + c.b);
    module.log.clear();
    EXPECT_EQ(link.SetEcalStandards(c.a, c.b), c.result);
    EXPECT_EQ(module.log, c.sent);
  }
  // Thru/Thru was the last valid pair; the refused pairs after it changed nothing.
  EXPECT_EQ(module.standardA, 'T');
  EXPECT_EQ(link.CloseEcal(), "OK");
  EXPECT_FALSE(link.EcalPortOpen);
  EXPECT_EQ(link.SetEcalStandards("Short", "Short"), "Port not open.");
  // The module keeps the standards selected last.
  EXPECT_EQ(module.standardB, 'T');
}

TEST_F(EcalTest, OpenRefusesOtherDevicesAndShortIdentities) {
  module.identity = "KT52-93-5";  // 9 bytes
  EXPECT_EQ(link.OpenEcal(), "Error");
  EXPECT_FALSE(link.EcalPortOpen);
  // Full length but a different tenth character, so the text is compared and not just its length.
  module.identity = "KT52-93-59\n";
  EXPECT_EQ(link.OpenEcal(), "Error");
  module.identity = "KT52-93-58";  // 10 bytes: the 11th is not examined
  EXPECT_EQ(link.OpenEcal(), "OK");
  link.CloseEcal();
  driver.Unplug(module);
  // An absent device gives an empty result, which callers can tell from the Error of a device that
  // answers wrongly.
  EXPECT_EQ(link.OpenEcal(), "");
  EXPECT_FALSE(link.EcalPortOpen);
}

TEST_F(EcalTest, IdentifyReadsTheBlocksAndPicksThePictures) {
  state.folders.InstallFolder = dir_.string();
  for (const char* f : {"UT_FF.bmp", "INS_MF.bmp", "UT_MM.bmp", "INS_MF2.bmp", "INS_FM2.bmp"})
    std::ofstream(Path(f)) << "BM";
  std::vector<std::pair<int, std::string>> pictures;
  link.SetPicture = [&](int k, const std::string& p) { pictures.emplace_back(k, p); };

  struct Case {
    const char* block7;
    const char* sex;
    std::vector<std::pair<int, std::string>> pictures;  // INS_FM.bmp is missing: picture 2 stays
  };
  // The F-M case follows M-M on purpose of order: the F-F it expects cannot be left over from the
  // case before.
  const Case cases[] = {
      {"F-F", "F-F", {{1, "UT_FF.bmp"}, {3, "INS_MF.bmp"}}},
      {"M-M", "M-M", {{1, "UT_MM.bmp"}, {2, "INS_MF2.bmp"}, {3, "INS_FM2.bmp"}}},
      {"F-M", "F-F", {{1, "UT_FF.bmp"}, {3, "INS_MF.bmp"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block7);
    SetBlock(7, c.block7);
    module.log.clear();
    pictures.clear();
    link.IdentifyEcal();
    EXPECT_EQ(state.ecal.EcalConnectorSex, c.sex);
    std::vector<std::string> expected = {"*IDN?"};
    // A block read asks for 11 bytes at a two-byte address, high byte first. The last block starts
    // at 14 x 11 = 154, so the high byte stays 0.
    for (int k = 0; k < 15; ++k) expected.push_back(Bytes({'P', 11, 0, k * 11}));
    EXPECT_EQ(module.log, expected);
    ASSERT_EQ(pictures.size(), c.pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
      EXPECT_EQ(pictures[i].first, c.pictures[i].first);
      EXPECT_EQ(pictures[i].second, Path(c.pictures[i].second));
    }
    EXPECT_FALSE(link.EcalPortOpen);
  }
  EXPECT_TRUE(ts.prompter.shown.empty());
  EXPECT_GE(ts.pump.count, 3);

  module.identity = "OTHER-DEVICE";
  link.IdentifyEcal();
  EXPECT_EQ(ts.prompter.MessageTexts(), std::vector<std::string>{"No ECal box found."});
  state.run.InDemoMode = true;
  // The log is cleared after the foreign device was queried, so an empty log proves that demo mode
  // sends nothing.
  module.log.clear();
  link.IdentifyEcal();
  EXPECT_TRUE(module.log.empty());
}

// Adds the kit form and the box controller to the simulated module, and records what they pass on
// through their callbacks.
class EcalLoadTest : public EcalTest {
protected:
  void SetUp() override {
    EcalTest::SetUp();
    KitFormLinks formLinks;
    formLinks.CalibrationText4 = [this](const std::string& s) { calText4 = s; };
    formLinks.MixerText8 = [this](const std::string& s) { mixerText8 = s; };
    form = std::make_unique<CalKitFormController>(state, svc, std::move(formLinks));
    EcalBoxLinks links;
    links.CalibrationLockEnhancedIso = [this] { ++isoLocked; };
    links.TimedMessage = [this](const std::string& t, const std::string& title, int ms) {
      timed = t + "|" + title + "|" + std::to_string(ms);
    };
    links.InterpolateFactoryTerms = [this] { ++interpolations; };
    // The box is given *form, so the form has to be built first; being declared after it, the box
    // is also destroyed before it.
    box = std::make_unique<EcalBoxController>(state, svc, link, *form, links);
  }
  std::unique_ptr<CalKitFormController> form;
  std::unique_ptr<EcalBoxController> box;
  std::string calText4, mixerText8, timed;
  int isoLocked = 0, interpolations = 0;
};

// The stored value of a reflection at point i, as the module's image holds it.
std::complex<float> Stored(const EcalSim& m, int port, char standard, bool adaptor, int i) {
  const auto g = m.Model().Reflection(port, standard, adaptor, sim::EcalPointHz(i));
  // Narrowing to float repeats the rounding of the stored image, which lets the load test compare
  // with exact equality.
  return {static_cast<float>(g.real()), static_cast<float>(g.imag())};
}

TEST_F(EcalLoadTest, EachOrientationFillsTheKitsFromItsSet) {
  struct Case {
    int mode;
    const char* connectors;
    bool male1, male2;
    const char* name1;
    const char* name2;
    int port1Of;  // module port of analyser port 1: 1 = A, 2 = B with adaptor
  };
  // The adaptor turns the sex of the port it sits on. With F-F, orientation 2 makes port 2 male
  // and orientation 3 makes port 1 male; with M-M, orientation 2 makes port 2 female. The kit
  // names carry BA for the port with the adaptor.
  const Case cases[] = {
      {1, "F-F", false, false, "E-Cal_A_ZX41577", "E-Cal_B_ZX41577", 1},
      {2, "F-F", false, true, "E-Cal_A_ZX41577", "E-Cal_BA_ZX41577", 1},
      {3, "F-F", true, false, "E-Cal_BA_ZX41577", "E-Cal_A_ZX41577", 2},
      {2, "M-M", true, false, "E-Cal_A_ZX41577", "E-Cal_BA_ZX41577", 1},
      {1, "M-M", true, true, "E-Cal_A_ZX41577", "E-Cal_B_ZX41577", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + c.connectors);
    SetBlock(7, c.connectors);
    ts.prompter.shown.clear();
    ASSERT_EQ(box->Load_Ecal(c.mode), "OK");
    EXPECT_TRUE(ts.prompter.shown.empty());
    const CalKitDef& p1 = state.kit.P1();
    const CalKitDef& p2 = state.kit.P2();
    EXPECT_EQ(p1.Male, c.male1);
    EXPECT_EQ(p2.Male, c.male2);
    EXPECT_EQ(p1.Name, c.name1);
    EXPECT_EQ(p2.Name, c.name2);
    EXPECT_EQ(state.ecal.EcalMode, c.mode);
    const bool adaptor = c.mode != 1;
    // First, middle and last of the 201 points, so a table that is shifted or cut short is
    // noticed.
    for (int i : {0, 100, 200}) {
      const bool p1Adaptor = c.port1Of == 2;
      // Orientation 3 turns the module round: analyser port 1 sees module port 2 through the
      // adaptor, and analyser port 2 sees module port 1 directly.
      const int p1Port = p1Adaptor ? 2 : 1, p2Port = c.mode == 3 ? 1 : 2;
      EXPECT_EQ(std::complex<float>(p1.ShortData.Re[i], p1.ShortData.Im[i]), Stored(module, p1Port, 'S', p1Adaptor, i));
      EXPECT_EQ(std::complex<float>(p2.LoadData.Re[i], p2.LoadData.Im[i]),
                Stored(module, p2Port, 'L', c.mode == 2, i));
      // Orientations 2 and 3 share the thru that includes the adaptor.
      const auto t = module.Model().ThruS(adaptor, sim::EcalPointHz(i));
      EXPECT_FLOAT_EQ(state.kit.ThruData.S21Re[i], static_cast<float>(t.s21.real()));
      EXPECT_FLOAT_EQ(state.kit.ThruData.S12Im[i], static_cast<float>(t.s12.imag()));
      const auto iso = module.Model().Isolation(1, sim::EcalPointHz(i));
      // The reference is rounded to float before it is widened again; the unrounded double would
      // miss the double tolerance.
      EXPECT_DOUBLE_EQ(state.ecal.EcalIsoLL.Re[i], static_cast<float>(iso.real()));
    }
    EXPECT_EQ(p1.LoadData.Freq[0], 300000.0f);
    // A float near 8.5e9 moves in steps of 512, so 8.5003e9 has no exact float and the expected
    // value must be rounded the same way. 300000 is exact.
    EXPECT_EQ(p1.FMax, static_cast<float>(8.5003e9));
    EXPECT_EQ(p2.FMin, 300000.0f);
    EXPECT_TRUE(p1.LoadDataAvail && p1.LoadDataRead && p1.ShortOpenByData && p1.ShortOpenDataAvail);
    EXPECT_TRUE(p2.ShortOpenDataAvail && state.kit.ThruDataAvail);
    EXPECT_TRUE(state.ecal.UseEcal && state.ecal.EcalLoaded);
    EXPECT_EQ(p1.C0, 0.0);
    EXPECT_EQ(p2.OpenLoss, 0.0);
    // The offsets follow from the stored phase slope.
    EXPECT_EQ(p1.ShortOffset, static_cast<float>(*ShortOffsetFromData(p1.ShortData)));
    // A lower bound of 5 mm keeps the equality above from passing with two zero lengths.
    EXPECT_GT(p1.ShortOffset, 0.005f);
    EXPECT_EQ(form->Text16.Caption, FormatMask(p1.ShortOffset * 1000.0, "#0.00"));
    EXPECT_EQ(form->Text9.Caption, "0.00");
    EXPECT_TRUE(form->Check1.Value && form->Check2.Value && form->Check3.Value && form->Check4.Value &&
                form->Check5.Value);
    EXPECT_EQ(form->Text1.Caption, c.name1);
    EXPECT_EQ(form->Option2.Value, c.male1);
    EXPECT_EQ(calText4, c.name1);
    EXPECT_EQ(mixerText8, c.name1);
    EXPECT_EQ(timed, "E-Cal found and loaded.|E-Cal|2000");
    EXPECT_FALSE(link.EcalPortOpen);
  }
  // One call per load, for the five cases.
  EXPECT_EQ(isoLocked, 5);
  // This test rewrites block 7 alone, so both lengths come from the module's own image, in metres.
  // Orientation 1 fills the first and the adaptor orientations the second.
  EXPECT_NEAR(state.ecal.EcalThruLen1, 0.12, 1e-7);
  EXPECT_NEAR(state.ecal.EcalThruLen2, 0.135, 1e-7);
}

TEST_F(EcalLoadTest, ThruLengthRanges) {
  struct Case {
    int mode;
    float mm;
    double expected;
  };
  // The limits belong to the range: 100 and 150 mm are accepted without the adaptor, 120 and 160
  // mm with it. One millimetre outside gives 0 while the load still succeeds. The zero cases
  // follow accepted ones, so the zero must have been written over an earlier length.
  const Case cases[] = {{1, 100.0f, 0.1},  {1, 150.0f, 0.15}, {1, 99.0f, 0.0},  {1, 151.0f, 0.0},
                        {2, 120.0f, 0.12}, {3, 160.0f, 0.16}, {2, 119.0f, 0.0}, {3, 161.0f, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mm);
    // Orientation 1 takes its length from block 5, the other two from block 6, as a single in
    // millimetres.
    SetBlockSingle(c.mode == 1 ? 5 : 6, c.mm);
    ASSERT_EQ(box->Load_Ecal(c.mode), "OK");
    const double got = c.mode == 1 ? state.ecal.EcalThruLen1 : state.ecal.EcalThruLen2;
    EXPECT_NEAR(got, c.expected, 1e-7);
  }
}

TEST_F(EcalLoadTest, DialogLoadByteTraceAndProgress) {
  std::vector<int> progress;
  box->ProgressBar1.onChange = [&](int v) { progress.push_back(v); };
  // With a sweep set, the load is expected to run the factory-term interpolation once.
  state.run.SweepSet = true;
  box->Option_Click(1);
  box->Command1_Click();
  EXPECT_EQ(progress, (std::vector<int>{0, 8, 15, 23, 31, 38, 46, 77, 85, 92, 100}));
  EXPECT_EQ(box->Text1.Caption, "E-Cal  SN:ZX41577");
  EXPECT_EQ(ts.prompter.MessageTexts(),
            std::vector<std::string>{"E-Cal data loaded. Remember to click Apply in Cal kit parameters form."});
  EXPECT_EQ(interpolations, 1);
  // The dialog reports by message box; the timed message belongs to a direct Load_Ecal.
  EXPECT_TRUE(timed.empty());
  // The trace: identity, default settings, 15 blocks, then 2010 point reads in address order.
  ASSERT_EQ(module.log.size(), 1u + 2 + 15 + 2010);
  EXPECT_EQ(module.log[0], "*IDN?");
  EXPECT_EQ(module.log[1], Bytes({'C', 0x01, 0x5E}));
  EXPECT_EQ(module.log[2], Bytes({'D', 0xFF, 0xE2, 0xFF, 0xFD, 0xFF, 0xFE, 0x00, 0x05}));
  EXPECT_EQ(module.log[3], Bytes({'P', 11, 0, 0}));
  EXPECT_EQ(module.log[17], Bytes({'P', 11, 0, 154}));
  EXPECT_EQ(module.log[18], Bytes({'P', 8, 0x01, 0x00}));        // port A short at 256
  EXPECT_EQ(module.log[18 + 200], Bytes({'P', 8, 0x07, 0x40}));  // its last point at 1856
  // Six reflection tables of 201 x 8 = 1608 bytes follow address 256, and 256 + 6 x 1608 = 9904. A
  // thru point takes 32 bytes, four complex values of two singles each.
  EXPECT_EQ(module.log[18 + 6 * 201], Bytes({'P', 32, 0x26, 0xB0}));  // the thru at 9904
  EXPECT_EQ(module.log.back(), Bytes({'P', 8, 0x52, 0xA0}));      // 19552 + 200 x 8
  box->Command2_Click();
  EXPECT_FALSE(box->Form.Visible);
}

TEST_F(EcalLoadTest, FailuresLeaveTheKitsAlone) {
  // A copy and not a reference, since the kit itself is what the failed loads might change.
  const CalKitDef before = state.kit.P1();
  // An orientation outside 1..3, a device of another kind, no device, a module pulled
  // half-way through the data, demo mode.
  EXPECT_EQ(box->Load_Ecal(4), "Error");
  module.identity = "KT52-93-5";
  EXPECT_EQ(box->Load_Ecal(1), "No ECal box found.");
  module.identity = "KT52-93-58\n";
  // The count covers 11 identity bytes, 15 blocks of 11 and 3000 bytes of points. At 8 bytes a
  // point that is 375 points: the first table is complete and the second breaks off after 174, so
  // a loader that filled the kit as it read would be caught.
  driver.UnplugAfterReading(module, 11 + 15 * 11 + 3000);
  EXPECT_EQ(box->Load_Ecal(1), "No ECal box found.");
  driver.Plug(module);
  driver.Unplug(module);
  box->Command1_Click();
  // The list was not cleared since the start, so the single message also shows that the direct
  // Load_Ecal calls report by their result and put up nothing.
  EXPECT_EQ(ts.prompter.MessageTexts(), std::vector<std::string>{"No ECal box found."});
  driver.Plug(module);
  state.run.InDemoMode = true;
  EXPECT_EQ(box->Load_Ecal(1), "");
  EXPECT_TRUE(state.kit.P1() == before);
  EXPECT_FALSE(state.ecal.UseEcal || state.ecal.EcalLoaded);
  EXPECT_FALSE(link.EcalPortOpen);
}

TEST_F(EcalLoadTest, ReadingOneStandard) {
  // ReadEcal_SOL is called here without Load_Ecal around it, so the test opens and closes the link
  // itself.
  ASSERT_EQ(link.OpenEcal(), "OK");
  const StandardDataTable before = state.kit.P2().ShortData;
  // "Thru" read as a reflection stores nothing; Prt other than 1 is port 2.
  EXPECT_TRUE(box->ReadEcal_SOL("Thru", 1, 256, 1608));
  EXPECT_TRUE(state.kit.P1().ShortData == StandardDataTable{});
  EXPECT_TRUE(box->ReadEcal_SOL("Short", 0, 256, 1608));
  EXPECT_FALSE(state.kit.P2().ShortData == before);
  EXPECT_EQ(state.kit.P2().ShortData.Freq[200], static_cast<float>(8.5003e9));
  // With a thru length the name is not examined.
  EXPECT_TRUE(box->ReadEcal_SOL("Load", 1, 9904, 6432));
  EXPECT_FLOAT_EQ(state.kit.ThruData.S21Re[0], static_cast<float>(module.Model().ThruS(false, 300000.0).s21.real()));
  link.CloseEcal();
}

}  // namespace
}  // namespace vorn

#include "sim/receiver_renderer.h"

namespace vorn {
namespace {

// What the loader put into each port's kit is what the analyser measures on that port
// when the module switches the standard in, in every orientation.
TEST_F(EcalLoadTest, LoadedKitsMatchWhatTheAnalyserMeasures) {
  sim::ReceiverRenderer analyser;
  // With both switch terms at zero, the plain receiver ratios below can be compared with the
  // stored reflections directly.
  analyser.errorModel = [](double) { return sim::SwitchTermsOnly(0.0, 0.0); };
  for (int mode = 1; mode <= 3; ++mode) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(box->Load_Ecal(mode), "OK");
    analyser.connection = module.AsConnection(mode);
    // Load_Ecal leaves the link closed, so it is opened again for switching and closed before the
    // next load.
    ASSERT_EQ(link.OpenEcal(), "OK");
    for (const char* standard : {"Short", "Open", "Load"}) {
      SCOPED_TRACE(standard);
      // The module port on analyser port 1 is A, except in orientation 3.
      if (mode == 3)
        link.SetEcalStandards("Load", standard);
      else
        link.SetEcalStandards(standard, "Load");
      const CalKitDef& p1 = state.kit.P1();
      // The first letter picks the table: S the short, O the open, anything else the load.
      const StandardDataTable& t1 = standard[0] == 'S' ? p1.ShortData : standard[0] == 'O' ? p1.OpenData : p1.LoadData;
      for (int i : {0, 57, 200}) {
        const auto rx = analyser.Receivers(t1.Freq[i], false);
        // Port 1 is read as b0/a0 with the second argument false, port 2 further down as b3/a3
        // with it true.
        const auto g = rx.b0 / rx.a0;
        EXPECT_NEAR(g.real(), t1.Re[i], 1e-6);
        EXPECT_NEAR(g.imag(), t1.Im[i], 1e-6);
      }
      if (mode == 3)
        link.SetEcalStandards(standard, "Load");
      else
        link.SetEcalStandards("Load", standard);
      // The standard now sits on the module's other port, with the load on the one just measured.
      const CalKitDef& p2 = state.kit.P2();
      const StandardDataTable& t2 = standard[0] == 'S' ? p2.ShortData : standard[0] == 'O' ? p2.OpenData : p2.LoadData;
      for (int i : {0, 123, 200}) {
        const auto rx = analyser.Receivers(t2.Freq[i], true);
        const auto g = rx.b3 / rx.a3;
        EXPECT_NEAR(g.real(), t2.Re[i], 1e-6);
        EXPECT_NEAR(g.imag(), t2.Im[i], 1e-6);
      }
    }
    link.CloseEcal();
  }
}

}  // namespace
}  // namespace vorn
