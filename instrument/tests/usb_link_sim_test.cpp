// The link end to end on the simulated analyser, through the simulator driver.

#include <gtest/gtest.h>

#include "instrument/usb_link.h"
#include "platform/services.h"
#include "platform/usb/sim_driver.h"
#include "sim/analyser_sim.h"

namespace vorn {
namespace {

std::string IdentityRead(int block) {
  const uint16_t address = static_cast<uint16_t>((block - 1) * 11);
  return std::string{'P', 11, static_cast<char>(address >> 8), static_cast<char>(address & 0xFF)};
}

struct SimLinkFixture : ::testing::Test {
  TestServices ts;
  VnaState state;
  AnalyserSim analyser;
  SimDriver drv{ts.clock};
  Services svc = ts.Get();
  UsbLink link{state, drv, svc};

  void SetUp() override {
    drv.Attach(analyser);
    ASSERT_EQ(link.OpenUSB("VornVNA Series Analyzer"), "OK");
    state.run.InstrumentConnected = true;
  }
};

TEST_F(SimLinkFixture, ReadsTheIdentityBlocks) {
  ASSERT_EQ(link.SendUSB(IdentityRead(1)), "OK");
  EXPECT_EQ(link.ReadUSB(11), "VornVNA 506");
  analyser.SetBatchAndSerial(12345, 678);
  ASSERT_EQ(link.SendUSB(IdentityRead(2)), "OK");
  EXPECT_EQ(link.ReadUSB(11).substr(0, 10), "1234500678");
  EXPECT_EQ(link.USBQueueCount(), 0);
  ASSERT_FALSE(analyser.Commands().empty());
  EXPECT_EQ(analyser.Commands().back().command, "P");

  link.CheckInstrument();
  EXPECT_FALSE(state.run.NoResponse);
  ASSERT_EQ(link.SendUSB("H"), "OK");
  EXPECT_TRUE(link.WaitAck());
  EXPECT_TRUE(ts.prompter.shown.empty());
}

TEST_F(SimLinkFixture, UnplugMidReadRecoversAndDoesNotHang) {
  ASSERT_EQ(link.SendUSB(IdentityRead(1)), "OK");
  EXPECT_EQ(link.ReadUSB(5), "VornV");
  drv.Unplug(analyser);
  const uint32_t t0 = ts.clock.NowMs();
  // The rest never comes: the read recovers once (the reopen fails, so the message box),
  // tries again and gives an empty reply.
  drv.ClearCalls();
  EXPECT_EQ(link.ReadUSB(6), "");
  // Read, recovery (cycle, close, two opens of two attempts each, purge), read again.
  const std::vector<std::string> path = {"Read",      "CyclePort", "Close",  "OpenEx", "Close",
                                         "CyclePort", "OpenEx",    "OpenEx", "Close",  "CyclePort",
                                         "OpenEx",    "Purge",     "Read"};
  EXPECT_EQ(drv.CallNames(), path);
  EXPECT_EQ(ts.prompter.MessageTexts(),
            std::vector<std::string>{"USB error. Unplug and replug the USB connector to continue"});
  EXPECT_EQ(ts.pump.count, 1);
  const uint32_t took = ElapsedMs(t0, ts.clock.NowMs());
  EXPECT_GE(took, 101u + 2001u + 201u);
  EXPECT_LE(took, 2u * 4000u + 101u + 2001u + 201u);

  // Plugged in again, the alive test brings the link back.
  drv.Plug(analyser);
  link.CheckInstrument();
  EXPECT_FALSE(state.run.NoResponse);
  ASSERT_EQ(link.SendUSB(IdentityRead(1)), "OK");
  EXPECT_EQ(link.ReadUSB(11), "VornVNA 506");
}

TEST_F(SimLinkFixture, SilentAnalyserGivesNoResponse) {
  drv.SetSilent(analyser, true);
  link.CheckInstrument();
  EXPECT_TRUE(state.run.NoResponse);
  EXPECT_TRUE(ts.prompter.shown.empty()) << "the reopen works, so no message box";
  drv.SetSilent(analyser, false);
  link.CheckInstrument();
  EXPECT_FALSE(state.run.NoResponse);
}

}  // namespace
}  // namespace vorn
