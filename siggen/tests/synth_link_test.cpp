/*
 * Checks the USB link to the synthesizer at two levels. The command builders are compared with
 * exact byte traces, and a scripted driver plays back failures and split replies so that the order
 * of driver calls during open, read, write and recovery can be compared. The last tests use the
 * simulated synthesizer for the alive test and for an unplugged device. Time comes from a manual
 * clock, so waits of several seconds are measured without being spent.
 */
#include "siggen/synth_link.h"

#include <gtest/gtest.h>

#include "instrument/tests/scripted_ft_driver.h"
#include "siggen/synth_commands.h"
#include "siggen/tests/synth_fixture.h"

namespace vorn::test {
namespace {

// Every byte differs from the others, so a swapped, lost or repeated one shows in the trace.
SynthRecordBytes Counting() {
  SynthRecordBytes r{};
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(i + 1);
  return r;
}

TEST(SynthCommands, ByteTraces) {
  struct Case {
    std::optional<std::string> cmd;
    const char* hex;
  };
  // Addresses go high byte first, two bytes wide in a memory read (154 is 00 9A) and three in
  // record writes and runs (1038 is 00 04 0E). A list run is its prefix, the address, a two-byte
  // count and a two-byte dwell: 101 is 00 65 and 74 is 00 4A.
  const Case cases[] = {
      {SynthMemReadCmd(11, 154), "50 0B 00 9A"},
      {SynthMemReadCmd(70, 8152), "50 46 1F D8"},
      {SynthRunPointCmd(kSynthCwPoint), "59 49 01 FC 10"},
      {SynthRecordWriteCmd(1038, Counting()),
       "57 0E 00 04 0E 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E"},
      {SynthPhaseCmd(82), "59 51 00 52"},
      {SynthPhaseCmd(16384), "59 51 40 00"},
      {SynthTriggerCmd(2), "59 54 02"},
      {SynthListModeCmd(0x0F), "59 41 0F"},
      {SynthListRunCmd("YB", 1024, 101, 74), "59 42 00 04 00 00 65 00 4A"},
  };
  for (const Case& c : cases) {
    // Asserted, because the next line dereferences the optional.
    ASSERT_TRUE(c.cmd.has_value()) << c.hex;
    EXPECT_EQ(Hex(*c.cmd), c.hex);
  }
  // A field that does not fit is never sent wrapped.
  EXPECT_FALSE(SynthRunPointCmd(16777216));
  // The refused values are negative or too large for their field: 16777216 needs a fourth address
  // byte, 65536 and 70000 a third byte, and 256 a second length byte. Wrapped, 65536 would turn
  // into 0 and address the wrong place.
  EXPECT_FALSE(SynthRunPointCmd(-1));
  EXPECT_FALSE(SynthPhaseCmd(65536));
  EXPECT_FALSE(SynthMemReadCmd(256, 0));
  EXPECT_FALSE(SynthMemReadCmd(11, 65536));
  EXPECT_FALSE(SynthMemWriteCmd(1024, std::string(256, 'x')));
  EXPECT_FALSE(SynthListRunCmd("X", 1024, 70000, 0));
}

struct LinkOnScript : ::testing::Test {
  // The clock is declared first because members are built in this order, and both the driver and
  // the link are given it.
  ManualClock clock;
  ScriptedFtDriver drv{clock};
  SynthLink link{drv, &clock};
};

TEST_F(LinkOnScript, OpenRetriesOnceThenConfigures) {
  drv.Script("OpenEx", {FT_DEVICE_NOT_FOUND});
  EXPECT_EQ(link.OpenSynth(kSynthDescription), "OK");
  // The failed open leaves handle 0, and it is this handle that is closed and cycled before the
  // second attempt. That one yields handle 7, which gets all the settings. The trailing 2 means
  // open by description; 1 is by serial number.
  EXPECT_EQ(drv.calls, (std::vector<std::string>{
                           "OpenEx(VornSource Series Synthesizer,2)", "Close(0)", "CyclePort(0)",
                           "OpenEx(VornSource Series Synthesizer,2)", "SetTimeouts(7,4000,4000)",
                           "SetUSBParameters(7,512,512)", "SetLatencyTimer(7,1)",
                           "SetFlowControl(7,0x0100,0x11,0x13)"}));
  EXPECT_EQ(link.LastSynthDescription(), kSynthDescription);
}

TEST_F(LinkOnScript, SettingFailuresCloseTheDevice) {
  struct Case {
    const char* op;
    const char* answer;
  };
  for (const Case c : {Case{"SetTimeouts", "SetTimeouts Failed"}, Case{"SetUSBParameters", "Set USB Failed"},
                       Case{"SetLatencyTimer", "Latency Timer Set Failed"},
                       Case{"SetFlowControl", "Flow Control Set Failed"}}) {
    // Every case has its own driver, so the first and last calls checked below belong to that case
    // alone.
    ManualClock clk;
    ScriptedFtDriver d{clk};
    SynthLink l{d, &clk};
    d.Script(c.op, {FT_IO_ERROR});
    EXPECT_EQ(l.OpenSynthBySerial("VS001234"), c.answer);
    EXPECT_EQ(d.calls.front(), "OpenEx(VS001234,1)");
    EXPECT_EQ(d.calls.back(), "Close(7)") << c.op;
    EXPECT_EQ(l.LastSynthDescription(), "");  // an open by serial number records nothing
  }
  // When closing after a failed setting fails too, the answer names the close and not the setting.
  drv.Script("SetTimeouts", {FT_IO_ERROR});
  drv.Script("Close", {FT_IO_ERROR});
  EXPECT_EQ(link.OpenSynth(kSynthDescription), "Close Failed");
}

TEST_F(LinkOnScript, BothOpensFailing) {
  drv.Script("OpenEx", {FT_DEVICE_NOT_FOUND, FT_DEVICE_NOT_FOUND});
  EXPECT_EQ(link.OpenSynth(kSynthDescription), "Open Failed");
  // Open, close, cycle and open again: there is no third attempt, and no setting is tried without
  // a device.
  EXPECT_EQ(drv.calls.size(), 4u);
  EXPECT_EQ(link.LastSynthDescription(), "");
}

TEST_F(LinkOnScript, ReadAsksOnlyForWhatIsMissing) {
  ASSERT_EQ(link.OpenSynth(kSynthDescription), "OK");
  drv.calls.clear();
  // The reply comes in two parts with a pause between them; the next reply follows.
  drv.Send("abc");
  drv.SendTimeout();
  drv.Send("defghijk");
  drv.Send("R");
  EXPECT_EQ(link.ReadSynth(11), "abcdefghijk");
  // After 3 of 11 bytes, the second read asks for 8. Asking for 11 again would swallow the "R"
  // that belongs to the next reply.
  EXPECT_EQ(drv.calls, (std::vector<std::string>{"Read(7,11)", "Read(7,8)"}));
  EXPECT_EQ(link.ReadSynth(1), "R");  // not eaten by the read before
}

TEST_F(LinkOnScript, ReadEndsOnTimeOutOrDriverError) {
  ASSERT_EQ(link.OpenSynth(kSynthDescription), "OK");
  drv.Send("12345");
  const uint32_t t0 = clock.NowMs();
  EXPECT_EQ(link.ReadSynth(11), "12345");
  // The pass that got the 5 bytes and the pass that got none each waited out the time-out.
  EXPECT_EQ(ElapsedMs(t0, clock.NowMs()), 8000u);
  drv.Send("xyz");
  // On a driver error the answer is empty although three bytes were waiting.
  drv.Script("Read", {FT_INVALID_HANDLE});
  EXPECT_EQ(link.ReadSynth(3), "");
  EXPECT_EQ(link.ReadSynth(0), "");
}

TEST_F(LinkOnScript, WriteIsRecoveredAndRepeatedWhole) {
  ASSERT_EQ(link.OpenSynth(kSynthDescription), "OK");
  drv.calls.clear();
  drv.Script("Write", {FT_IO_ERROR});
  // The command is sent again from its first byte, not from where the failed write stopped.
  EXPECT_EQ(link.SendSynth("YQ\x01\x02"), "OK");
  EXPECT_EQ(drv.calls, (std::vector<std::string>{"Write(7,'YQ\\x01\\x02')", "CyclePort(7)",
                                                 "Write(7,'YQ\\x01\\x02')"}));
  // A port that does not cycle is opened again by its description and purged.
  drv.calls.clear();
  drv.Script("Write", {FT_IO_ERROR, FT_IO_ERROR});
  drv.Script("CyclePort", {FT_IO_ERROR});
  EXPECT_EQ(link.SendSynth("H"), "Error");
  ASSERT_GE(drv.calls.size(), 4u);
  EXPECT_EQ(drv.calls[2], "OpenEx(VornSource Series Synthesizer,2)");
  // The purge uses handle 8, the one from the re-open, not the old 7.
  EXPECT_EQ(drv.calls[drv.calls.size() - 2], "Purge(8,2)");
}

using SynthLinkSim = SynthFixture;

TEST_F(SynthLinkSim, AliveTestReopensByDescriptionOnce) {
  // Opened by serial number on purpose: the re-open further down must still go by description.
  ASSERT_EQ(s.link.OpenSynthBySerial("VS001234"), "OK");
  sim.SetAliveReply('S');
  s.link.CheckSynth();
  EXPECT_FALSE(s.link.NoResponse());
  EXPECT_EQ(sim.CommandNames(), (std::vector<std::string>{"Q"}));

  sim.SetAliveReply(std::nullopt);
  drv.ClearCalls();
  const uint32_t t0 = clock.NowMs();
  s.link.CheckSynth();
  EXPECT_TRUE(s.link.NoResponse());
  std::vector<std::string> opens;
  for (const SimDriverCall& c : drv.Calls())
    if (c.call == SimCall::OpenEx) opens.push_back(c.text);
  // The held handle makes the first attempt fail; the second opens by description.
  EXPECT_EQ(opens, (std::vector<std::string>{kSynthDescription, kSynthDescription}));
  EXPECT_GE(ElapsedMs(t0, clock.NowMs()), 2 * 4000u + 500u);
  // The command log was not cleared, so the first Q is the answered one and the other two are the
  // silent ones before and after the re-open.
  EXPECT_EQ(sim.CommandNames(), (std::vector<std::string>{"Q", "Q", "Q"}));

  // An answer after the re-open clears the flag again.
  sim.SetAliveReply('R');
  s.link.CheckSynth();
  EXPECT_FALSE(s.link.NoResponse());
}

TEST_F(SynthLinkSim, UnpluggedSynthesizerEndsEveryCallCleanly) {
  Find();
  drv.Unplug(sim);
  const uint32_t t0 = clock.NowMs();
  EXPECT_EQ(s.link.SendSynth("H"), "Error");
  EXPECT_EQ(s.link.ReadSynth(3), "");
  EXPECT_EQ(s.link.PurgeSynth(), "Error");
  // Send, read and purge together must give up within 10 s of simulated time.
  EXPECT_LT(ElapsedMs(t0, clock.NowMs()), 10000u);
}

}  // namespace
}  // namespace vorn::test
