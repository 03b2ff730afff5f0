// The link end to end on the simulated analyser, through the simulator driver.

#include <gtest/gtest.h>

#include <functional>

#include "instrument/usb_link.h"
#include "platform/services.h"
#include "platform/usb/sim_driver.h"
#include "sim/analyser_sim.h"

namespace vorn {
namespace {

// Builds the read command for an 11-byte identity block, numbered from 1: 'P', the length, then
// the byte address with its high byte first. Block 2 starts at (2 - 1) * 11 = 11 and gives 'P',
// 11, 0, 11. The braced list sets the string's length, so zero address bytes are kept and do not
// end the command.
std::string IdentityRead(int block) {
  const uint16_t address = static_cast<uint16_t>((block - 1) * 11);
  return std::string{'P', 11, static_cast<char>(address >> 8), static_cast<char>(address & 0xFF)};
}

// The members are declared in order of need: the driver uses the clock in ts, and the link uses
// the state, the driver and the services. Reordering them would hand the link objects that are not
// built yet.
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
    // Without this flag WaitAck returns false without reading.
    state.run.InstrumentConnected = true;
  }
};

TEST_F(SimLinkFixture, ReadsTheIdentityBlocks) {
  ASSERT_EQ(link.SendUSB(IdentityRead(1)), "OK");
  EXPECT_EQ(link.ReadUSB(11), "VornVNA 506");
  analyser.SetBatchAndSerial(12345, 678);
  ASSERT_EQ(link.SendUSB(IdentityRead(2)), "OK");
  // The batch and the serial number are five digits each, so 678 is padded to 00678. The eleventh
  // character of the block is left unchecked.
  EXPECT_EQ(link.ReadUSB(11).substr(0, 10), "1234500678");
  EXPECT_EQ(link.USBQueueCount(), 0);
  // Guards the back() below, which is undefined on an empty list.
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
  // Takes 5 of the 11 bytes, so the unplug comes with 6 still owed.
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
  // The lower bound is the recovery's three waits alone, 101 + 2001 + 201 = 2303 ms. The upper
  // bound adds a full time-out of 4000 ms for both reads, 10303 ms, so the test holds whether a
  // read on an unplugged device fails at once or waits.
  EXPECT_GE(took, 101u + 2001u + 201u);
  EXPECT_LE(took, 2u * 4000u + 101u + 2001u + 201u);

  // Plugged in again, the alive test brings the link back.
  drv.Plug(analyser);
  // The handle from before the unplug is of no use now, so success here depends on the reopen
  // inside CheckInstrument.
  link.CheckInstrument();
  EXPECT_FALSE(state.run.NoResponse);
  ASSERT_EQ(link.SendUSB(IdentityRead(1)), "OK");
  EXPECT_EQ(link.ReadUSB(11), "VornVNA 506");
}

// With a second analyser on the bus, the alive test and the recovery of a lost link open
// again only the analyser that was open, by its serial number, never the other one found
// by the model's description.
TEST_F(SimLinkFixture, ALostAnalyserIsNeverReplacedByAnother) {
  AnalyserSim other;
  other.SetUsbSerialNumber("VNA00999");
  drv.Attach(other);
  // The other analyser stays on the bus, so an open by description alone could find it.
  drv.Unplug(analyser);
  drv.ClearCalls();
  link.CheckInstrument();
  EXPECT_TRUE(state.run.NoResponse);
  EXPECT_EQ(link.SendUSB(IdentityRead(1)), "Error");
  link.RecoverUSB();
  // Covers the opens made by the alive test and by the explicit recovery, since the log was
  // cleared just before them.
  for (const SimDriverCall& c : drv.Calls()) {
    if (c.call != SimCall::OpenEx) continue;
    EXPECT_EQ(c.text, analyser.SerialNumber()) << c.ToString();
  }
  // Opening by the right serial number is not enough; no command may have reached the other
  // analyser either.
  EXPECT_TRUE(other.Commands().empty());

  drv.Plug(analyser);
  link.CheckInstrument();
  EXPECT_FALSE(state.run.NoResponse);
  ASSERT_EQ(link.SendUSB(IdentityRead(1)), "OK");
  EXPECT_EQ(link.ReadUSB(11), "VornVNA 506");
  EXPECT_TRUE(other.Commands().empty());
}

TEST_F(SimLinkFixture, SilentAnalyserGivesNoResponse) {
  // A silent analyser can still be opened but does not reply, which separates this case from an
  // unplugged one.
  drv.SetSilent(analyser, true);
  link.CheckInstrument();
  EXPECT_TRUE(state.run.NoResponse);
  EXPECT_TRUE(ts.prompter.shown.empty()) << "the reopen works, so no message box";
  drv.SetSilent(analyser, false);
  link.CheckInstrument();
  EXPECT_FALSE(state.run.NoResponse);
}


// The link's edge cases on the simulator driver's fault injection, each from a closed
// link: the result, the time on the manual clock and whether a recovery ran.
struct SimEdgeCase {
  const char* name;
  // Runs before the link is opened, so a fault meant for a later stage must name a call the open
  // does not make, such as Write.
  std::function<void(SimDriver&, AnalyserSim&)> faults;
  std::function<std::string(UsbLink&, SimDriver&)> run;
  std::string result;
  // Compared exactly. The manual clock makes this possible, because its time comes only from
  // simulated waits and time-outs.
  uint32_t elapsedMs;
  int cyclePorts;
};
void PrintTo(const SimEdgeCase& c, std::ostream* os) { *os << c.name; }

