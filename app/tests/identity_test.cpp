// Identity blocks, the serial number, the Hardware Information window and the window
// scaling.

#include "app/identity.h"

#include <gtest/gtest.h>

#include "app/window_layout.h"
#include "instrument/usb_link.h"
#include "platform/usb/sim_driver.h"
#include "sim/analyser_sim.h"

namespace vorn {
namespace {

// Entry 0 is a placeholder so that the array index equals the block number; the loop starts at 1
// and leaves b[0] as initialised. The texts carry trailing blanks, which the expected window text
// keeps, apart from the bare "4.8" of block 10.
IdentityBlocks SampleBlocks() {
  IdentityBlocks b{};
  const char* texts[] = {"",           "KT52-70-61 ", "1234500678 ", "DWG-0042   ", "B          ",
                         "MB-778     ", "unused 6   ", "unused 7   ", "CT-11      ", "C          ",
                         "4.8",        "unused 11  ", "unused 12  ", "unused 13  ", "2025-03-14 ",
                         "HW-9001    "};
  for (int i = 1; i <= 15; ++i) b[static_cast<size_t>(i)] = texts[i];
  return b;
}

// Some blocks are rewritten on their way to the window: the sample model in block 1 comes out as
// "VornVNA 506", and block 2, "1234500678 ", as "12345/00678".
TEST(Identity, TextOfTheHardwareInformationWindow) {
  const std::string golden =
      " Model: \t\tVornVNA 506\r\n"
      " S/N: \t\t12345/00678\r\n"
      " DWG: \t\tDWG-0042   Iss: B          \r\n"
      " Main board S/N: \tMB-778     \r\n"
      " N/A: \t\tunused 6   \r\n"
      " N/A: \t\tunused 7   \r\n"
      " Controller DWG: \tCT-11      Iss:C          \r\n"
      " Embedded S/W:\tV4.8\r\n"
      " N/A:\t\tunused 11  \r\n"
      " N/A:\t\tunused 12  \r\n"
      " N/A:\t\tunused 13  \r\n"
      " Build Date: \t2025-03-14 \r\n"
      " Hardware S/N: \tHW-9001    \r\n";
  IdentityBlocks b = SampleBlocks();
  EXPECT_EQ(IdentityText(b), golden);
  // Any other model text is shown as read.
  b[1] = "KT52-70-62 ";
  // The 22 characters are the 10 of the label and its tabs, the 11 of the block and the carriage
  // return, so nothing may come between the block and the line end.
  EXPECT_EQ(IdentityText(b).substr(0, 22), " Model: \t\tKT52-70-62 \r");
}

// The first five characters go before the slash and the next five after it, where they are also
// read as the number. For "00001   42 " the text keeps the blanks while the number is 42; letters
// or a block that is too short give 0.
TEST(Identity, SerialNumberAndTextOfBlock2) {
  struct Case {
    const char* block2;
    int serial;
    const char* text;
  } cases[] = {
      {"1234500678 ", 678, "12345/00678"},
      {"0000199999 ", 99999, "00001/99999"},  // above 32767: held in 32 bits
      {"00001   42 ", 42, "00001/   42"},
      {"0000100000 ", 0, "00001/00000"},
      {"00001ABCDE ", 0, "00001/ABCDE"},
      {"0001", 0, "0001/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SerialFromBlock(c.block2), c.serial) << c.block2;
    EXPECT_EQ(SerialTextFromBlock(c.block2), c.text) << c.block2;
  }
  // The length is given because the command contains zero bytes, at which a plain C string would
  // end.
  EXPECT_EQ(IdentityBlockCommand(1), std::string("P\x0b\x00\x00", 4));
  EXPECT_EQ(IdentityBlockCommand(15), std::string("P\x0b\x00\x9a", 4));
}

// Members are constructed in declaration order, and later ones use earlier ones: driver takes the
// clock of ts, and link takes state, driver and svc. Reordering them would hand out objects not
// yet constructed.
struct HardwareInfo : ::testing::Test {
  TestServices ts;
  VnaState state;
  AnalyserSim sim;
  SimDriver driver{ts.clock};
  Services svc = ts.Get();
  UsbLink link{state, driver, svc};
  void SetUp() override {
    driver.Attach(sim);
    ASSERT_EQ(link.OpenUSB("VornVNA Series Analyzer"), kUsbOk);
    state.run.InstrumentConnected = true;
    sim.SetBatchAndSerial(12345, 678);
    sim.SetIdentityBlock(15, "HW-9001");
  }
};

TEST_F(HardwareInfo, RefreshReadsEveryBlockAndTheVersion) {
  HardwareInfoController c(state, link, svc);
  // Switched on beforehand so that the checks can tell a timer running after a good read from one
  // left stopped after a failed read.
  ts.timer1.SetEnabled(true);
  c.Form_Load();
  EXPECT_TRUE(c.Form.Visible);
  EXPECT_NE(c.Text1.Caption.find(" Model: \t\tVornVNA 506\r\n S/N: \t\t12345/00678\r\n"), std::string::npos);
  EXPECT_NE(c.Text1.Caption.find(" Embedded S/W:\tV4.8\r\n"), std::string::npos);
  EXPECT_NE(c.Text1.Caption.find(" Hardware S/N: \tHW-9001    \r\n"), std::string::npos);
  EXPECT_TRUE(ts.timer1.Enabled());
  int reads = 0;
  for (const auto& cmd : sim.Commands()) reads += cmd.command == "P";
  EXPECT_EQ(reads, 15);

  // A silent analyser: "No Response", the text stays, Timer1 stays stopped.
  const std::string before = c.Text1.Caption;
  // Changes the analyser's serial data first, so a caption that did get refreshed would differ
  // from before.
  sim.SetBatchAndSerial(1, 2);
  driver.SetSilent(sim, true);
  c.Command2_Click();
  EXPECT_EQ(ts.prompter.MessageTexts(), (std::vector<std::string>{"No Response"}));
  EXPECT_EQ(ts.prompter.shown[0].title, kHardwareInfoTitle);
  EXPECT_EQ(ts.prompter.shown[0].icon, MsgIcon::Critical);
  EXPECT_EQ(c.Text1.Caption, before);
  EXPECT_FALSE(ts.timer1.Enabled());
  c.Command1_Click();
  EXPECT_FALSE(c.Form.Visible);
}

TEST_F(HardwareInfo, DemoModeKeepsTheStartUpText) {
  HardwareInfoController c(state, link, svc);
  state.run.InDemoMode = true;
  c.ShowText("demo identity");
  c.Command2_Click();
  EXPECT_EQ(c.Text1.Caption, "demo identity");
  EXPECT_TRUE(driver.Calls().size() <= 8u);  // only the open's configuration
}

// The starting values 5, "kept" and "x" are markers that show which outputs were written. Without
// an answer the serial number and its text keep theirs, whereas the version is overwritten with
// "0.0".
TEST_F(HardwareInfo, ReadHardwareInfoChangesNothingWithoutAnAnswer) {
  int serial = 5;
  state.id.SerialText = "kept";
  driver.SetSilent(sim, true);
  ReadHardwareInfo(state, link, ts.prompter, serial);
  EXPECT_EQ(serial, 5);
  EXPECT_EQ(state.id.SerialText, "kept");
  std::string version = "x";
  ReadFirmwareVersion(link, state, version);
  EXPECT_EQ(version, "0.0");

  driver.SetSilent(sim, false);
  state.Variant = BuildVariant::Library;  // the library sets the serial number only
  ReadHardwareInfo(state, link, ts.prompter, serial);
  EXPECT_EQ(serial, 678);
  EXPECT_EQ(state.id.SerialText, "kept");
}

TEST(WindowScaling, FactorsPositionsAndSizes) {
  struct Case {
    int pxW, pxH;
    // v is the screen height over 768 and h the width over 1024: 1080 / 768 = 1.40625 and 1920 /
    // 1024 = 1.875. These fractions are exact in binary, so EXPECT_EQ can compare them.
    float v, h;           // stored factors
    double startL, startT;  // START inside its frame
    // Kept apart from v and h because at 800 x 600 the stored factors are 0.78125 while the layout
    // is multiplied by 1.
    double widthFactor, heightFactor;
  } cases[] = {
      {1920, 1080, 1.40625f, 1.875f, 450, 675, 1.875, 1.40625},
      {1024, 768, 1.0f, 1.0f, 240, 480, 1, 1},
      {800, 600, 0.78125f, 0.78125f, 240, 480, 1, 1},  // smaller: sizes kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pxW);
    WindowLayout l = DesignedMainWindowLayout();
    const WindowLayout designed = l;
    std::array<float, 2> scale{};
    ScaleFormToScreen(c.pxW * kTwipsPerPixel, c.pxH * kTwipsPerPixel, l, scale);
    EXPECT_EQ(scale[0], c.v);
    EXPECT_EQ(scale[1], c.h);
    EXPECT_DOUBLE_EQ(l.width, 14910 * c.widthFactor);
    EXPECT_DOUBLE_EQ(l.height, 10350 * c.heightFactor);
    const TwipsRect start = l.Find("StartMeasurement")->place;
    EXPECT_DOUBLE_EQ(start.left, c.startL);
    EXPECT_DOUBLE_EQ(start.top, c.startT);
    EXPECT_DOUBLE_EQ(start.width, 975 * c.widthFactor);
    // Unscaled sizes and the table's positions ("Enhance" at 9220).
    EXPECT_EQ(l.Find("DisplayLabel")->place.width, designed.Find("DisplayLabel")->place.width);
    EXPECT_DOUBLE_EQ(l.Find("SetEnhancement")->place.top, 9220 * c.heightFactor);
    EXPECT_DOUBLE_EQ(l.Find("SaveonTrig")->place.left, 4680 * c.widthFactor);
    EXPECT_EQ(l.Find("SaveonTrig")->place.height, 255);
    EXPECT_DOUBLE_EQ(l.line2.x2, 4600 * c.widthFactor);
    EXPECT_DOUBLE_EQ(l.line1.y1, 400 * c.heightFactor);
  }
}

}  // namespace
}  // namespace vorn
