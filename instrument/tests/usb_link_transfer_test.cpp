// Writes, reads, purges, the recovery, the waits and the demo routing of the link.

#include <gtest/gtest.h>

#include <time.h>

#include <functional>

#include "instrument/tests/link_fixture.h"

namespace vorn::test {
namespace {

// Holds the bytes 0 to 255 once each, to catch a path that stops at a zero or converts characters.
// The counter is an int because an 8-bit one would wrap before reaching 256 and the loop would not
// end.
std::string AllByteValues() {
  std::string s;
  for (int v = 0; v < 256; ++v) s.push_back(static_cast<char>(v));
  return s;
}

// One read that must finish without recovery: the bytes and statuses the driver gives, the length
// asked for, then the reply, the time taken and the number of driver reads.
struct ReadCase {
  const char* name;
  std::string rx;
  std::vector<FtStatus> readStatuses;
  int32_t n;
  std::string reply;
  uint32_t elapsedMs;
  int reads;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }


class ReadTest : public LinkFixture, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadTest, ReadUSB) {
  const ReadCase& c = GetParam();
  OpenAnalyser();
  // Queues the reply before the clock is sampled, so the measured time is that of the read alone.
  drv.Send(c.rx);
  drv.Script("Read", c.readStatuses);
  uint32_t t0 = ts.clock.NowMs();
  EXPECT_EQ(link.ReadUSB(c.n), c.reply);
  EXPECT_EQ(Elapsed(t0), c.elapsedMs);
  EXPECT_EQ(drv.Count("Read"), c.reads);
  EXPECT_EQ(drv.Count("CyclePort") + drv.Count("Close"), 0) << "no recovery";
  EXPECT_TRUE(ts.prompter.shown.empty());
}

// "FiveOfEleven" gets 5 bytes and returns them after one 4000 ms time-out; asking again for the
// missing 6 would make a second driver call. FT_IO_ERROR is treated like success when bytes came
// with it, unlike the other driver errors.
INSTANTIATE_TEST_SUITE_P(
    Link, ReadTest,
    ::testing::Values(
        // One driver call per reply: a short one waits out the read time-out once.
        ReadCase{"FiveOfEleven", "ABCDE", {}, 11, "ABCDE", 4000, 1},
        ReadCase{"Exact", "Hello", {}, 5, "Hello", 0, 1},
        ReadCase{"EveryByteValue", AllByteValues(), {}, 256, AllByteValues(), 0, 1},
        ReadCase{"IoErrorCountsAsSuccess", "abc", {FT_IO_ERROR}, 3, "abc", 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkFixture, BytesADriverErrorCameWithAreNotTaken) {
  // A driver error (not a time-out, not an I/O error) gives nothing: the link recovers
  // and reads again.
  OpenAnalyser();
  drv.Send("xyz");
  // One scripted failure: the first read drops "xyz" along with the error, and the second, after
  // the recovery, finds nothing left.
  drv.Script("Read", {FT_OTHER_ERROR});
  EXPECT_EQ(link.ReadUSB(3), "");
  EXPECT_EQ(drv.Count("Read"), 2);
  EXPECT_EQ(drv.Count("CyclePort"), 1);
}

TEST_F(LinkFixture, ATimeOutDoesNotShortenTheNextRead) {
  OpenAnalyser();
  drv.Send("ABCDE");
  // Marks the end of the first reply, so that the bytes queued next are not used to fill it up.
  // The second read must again ask for 11, not for the 5 that came last time.
  drv.SendTimeout();
  drv.Send("0123456789X");
  EXPECT_EQ(link.ReadUSB(11), "ABCDE");
  EXPECT_EQ(link.ReadUSB(11), "0123456789X");
}

// A length of zero or less returns at once, before the driver is called, so it cannot cost a
// time-out or start a recovery.
TEST_F(LinkFixture, ZeroLengthReadAsksNothing) {
  OpenAnalyser();
  EXPECT_EQ(link.ReadUSB(0), "");
  EXPECT_EQ(link.ReadUSB(-3), "");
  EXPECT_TRUE(drv.calls.empty());
}

// One silent read: the build, whether the reopen fails, and the full driver trace, time and
// message box this leads to.
struct RecoverCase {
  const char* name;
  bool library;
  bool reopenFails;
  std::string calls;
  uint32_t elapsedMs;
  bool messageShown;
};
void PrintTo(const RecoverCase& c, std::ostream* os) { *os << c.name; }


class SilentReadTest : public LinkFixture, public ::testing::WithParamInterface<RecoverCase> {};

// One failed open as the driver sees it: two attempts with a close and a port cycle between them.
// The recovery goes through it twice.
const std::string kReopenFails =
    "OpenEx(VornVNA Series Analyzer,2) Close(7) CyclePort(7) OpenEx(VornVNA Series Analyzer,2)";

// A read that brings nothing runs the recovery once and is repeated once; a second silence gives
// an empty reply and not another recovery. The totals are 10303 ms for a failed reopen in the
// program, 10503 ms in the library, whose last wait is 200 ms longer, and 10102 ms when the first
// reopen works. After failed opens the final purge and read still use handle 7, as the old handle
// is kept.
TEST_P(SilentReadTest, RecoversOnceThenGivesAnEmptyReply) {
  const RecoverCase& c = GetParam();
  state.Variant = c.library ? BuildVariant::Library : BuildVariant::Program;
  OpenAnalyser();
  // Two opens of two attempts each need four failures; with three, the last attempt would succeed.
  if (c.reopenFails) drv.Script("OpenEx", std::vector<FtStatus>(4, FT_DEVICE_NOT_FOUND));
  uint32_t t0 = ts.clock.NowMs();
  EXPECT_EQ(link.ReadUSB(1), "");
  EXPECT_EQ(drv.Joined(), c.calls);
  EXPECT_EQ(Elapsed(t0), c.elapsedMs);
  // The event pump runs once per recovery, whether or not the reopen works.
  EXPECT_EQ(ts.pump.count, 1);
  if (c.messageShown) {
    ASSERT_EQ(ts.prompter.shown.size(), 1u);
    EXPECT_EQ(ts.prompter.shown[0].text,
              "USB error. Unplug and replug the USB connector to continue");
    EXPECT_EQ(ts.prompter.shown[0].title, "");
    EXPECT_EQ(ts.prompter.shown[0].buttons, MsgButtons::OK);
  } else {
    EXPECT_TRUE(ts.prompter.shown.empty());
  }
}

// Two read time-outs of 4000 ms; the waits of 100, 2000 and 200 (library: 400) ms each
// end at the first millisecond past their length.
INSTANTIATE_TEST_SUITE_P(
    Link, SilentReadTest,
    ::testing::Values(
        RecoverCase{"ReopenFailsProgram", false, true,
                    "Read(7,1) CyclePort(7) Close(7) " + kReopenFails + " " + kReopenFails +
                        " Purge(7,1) Purge(7,2) Read(7,1)",
                    4000 + 101 + 2001 + 201 + 4000, true},
        RecoverCase{"ReopenFailsLibrary", true, true,
                    "Read(7,1) CyclePort(7) Close(7) " + kReopenFails + " " + kReopenFails +
                        " Purge(7,1) Purge(7,2) Read(7,1)",
                    4000 + 101 + 2001 + 401 + 4000, false},
        RecoverCase{"ReopenSucceeds", false, false,
                    "Read(7,1) CyclePort(7) Close(7) OpenEx(VornVNA Series Analyzer,2) " + kConfig8 +
                        " Purge(8,1) Purge(8,2) Read(8,1)",
                    4000 + 101 + 2001 + 4000, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The second slot recovers more lightly than the first: the program cycles the port and reads
// again on the same handle 8, without closing or reopening. The library build returns the empty
// reply after a single read.
TEST_F(LinkFixture, SecondSlotReadCyclesItsPortOnlyInTheProgram) {
  OpenAnalyser();
  ASSERT_EQ(link.OpenUSB2("FT240X USB FIFO"), "OK");  // handle 8
  drv.calls.clear();
  EXPECT_EQ(link.ReadUSB2(4), "");
  EXPECT_EQ(drv.Joined(), "Read(8,4) CyclePort(8) Read(8,4)");

  drv.calls.clear();
  state.Variant = BuildVariant::Library;
  EXPECT_EQ(link.ReadUSB2(4), "");
  EXPECT_EQ(drv.Joined(), "Read(8,4)");

  drv.calls.clear();
  drv.Send("ab");
  // Two of four bytes count as a reply, so they are returned without a cycle or a second read.
  EXPECT_EQ(link.ReadUSB2(4), "ab");
}

// These reads return an empty reply after one time-out, in the program build as well, so the
// caller has to deal with silence itself.
TEST_F(LinkFixture, AnsiReadsMakeOneAttemptAndKeepEveryByte) {
  OpenAnalyser();
  ASSERT_EQ(link.OpenUSB2("FT240X USB FIFO"), "OK");
  drv.calls.clear();
  EXPECT_EQ(link.ReadUSBAnsi(3), "");
  EXPECT_EQ(link.ReadUSB2Ansi(3), "");
  EXPECT_EQ(drv.Joined(), "Read(7,3) Read(8,3)");
  drv.Send(AllByteValues());
  EXPECT_EQ(link.ReadUSBAnsi(256), AllByteValues());
}

// The block is read as four parts of 32 bytes. The first ends at 20 because of the time-out, the
// next three bring 96, which makes 116, and a last read asks for the missing 128 - 116 = 12. The
// 108 bytes queued after the time-out are exactly 3 * 32 + 12.
TEST_F(LinkFixture, ReadBlock128AsksForTheShortfallOnce) {
  OpenAnalyser();
  drv.Send(std::string(20, 'a'));
  drv.SendTimeout();
  drv.Send(std::string(108, 'b'));
  std::string block = link.ReadBlock128();
  EXPECT_EQ(block, std::string(20, 'a') + std::string(108, 'b'));
  // One call per read: the first comes short at 20, three of 32, then the missing 12.
  EXPECT_EQ(drv.Count("Read"), 5);
  EXPECT_EQ(drv.Count("CyclePort"), 0);
}

// One write of "ABC" with a status for each driver write, and the result, the bytes that got
// through and the number of port cycles.
struct WriteCase {
  const char* name;
  bool library;
  bool secondSlot;
  std::vector<FtStatus> writes;
  std::string result;
  // Holds only bytes whose write succeeded, so it shows how far a failed command got.
  std::string sent;
  int cyclePorts;
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }


class WriteTest : public LinkFixture, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteTest, ByteByByteWithOneRetry) {
  const WriteCase& c = GetParam();
  state.Variant = c.library ? BuildVariant::Library : BuildVariant::Program;
  OpenAnalyser();
  ASSERT_EQ(link.OpenUSB2("FT240X USB FIFO"), "OK");
  drv.calls.clear();
  // Commands go out one byte per driver call, so the second status belongs to 'B'.
  drv.Script("Write", c.writes);
  EXPECT_EQ(c.secondSlot ? link.SendUSB2("ABC") : link.SendUSB("ABC"), c.result);
  EXPECT_EQ(drv.sent, c.sent);
  EXPECT_EQ(drv.Count("CyclePort"), c.cyclePorts);
}

constexpr FtStatus kFail = FT_IO_ERROR;

// With {FT_OK, kFail}, 'A' is written, 'B' fails, the port is cycled, 'B' is written again and 'C'
// follows. With a second kFail the retry of 'B' fails too: the command ends in "Error" with 'A'
// already sent and 'C' not tried. On the second slot the library build gives up at the first
// failure, without a cycle.
INSTANTIATE_TEST_SUITE_P(
    Link, WriteTest,
    ::testing::Values(
        WriteCase{"AllWritten", false, false, {}, "OK", "ABC", 0},
        WriteCase{"RetryAfterRecovery", false, false, {FT_OK, kFail}, "OK", "ABC", 1},
        WriteCase{"SecondFailureEnds", false, false, {FT_OK, kFail, kFail}, "Error", "A", 1},
        WriteCase{"SecondSlotRetryAfterCycle", false, true, {kFail}, "OK", "ABC", 1},
        WriteCase{"SecondSlotSecondFailureEnds", false, true, {kFail, kFail}, "Error", "", 1},
        WriteCase{"SecondSlotLibraryNoRetry", true, true, {FT_OK, kFail}, "Error", "A", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkFixture, EmptyCommandSendsNothing) {
  OpenAnalyser();
  EXPECT_EQ(link.SendUSB(""), "OK");
  EXPECT_EQ(link.SendUSB2(""), "OK");
  EXPECT_TRUE(drv.calls.empty());
}

TEST_F(LinkFixture, SendUSBBlock) {
  OpenAnalyser();
  // 1002 bytes is the longest block accepted. The leading zero byte shows that the block goes by
  // its length and not up to a terminator.
  std::string longest(1002, '\xA5');
  longest[0] = '\0';
  EXPECT_EQ(link.SendUSBBlock(longest), "OK");
  EXPECT_EQ(drv.Count("Write"), 1);
  EXPECT_EQ(drv.sent, longest);

  drv.calls.clear();
  drv.sent.clear();
  // One byte over the limit is refused before any driver call, so no part of the block is sent.
  EXPECT_EQ(link.SendUSBBlock(std::string(1003, 'x')), "Error");
  EXPECT_TRUE(drv.calls.empty());

  drv.Script("Write", {kFail});
  EXPECT_EQ(link.SendUSBBlock("W12345"), "Error");
  EXPECT_EQ(drv.Count("Write"), 1) << "no retry";
  EXPECT_EQ(drv.Count("CyclePort"), 0) << "no recovery";
}

// Statuses for the two purge calls, and the result and trace they must give.
struct PurgeCase {
  const char* name;
  std::vector<FtStatus> purges;
  std::string result;
  std::string calls;
};
void PrintTo(const PurgeCase& c, std::ostream* os) { *os << c.name; }


class PurgeTest : public LinkFixture, public ::testing::WithParamInterface<PurgeCase> {};

// Mask 1 clears the receive side and mask 2 the transmit side. If the first call fails, the second
// is skipped and old transmit data stays queued.
TEST_P(PurgeTest, ReceiveThenTransmit) {
  const PurgeCase& c = GetParam();
  OpenAnalyser();
  drv.Script("Purge", c.purges);
  EXPECT_EQ(link.PurgeUSB(), c.result);
  EXPECT_EQ(drv.Joined(), c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Link, PurgeTest,
    ::testing::Values(PurgeCase{"Both", {}, "OK", "Purge(7,1) Purge(7,2)"},
                      PurgeCase{"ReceiveFails", {kFail}, "Error", "Purge(7,1)"},
                      PurgeCase{"TransmitFails", {FT_OK, kFail}, "Error", "Purge(7,1) Purge(7,2)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkFixture, PurgeUSB2UsesTheSecondSlot) {
  OpenAnalyser();
  ASSERT_EQ(link.OpenUSB2("FT240X USB FIFO"), "OK");
  drv.calls.clear();
  EXPECT_EQ(link.PurgeUSB2(), "OK");
  EXPECT_EQ(drv.Joined(), "Purge(8,1) Purge(8,2)");
}

TEST_F(LinkFixture, QueueCount) {
  OpenAnalyser();
  drv.Send("12345");
  EXPECT_EQ(link.USBQueueCount(), 5);
  // A failed query also reads as 0, so a caller cannot tell it from an empty queue.
  drv.Script("GetQueueStatus", {kFail});
  EXPECT_EQ(link.USBQueueCount(), 0);
}

struct WaitCase {
  uint32_t start;
  int32_t ms;
  uint32_t elapsed;
};

// These cases have no name, so the start and the wait identify them, for example "1000+500".
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.start << "+" << c.ms; }

class WaitTest : public LinkFixture, public ::testing::WithParamInterface<WaitCase> {};

// The wait ends at the first reading past start + ms; the manual clock moves 1 ms per
// spin, so that is ms + 1 after the start, across the wrap too.
TEST_P(WaitTest, EndsAtTheFirstReadingPastTheWait) {
  // Elapsed time is the unsigned difference of two clock readings, so it stays right when the
  // clock passes 0xFFFFFFFF and starts again at 0.
  const WaitCase& c = GetParam();
  ts.clock.Set(c.start);
  link.WaitMs(c.ms);
  EXPECT_EQ(Elapsed(c.start), c.elapsed);
}

// From 0xFFFFFFFF a wait of 100 crosses the wrap after 1 ms and still ends after 101. From
// 0xFFFFFF00 the wrap comes after 256 ms of the 32767. A negative wait is already over at the
// first reading, so it takes 0 ms.
INSTANTIATE_TEST_SUITE_P(Link, WaitTest,
                         ::testing::Values(WaitCase{1000, 0, 1}, WaitCase{1000, 500, 501},
                                           WaitCase{0xFFFFFFFFu, 0, 1},
                                           WaitCase{0xFFFFFFFFu, 100, 101},
                                           WaitCase{0xFFFFFF00u, 32767, 32768},
                                           WaitCase{0xFFFFFFFEu, 2000, 2001},
                                           WaitCase{1000, -5, 0}));

TEST_F(LinkFixture, WaitSurvivesALargeJumpOverTheWrap) {
  // A clock that jumps (a slow spin) still ends the wait only once the time has passed.
  ts.clock.Set(0xFFFFFFF0u);
  ts.pump.count = 0;
  ManualClock& clock = ts.clock;
  // Passes everything to the manual clock except that a spin moves time by 7 ms instead of 1, so
  // readings can step over both the end of the wait and the wrap.
  struct JumpClock final : Clock {
    ManualClock& c;
    explicit JumpClock(ManualClock& m) : c(m) {}
    uint32_t NowMs() override { return c.NowMs(); }
    void SleepMs(uint32_t ms) override { c.SleepMs(ms); }
    void Spin() override { c.Advance(7); }
  } jump(clock);
  Services s = svc;
  // Only the copy of the services gets the jumping clock. It is declared before the link that uses
  // it and so outlives it.
  s.clock = &jump;
  UsbLink l(state, drv, s);
  l.WaitMs(30);
  // After four spins 28 ms have passed, which is not yet past 30; the fifth gives 35. The wrap, 16
  // ms after the start, falls within the third.
  EXPECT_EQ(ElapsedMs(0xFFFFFFF0u, clock.NowMs()), 35u);
}

// On the real clock the wait sleeps: the thread's processor time stays far below the
// time waited.
TEST(LinkWait, OnTheRealClockTheWaitSleeps) {
  SystemClock clock;
  // The scripted driver needs a manual clock of its own; the wait under test runs on the system
  // clock.
  ManualClock driverClock;
  VnaState state;
  ScriptedFtDriver drv(driverClock);
  Services s;
  s.clock = &clock;
  UsbLink link(state, drv, s);
  timespec c0{}, c1{};
  // This clock counts only processor time used by the calling thread, so it hardly moves while the
  // thread sleeps.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
  const uint32_t from = clock.NowMs();
  link.WaitMs(20);
  const uint32_t waited = ElapsedMs(from, clock.NowMs());
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
  const double cpuMs = (c1.tv_sec - c0.tv_sec) * 1e3 + (c1.tv_nsec - c0.tv_nsec) * 1e-6;
  EXPECT_GT(waited, 20u);
  // A loop that polled without sleeping would use close to the full 20 ms, well over this limit.
  EXPECT_LT(cpuMs, 5.0);
}

// One wait for the '*' acknowledgement: the three settings that decide whether the device is read,
// the waiting bytes, and the expected answer and number of reads.
struct AckCase {
  const char* name;
  bool connected;
  bool demo;
  bool library;
  std::string rx;
  bool ack;
  int reads;
};
void PrintTo(const AckCase& c, std::ostream* os) { *os << c.name; }


class AckTest : public LinkFixture, public ::testing::WithParamInterface<AckCase> {};

TEST_P(AckTest, WaitAck) {
  const AckCase& c = GetParam();
  OpenAnalyser();
  RecordingDemoPort demo;
  // Attached in every case, so the empty log below proves that WaitAck does not consult the
  // emulator, even in demo mode.
  link.SetDemoPort(&demo);
  state.Variant = c.library ? BuildVariant::Library : BuildVariant::Program;
  state.run.InstrumentConnected = c.connected;
  state.run.InDemoMode = c.demo;
  drv.Send(c.rx);
  EXPECT_EQ(link.WaitAck(), c.ack);
  EXPECT_EQ(drv.Count("Read"), c.reads);
  EXPECT_TRUE(demo.log.empty());
}

// A missing connection is decided first: it gives false without a read, in demo mode too. Demo
// mode with a connection gives true without a read. Otherwise one byte is read and only '*'
// counts; "R" gives false and is not followed by another read. The library build ignores the demo
// flag and reads the device.
INSTANTIATE_TEST_SUITE_P(
    Link, AckTest,
    ::testing::Values(AckCase{"NotConnected", false, false, false, "*", false, 0},
                      AckCase{"NotConnectedDemo", false, true, false, "*", false, 0},
                      AckCase{"Demo", true, true, false, "", true, 0},
                      AckCase{"Star", true, false, false, "*", true, 1},
                      AckCase{"OtherByte", true, false, false, "R", false, 1},
                      AckCase{"LibraryHasNoDemo", true, true, true, "*", true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// One link call, the text it must return and what the emulator must have logged for it.
struct RouteCase {
  const char* name;
  std::function<std::string(UsbLink&)> call;
  std::string result;
  std::vector<std::string> demoLog;
};
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }


class DemoRouteTest : public LinkFixture, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(DemoRouteTest, GoesToTheEmulatorNotTheDriver) {
  const RouteCase& c = GetParam();
  RecordingDemoPort demo;
  // Differs from the link's own "OK", so the result shows that the emulator's answer was passed
  // on.
  demo.sendResult = "demo-ok";
  link.SetDemoPort(&demo);
  state.run.InDemoMode = true;
  state.run.InstrumentConnected = true;
  // Preset so that the CheckInstrument case has a flag to clear; "alive" would otherwise prove
  // nothing.
  state.run.NoResponse = true;
  EXPECT_EQ(c.call(link), c.result);
  EXPECT_EQ(demo.log, c.demoLog);
  EXPECT_TRUE(drv.calls.empty());
}

// The emulator answers a read with the four letters "demo", whatever length is asked. ReadBlock128
// therefore collects 4 * 4 = 16 bytes from its four parts and asks for the other 128 - 16 = 112 in
// a fifth read. CheckInstrument and WaitAck succeed without a call to the emulator.
INSTANTIATE_TEST_SUITE_P(
    Link, DemoRouteTest,
    ::testing::Values(
        RouteCase{"SendUSB", [](UsbLink& l) { return l.SendUSB("H"); }, "demo-ok", {"Send(H)"}},
        RouteCase{"SendUSBBlock", [](UsbLink& l) { return l.SendUSBBlock("W123"); }, "demo-ok",
                  {"Send(W123)"}},
        RouteCase{"SendUSB2", [](UsbLink& l) { return l.SendUSB2("Z"); }, "demo-ok", {"Send(Z)"}},
        RouteCase{"ReadUSB", [](UsbLink& l) { return l.ReadUSB(11); }, "demo", {"Read(11)"}},
        RouteCase{"ReadUSBAnsi", [](UsbLink& l) { return l.ReadUSBAnsi(3); }, "demo", {"Read(3)"}},
        RouteCase{"ReadUSB2", [](UsbLink& l) { return l.ReadUSB2(2); }, "demo", {"Read(2)"}},
        RouteCase{"ReadUSB2Ansi", [](UsbLink& l) { return l.ReadUSB2Ansi(1); }, "demo", {"Read(1)"}},
        RouteCase{"ReadBlock128", [](UsbLink& l) { return l.ReadBlock128().substr(0, 8); },
                  "demodemo", {"Read(32)", "Read(32)", "Read(32)", "Read(32)", "Read(112)"}},
        RouteCase{"Queue", [](UsbLink& l) { return std::to_string(l.USBQueueCount()); }, "42",
                  {"Queue"}},
        RouteCase{"PurgeUSB", [](UsbLink& l) { return l.PurgeUSB(); }, "OK", {"Purge"}},
        RouteCase{"PurgeUSB2", [](UsbLink& l) { return l.PurgeUSB2(); }, "OK", {"Purge"}},
        RouteCase{"CheckInstrument",
                  [](UsbLink& l) {
                    l.CheckInstrument();
                    return std::string(l.State().run.NoResponse ? "no response" : "alive");
                  },
                  "alive", {}},
        RouteCase{"WaitAck", [](UsbLink& l) { return std::string(l.WaitAck() ? "ack" : "none"); },
                  "ack", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening, closing, cycling and adopting act on the driver even in demo mode; only the data
// traffic is rerouted.
TEST_F(LinkFixture, DemoModeDoesNotRouteOpensClosesAndCycles) {
  RecordingDemoPort demo;
  link.SetDemoPort(&demo);
  state.run.InDemoMode = true;
  EXPECT_EQ(link.OpenUSB("VornVNA Series Analyzer"), "OK");
  link.CloseUSB();
  link.CyclePortUSB();
  link.OpenUSB2("FT240X USB FIFO");
  link.CloseUSB2();
  link.CyclePortUSB2();
  link.AdoptSecondDevice();
  EXPECT_TRUE(demo.log.empty());
  EXPECT_EQ(drv.Count("OpenEx"), 2);
  // The third close comes from the adoption, which closes the first slot's handle again because
  // CloseUSB did not clear it.
  EXPECT_EQ(drv.Count("Close"), 3);
  EXPECT_EQ(drv.Count("CyclePort"), 2);
}

// The demo flag and an attached emulator have no effect in the library build, so sending, reading
// and purging reach the driver.
TEST_F(LinkFixture, LibraryHasNoDemoRouting) {
  RecordingDemoPort demo;
  link.SetDemoPort(&demo);
  state.Variant = BuildVariant::Library;
  state.run.InDemoMode = true;
  OpenAnalyser();
  drv.Send("R");
  EXPECT_EQ(link.SendUSB("Q"), "OK");
  EXPECT_EQ(link.ReadUSB(1), "R");
  EXPECT_EQ(link.PurgeUSB(), "OK");
  EXPECT_TRUE(demo.log.empty());
  EXPECT_EQ(drv.sent, "Q");
}

class FakeReplay final : public ReplaySource {
public:
  bool Active() const override { return active; }
  std::string Read(int32_t n) override {
    // The length is raised to zero before the cast, since a negative one would become a huge size
    // and return the whole of the data. Near the end substr gives just what is left.
    std::string out = data.substr(0, static_cast<size_t>(std::max(n, 0)));
    // Removes exactly what was returned, so successive reads continue where the last one stopped
    // and Remaining falls with them.
    data.erase(0, out.size());
    return out;
  }
  int32_t Remaining() const override { return static_cast<int32_t>(data.size()); }
  bool active = true;
  std::string data;
};

TEST_F(LinkFixture, LibraryReplayFeedsPointReads) {
  state.Variant = BuildVariant::Library;
  OpenAnalyser();
  FakeReplay replay;
  // 128 bytes for one block and 4 more, the 132 that the queue count reports.
  replay.data = std::string(128, 'q') + "tail";
  link.SetReplaySource(&replay);
  EXPECT_EQ(link.USBQueueCount(), 132);
  EXPECT_EQ(link.ReadBlock128(), std::string(128, 'q'));
  // Asking for 10 with 4 left gives the short reply straight from the replay, with no time-out and
  // no recovery.
  EXPECT_EQ(link.ReadUSB(10), "tail");
  EXPECT_EQ(link.USBQueueCount(), 0);
  EXPECT_TRUE(drv.calls.empty());

  // An inactive replay, or the program build, reads the device.
  replay.active = false;
  drv.Send("d");
  EXPECT_EQ(link.ReadUSB(1), "d");
  replay.active = true;
  replay.data = "r";
  // The replay is active and holds "r", but the program build ignores it and takes "e" from the
  // device.
  state.Variant = BuildVariant::Program;
  drv.Send("e");
  EXPECT_EQ(link.ReadUSB(1), "e");
}

}  // namespace
}  // namespace vorn::test