class SimEdgeTest : public ::testing::TestWithParam<SimEdgeCase> {
protected:
  TestServices ts;
  VnaState state;
  AnalyserSim analyser;
  SimDriver drv{ts.clock};
  Services svc = ts.Get();
  UsbLink link{state, drv, svc};
};

TEST_P(SimEdgeTest, FaultsGiveTheLinksResults) {
  const SimEdgeCase& c = GetParam();
  drv.Attach(analyser);
  state.run.InstrumentConnected = true;
  c.faults(drv, analyser);
  const uint32_t t0 = ts.clock.NowMs();
  EXPECT_EQ(c.run(link, drv), c.result);
  EXPECT_EQ(ElapsedMs(t0, ts.clock.NowMs()), c.elapsedMs);
  int cycles = 0;
  for (const SimDriverCall& call : drv.Calls()) cycles += call.call == SimCall::CyclePort ? 1 : 0;
  EXPECT_EQ(cycles, c.cyclePorts);
  EXPECT_TRUE(ts.prompter.shown.empty());
}

// Opens the link and runs the step only if that worked. The "open: " prefix keeps a failed open
// from passing for the step's own result, as both may read "Error" or the like.
std::string OpenThen(UsbLink& l, const std::function<std::string(UsbLink&)>& then) {
  const std::string opened = l.OpenUSB("VornVNA Series Analyzer");
  return opened == "OK" ? then(l) : "open: " + opened;
}

std::string ConfiguredAs(UsbLink& l, SimDriver& d) {
  const SimPortSettings* s = d.Settings(l.Handle());
  // The driver has no settings for a handle that is not open.
  if (s == nullptr) return "closed";
  return std::to_string(s->readTimeoutMs) + "/" + std::to_string(s->writeTimeoutMs) + " " +
         std::to_string(s->inSize) + "/" + std::to_string(s->outSize) + " " +
         std::to_string(s->latencyMs) + " " + std::to_string(s->flowMode) + " " +
         std::to_string(s->xon) + "/" + std::to_string(s->xoff);
}

// A single failed write costs one recovery, 101 + 2001 = 2102 ms with one port cycle; the extra
// 201 ms wait is absent because the first reopen works. A second failure in a row ends in "Error"
// without a second recovery, so the time and the cycle count are the same.
INSTANTIATE_TEST_SUITE_P(
    Link, SimEdgeTest,
    ::testing::Values(
        SimEdgeCase{"NoDeviceTwice",
                    [](SimDriver& d, AnalyserSim&) { d.FailNext(SimCall::OpenEx, 2); },
                    [](UsbLink& l, SimDriver&) {
                      const std::string opened = l.OpenUSB("VornVNA Series Analyzer");
                      // The brackets make a description that is still empty visible in the
                      // compared text.
                      return opened + " [" + l.UsbDescription() + "]";
                    },
                    "Open Failed []", 0, 1},
        SimEdgeCase{"SecondAttemptConfigures",
                    [](SimDriver& d, AnalyserSim&) { d.FailNext(SimCall::OpenEx, 1); },
                    [](UsbLink& l, SimDriver& d) {
                      return OpenThen(l, [&d](UsbLink& k) { return ConfiguredAs(k, d); });
                    },
                    "4000/4000 512/512 1 256 17/19", 0, 1},
        SimEdgeCase{"StepThenCloseFail",
                    [](SimDriver& d, AnalyserSim&) {
                      d.FailNext(SimCall::SetLatencyTimer);
                      // OpenEx itself succeeds here, so there is no second attempt and no port
                      // cycle.
                      d.FailNext(SimCall::Close);
                    },
                    [](UsbLink& l, SimDriver&) { return l.OpenUSB("VornVNA Series Analyzer"); },
                    "Close Failed", 0, 0},
        SimEdgeCase{"FiveOfElevenAfterOneTimeOut",
                    [](SimDriver& d, AnalyserSim& a) { d.CutNextReply(a, 5); },
                    [](UsbLink& l, SimDriver&) {
                      return OpenThen(l, [](UsbLink& k) {
                        k.SendUSB(IdentityRead(1));
                        return k.ReadUSB(11);
                      });
                    },
                    "VornV", 4000, 0},
        SimEdgeCase{"WriteFailsOnceRecoversAndRetries",
                    [](SimDriver& d, AnalyserSim&) { d.FailNext(SimCall::Write, 1); },
                    [](UsbLink& l, SimDriver&) {
                      return OpenThen(l, [](UsbLink& k) {
                        const std::string sent = k.SendUSB("H");
                        // The acknowledgement shows that the command arrived after the recovery,
                        // on the reopened device.
                        return sent + (k.WaitAck() ? " *" : " no ack");
                      });
                    },
                    "OK *", 101 + 2001, 1},
        SimEdgeCase{"WriteFailsTwice",
                    [](SimDriver& d, AnalyserSim&) { d.FailNext(SimCall::Write, 2); },
                    [](UsbLink& l, SimDriver&) { return OpenThen(l, [](UsbLink& k) { return k.SendUSB("H"); }); },
                    "Error", 101 + 2001, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vorn
