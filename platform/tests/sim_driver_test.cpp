// SimDriver: opening, byte-for-byte transfer with read time-outs on the manual clock,
// fault injection and the call log, on a small scripted device.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>

#include "platform/clock.h"
#include "platform/usb/sim_driver.h"

namespace vorn {
namespace {

using ::testing::ElementsAre;

// Answers each command byte with a scripted reply.
class ScriptedDevice final : public SimUsbDevice {
public:
  ScriptedDevice(std::string desc, std::string serial)
      : desc_(std::move(desc)), serial_(std::move(serial)) {}
  std::string Description() const override { return desc_; }
  std::string SerialNumber() const override { return serial_; }
  // The reply is queued during the write itself, so it can be read as soon as the write returns.
  // Each byte is looked up on its own: "P" followed by three parameter bytes without replies
  // queues only the reply to P. Bytes without a reply are still added to received.
  void HostWrite(const uint8_t* data, size_t n) override {
    for (size_t i = 0; i < n; ++i) {
      char c = static_cast<char>(data[i]);
      received += c;
      auto it = replies.find(c);
      if (it != replies.end()) out.insert(out.end(), it->second.begin(), it->second.end());
    }
  }
  size_t Available() const override { return out.size(); }
  // Hands over at most n bytes, oldest first, and returns how many there were. It never waits;
  // time-outs are the driver's part.
  size_t HostRead(uint8_t* buf, size_t n) override {
    size_t k = 0;
    for (; k < n && !out.empty(); ++k) {
      buf[k] = static_cast<uint8_t>(out.front());
      out.pop_front();
    }
    return k;
  }
  // Every mask is recorded, but only the receive bit empties the waiting replies. A transmit purge
  // leaves them readable.
  void Purge(uint32_t mask) override {
    purges.push_back(mask);
    if (mask & FT_PURGE_RX) out.clear();
  }
  void Reset() override {
    ++resets;
    out.clear();
  }

  std::map<char, std::string> replies;
  std::string received;
  std::deque<char> out;
  std::vector<uint32_t> purges;
  int resets = 0;

private:
  std::string desc_, serial_;
};

class SimDriverTest : public ::testing::Test {
protected:
  SimDriverTest() : vna("VornVNA Series Analyzer", "VN1"), ecal("FT240X USB FIFO", "EC1"), driver(clock) {
    vna.replies['Q'] = "R";
    vna.replies['P'] = "VornVNA 506";  // 11 bytes
    // The length is given because the text starts with a zero byte; without it the string would
    // end there and be empty.
    vna.replies['Z'] = std::string("\x00\x80\xFF", 3);
    ecal.replies['Q'] = "E";
    driver.Attach(vna);
    driver.Attach(ecal);
  }
  // Opens by description and sets the time-outs, without which reads would not wait. Its checks
  // are EXPECTs, so a failed open is reported but the test goes on with whatever handle it has.
  FtHandle Open(const std::string& desc, uint32_t readTimeout = 4000) {
    FtHandle h = 0;
    EXPECT_EQ(driver.OpenEx(desc, FT_OPEN_BY_DESCRIPTION, &h), FT_OK);
    EXPECT_EQ(driver.SetTimeouts(h, readTimeout, 4000), FT_OK);
    return h;
  }
  FtStatus Send(FtHandle h, const std::string& bytes) {
    uint32_t w = 0;
    return driver.Write(h, reinterpret_cast<const uint8_t*>(bytes.data()),
                        static_cast<uint32_t>(bytes.size()), &w);
  }
  // The buffer starts at n bytes and is cut to the count actually read, so the length of the
  // result shows a short read. The status is handed out only when st is given.
  std::string Recv(FtHandle h, uint32_t n, FtStatus* st = nullptr) {
    std::string buf(n, '\0');
    uint32_t got = 0;
    FtStatus s = driver.Read(h, reinterpret_cast<uint8_t*>(buf.data()), n, &got);
    if (st) *st = s;
    buf.resize(got);
    return buf;
  }
  uint32_t Queue(FtHandle h) {
    uint32_t q = 0;
    EXPECT_EQ(driver.GetQueueStatus(h, &q), FT_OK);
    return q;
  }

  // Members are destroyed in reverse order, so the driver goes before the clock and devices it was
  // given. Keep it declared last.
  ManualClock clock{1000};
  ScriptedDevice vna, ecal;
  SimDriver driver;
};

TEST_F(SimDriverTest, OpensByDescriptionOrSerialOneHandleADevice) {
  FtHandle a = 0, b = 0, c = 0;
  ASSERT_EQ(driver.OpenEx("VornVNA Series Analyzer", FT_OPEN_BY_DESCRIPTION, &a), FT_OK);
  ASSERT_EQ(driver.OpenEx("EC1", FT_OPEN_BY_SERIAL_NUMBER, &b), FT_OK);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  // The device exists but is already open, which gives a different status from an unknown name.
  EXPECT_EQ(driver.OpenEx("VornVNA Series Analyzer", FT_OPEN_BY_DESCRIPTION, &c),
            FT_DEVICE_NOT_OPENED);
  EXPECT_EQ(driver.OpenEx("VornVNA 506", FT_OPEN_BY_DESCRIPTION, &c), FT_DEVICE_NOT_FOUND);
  // VN1 is a serial number, so a search by description does not find it. The flag 3 on the next
  // line is neither kind of search and is refused as a parameter.
  EXPECT_EQ(driver.OpenEx("VN1", FT_OPEN_BY_DESCRIPTION, &c), FT_DEVICE_NOT_FOUND);
  EXPECT_EQ(driver.OpenEx("VN1", 3, &c), FT_INVALID_PARAMETER);
  // None of the failed opens above has written a handle.
  EXPECT_EQ(c, 0u);
  ASSERT_EQ(driver.Close(a), FT_OK);
  EXPECT_EQ(driver.Close(a), FT_INVALID_HANDLE);
  ASSERT_EQ(driver.OpenEx("VN1", FT_OPEN_BY_SERIAL_NUMBER, &c), FT_OK);
  EXPECT_NE(c, a) << "handles are not reused";
}

TEST_F(SimDriverTest, BytesPassBothWaysAndReadsWaitTheirTimeOutOnTheClock) {
  FtHandle h = Open("VornVNA Series Analyzer");
  ASSERT_EQ(Send(h, "Z"), FT_OK);
  EXPECT_EQ(vna.received, "Z");
  EXPECT_EQ(Queue(h), 3u);
  EXPECT_EQ(Recv(h, 3), std::string("\x00\x80\xFF", 3));
  EXPECT_EQ(clock.TotalSleptMs(), 0u) << "a read that gets all its bytes does not wait";

  // 11 asked, 5 there: the 5 after one read time-out, status OK.
  vna.replies['P'] = "ABCDE";
  ASSERT_EQ(Send(h, "P"), FT_OK);
  FtStatus st = FT_OTHER_ERROR;
  EXPECT_EQ(Recv(h, 11, &st), "ABCDE");
  EXPECT_EQ(st, FT_OK);
  // The total adds up over the test: this short read spends 4000 ms and the empty one after it
  // another 4000, giving 8000.
  EXPECT_EQ(clock.TotalSleptMs(), 4000u);
  // Nothing there: one full time-out, nothing read.
  EXPECT_EQ(Recv(h, 1), "");
  EXPECT_EQ(clock.TotalSleptMs(), 8000u);

  // Before SetTimeouts a read returns at once.
  FtHandle e = 0;
  // Calls OpenEx directly because the Open helper would set a time-out.
  ASSERT_EQ(driver.OpenEx("FT240X USB FIFO", FT_OPEN_BY_DESCRIPTION, &e), FT_OK);
  EXPECT_EQ(Recv(e, 1), "");
  EXPECT_EQ(clock.TotalSleptMs(), 8000u);
}

TEST_F(SimDriverTest, InjectedFailuresHitTheNamedCallOnlyAsOftenAsAsked) {
  struct Case {
    SimCall call;
    FtStatus want;
  };
  // Write stands before Read on purpose of the data flow: its two successful sends queue two R
  // replies, and the two successful reads then take them without waiting.
  const Case cases[] = {
      {SimCall::SetTimeouts, FT_IO_ERROR},     {SimCall::SetUSBParameters, FT_IO_ERROR},
      {SimCall::SetLatencyTimer, FT_IO_ERROR}, {SimCall::SetFlowControl, FT_IO_ERROR},
      {SimCall::SetBaudRate, FT_IO_ERROR},     {SimCall::Purge, FT_IO_ERROR},
      {SimCall::GetQueueStatus, FT_IO_ERROR},  {SimCall::CyclePort, FT_IO_ERROR},
      {SimCall::Write, FT_IO_ERROR},           {SimCall::Read, FT_IO_ERROR},
  };
  FtHandle h = Open("VornVNA Series Analyzer");
  // Turns each kind of call into one function returning its status, so that the same fault steps
  // can run over the whole table. All calls use the one handle h.
  auto call = [&](SimCall c) -> FtStatus {
    uint32_t q = 0;
    switch (c) {
      case SimCall::SetTimeouts: return driver.SetTimeouts(h, 4000, 4000);
      case SimCall::SetUSBParameters: return driver.SetUSBParameters(h, 512, 512);
      case SimCall::SetLatencyTimer: return driver.SetLatencyTimer(h, 1);
      case SimCall::SetFlowControl: return driver.SetFlowControl(h, FT_FLOW_RTS_CTS, 0x11, 0x13);
      case SimCall::SetBaudRate: return driver.SetBaudRate(h, 31250);
      case SimCall::Purge: return driver.Purge(h, FT_PURGE_RX);
      case SimCall::GetQueueStatus: return driver.GetQueueStatus(h, &q);
      case SimCall::CyclePort: return driver.CyclePort(h);
      case SimCall::Write: return Send(h, "Q");
      case SimCall::Read: {
        FtStatus st;
        Recv(h, 1, &st);
        return st;
      }
      default: return FT_OTHER_ERROR;
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SimCallName(c.call));
    // With a count of 2 the first two calls fail and the third works again.
    driver.FailNext(c.call, 2);
    EXPECT_EQ(call(c.call), c.want);
    EXPECT_EQ(call(c.call), c.want);
    EXPECT_EQ(call(c.call), FT_OK);
    // A fault aimed at another device leaves this one alone.
    driver.FailNext(c.call, 1, std::nullopt, &ecal);
    EXPECT_EQ(call(c.call), FT_OK);
    // The fault aimed at ecal was never used up by calls on h, so it is removed before the next
    // case.
    driver.ClearFaults();
  }
  // A chosen status, for ever.
  driver.FailAlways(SimCall::Read, FT_OTHER_ERROR);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(call(SimCall::Read), FT_OTHER_ERROR);
}

TEST_F(SimDriverTest, FailedWritesDeliverNothingAndFailedClosesKeepTheHandle) {
  FtHandle h = Open("VornVNA Series Analyzer");
  driver.FailAlways(SimCall::Write);
  // Starts at 9 so that the check below proves a failed write sets the count to 0.
  uint32_t w = 9;
  const uint8_t q = 'Q';
  EXPECT_EQ(driver.Write(h, &q, 1, &w), FT_IO_ERROR);
  EXPECT_EQ(w, 0u);
  EXPECT_EQ(vna.received, "");
  driver.ClearFaults();

  // Without a count the fault strikes once, so the second Close succeeds. In between, the handle
  // is still open and the device still refuses another open.
  driver.FailNext(SimCall::Close);
  EXPECT_EQ(driver.Close(h), FT_IO_ERROR);
  EXPECT_TRUE(driver.IsOpen(h));
  FtHandle other = 0;
  EXPECT_EQ(driver.OpenEx("VornVNA Series Analyzer", FT_OPEN_BY_DESCRIPTION, &other),
            FT_DEVICE_NOT_OPENED);
  EXPECT_EQ(driver.Close(h), FT_OK);
  EXPECT_FALSE(driver.IsOpen(h));
}

TEST_F(SimDriverTest, FirstOpensFail) {
  driver.FailNext(SimCall::OpenEx, 2);
  FtHandle h = 0;
  // An injected open failure reports FT_DEVICE_NOT_FOUND when no status is chosen, unlike the
  // other calls, which report FT_IO_ERROR.
  EXPECT_EQ(driver.OpenEx("VornVNA Series Analyzer", FT_OPEN_BY_DESCRIPTION, &h), FT_DEVICE_NOT_FOUND);
  EXPECT_EQ(driver.OpenEx("VornVNA Series Analyzer", FT_OPEN_BY_DESCRIPTION, &h), FT_DEVICE_NOT_FOUND);
  EXPECT_EQ(h, 0u);
  EXPECT_EQ(driver.OpenEx("VornVNA Series Analyzer", FT_OPEN_BY_DESCRIPTION, &h), FT_OK);
  EXPECT_EQ(driver.OpenHandles(), 1u);
}

TEST_F(SimDriverTest, SilentDeviceTakesCommandsButNothingComesBack) {
  FtHandle h = Open("VornVNA Series Analyzer");
  driver.SetSilent(vna, true);
  ASSERT_EQ(Send(h, "Q"), FT_OK);
  EXPECT_EQ(vna.received, "Q");
  EXPECT_EQ(Queue(h), 0u);
  EXPECT_EQ(Recv(h, 1), "");
  // Silence looks to the caller like a slow device: the read waits its whole time-out and returns
  // no bytes.
  EXPECT_EQ(clock.TotalSleptMs(), 4000u);
  driver.SetSilent(vna, false);
  EXPECT_EQ(Queue(h), 0u) << "what the device said while silent is lost";
  ASSERT_EQ(Send(h, "Q"), FT_OK);
  EXPECT_EQ(Recv(h, 1), "R");
}

TEST_F(SimDriverTest, CutReplyDeliversOnlyItsFirstBytes) {
  FtHandle h = Open("VornVNA Series Analyzer");
  driver.CutNextReply(vna, 5);
  ASSERT_EQ(Send(h, "P"), FT_OK);
  EXPECT_EQ(Queue(h), 5u);
  EXPECT_EQ(Recv(h, 11), "VornV");
  // The cut reply counts as a short read: five bytes arrive and the time-out is spent waiting for
  // the other six.
  EXPECT_EQ(clock.TotalSleptMs(), 4000u);
  ASSERT_EQ(Send(h, "P"), FT_OK);
  EXPECT_EQ(Recv(h, 11), "VornVNA 506") << "the next reply is whole";

  // Cut to nothing; byte-by-byte reads see the same cut.
  driver.CutNextReply(vna, 0);
  ASSERT_EQ(Send(h, "P"), FT_OK);
  EXPECT_EQ(Recv(h, 1), "");
  driver.CutNextReply(vna, 2);
  ASSERT_EQ(Send(h, "P"), FT_OK);
  std::string got;
  // The first two reads get V and o. The other nine come back empty, each after a time-out that
  // passes on the manual clock.
  for (int i = 0; i < 11; ++i) got += Recv(h, 1);
  EXPECT_EQ(got, "Vo");
}

TEST_F(SimDriverTest, UnpluggedDeviceFailsEveryCallUntilReopened) {
  FtHandle h = Open("VornVNA Series Analyzer");
  driver.Unplug(vna);
  FtStatus st;
  EXPECT_EQ(Recv(h, 1, &st), "");
  EXPECT_EQ(st, FT_IO_ERROR);
  EXPECT_EQ(clock.TotalSleptMs(), 0u) << "a dead handle fails at once";
  EXPECT_EQ(Send(h, "Q"), FT_IO_ERROR);
  EXPECT_EQ(driver.Purge(h, FT_PURGE_RX), FT_IO_ERROR);
  EXPECT_EQ(driver.SetLatencyTimer(h, 1), FT_IO_ERROR);
  EXPECT_EQ(driver.CyclePort(h), FT_IO_ERROR);
  FtHandle h2 = 0;
  EXPECT_EQ(driver.OpenEx("VornVNA Series Analyzer", FT_OPEN_BY_DESCRIPTION, &h2),
            FT_DEVICE_NOT_FOUND);

  driver.Plug(vna);
  // Plugging the device in again does not revive handles from before. A caller has to open a new
  // one, as below.
  EXPECT_EQ(Send(h, "Q"), FT_IO_ERROR) << "the old handle stays dead";
  h2 = Open("VornVNA Series Analyzer");
  ASSERT_EQ(Send(h2, "Q"), FT_OK);
  EXPECT_EQ(Recv(h2, 1), "R");
  // A dead handle can still be closed, and that succeeds although the other calls on it fail.
  EXPECT_EQ(driver.Close(h), FT_OK);
}

TEST_F(SimDriverTest, DeviceCanBePulledHalfWayThroughAReply) {
  FtHandle h = Open("VornVNA Series Analyzer");
  driver.UnplugAfterReading(vna, 5);
  ASSERT_EQ(Send(h, "P"), FT_OK);
  FtStatus st = FT_OK;
  // This read returns bytes and an error together: the five that arrived before the unplugging,
  // then the failure at once, without a time-out. A caller that looks only at the status would
  // miss them.
  EXPECT_EQ(Recv(h, 11, &st), "VornV");
  EXPECT_EQ(st, FT_IO_ERROR);
  EXPECT_EQ(clock.TotalSleptMs(), 0u);
  EXPECT_EQ(Recv(h, 1, &st), "");
  EXPECT_EQ(st, FT_IO_ERROR);

  // Byte by byte: the read that takes the last byte still succeeds.
  driver.Plug(vna);
  // The first handle was not closed, yet the device can be opened again: a dead handle does not
  // keep it busy.
  h = Open("VornVNA Series Analyzer");
  driver.UnplugAfterReading(vna, 2);
  ASSERT_EQ(Send(h, "P"), FT_OK);
  // Reading begins at the V of the new reply. The six bytes "NA 506" left over from the
  // interrupted one do not reach this handle.
  EXPECT_EQ(Recv(h, 1, &st), "V");
  EXPECT_EQ(Recv(h, 1, &st), "o");
  EXPECT_EQ(st, FT_OK);
  EXPECT_EQ(Recv(h, 1, &st), "");
  EXPECT_EQ(st, FT_IO_ERROR);
  FtHandle h2 = 0;
  EXPECT_EQ(driver.OpenEx("VornVNA Series Analyzer", FT_OPEN_BY_DESCRIPTION, &h2),
            FT_DEVICE_NOT_FOUND);
}

TEST_F(SimDriverTest, CallLogShowsEveryCallInOrder) {
  FtHandle h = 0;
  ASSERT_EQ(driver.OpenEx("VornVNA Series Analyzer", FT_OPEN_BY_DESCRIPTION, &h), FT_OK);
  ASSERT_EQ(driver.SetTimeouts(h, 4000, 4000), FT_OK);
  ASSERT_EQ(driver.SetUSBParameters(h, 512, 512), FT_OK);
  ASSERT_EQ(driver.SetLatencyTimer(h, 1), FT_OK);
  ASSERT_EQ(driver.SetFlowControl(h, FT_FLOW_RTS_CTS, 0x11, 0x13), FT_OK);
  ASSERT_EQ(driver.Purge(h, FT_PURGE_RX), FT_OK);
  ASSERT_EQ(driver.Purge(h, FT_PURGE_TX), FT_OK);
  // The length 4 keeps the two zero bytes in the command. Only P has a reply, so the 11 bytes read
  // next are its text.
  ASSERT_EQ(Send(h, std::string("P\x0b\x00\x00", 4)), FT_OK);
  Recv(h, 11);
  ASSERT_EQ(driver.CyclePort(h), FT_OK);
  ASSERT_EQ(driver.Close(h), FT_OK);

  // The handle's number is taken from h, so the expected texts do not depend on how the driver
  // numbers handles.
  std::string hs = std::to_string(h);
  // Numbers are logged in decimal, so 0x11 and 0x13 appear as 17 and 19, and flags appear by
  // value. Unprintable data bytes are written as \x and two hex digits.
  EXPECT_THAT(driver.CallStrings(),
              ElementsAre("OpenEx(\"VornVNA Series Analyzer\", 2)",
                          "SetTimeouts(" + hs + ", 4000, 4000)",
                          "SetUSBParameters(" + hs + ", 512, 512)",
                          "SetLatencyTimer(" + hs + ", 1)",
                          "SetFlowControl(" + hs + ", 256, 17, 19)",
                          "Purge(" + hs + ", 1)", "Purge(" + hs + ", 2)",
                          "Write(" + hs + ", \"P\\x0B\\x00\\x00\", 4)",
                          "Read(" + hs + ", 11, 11)", "CyclePort(" + hs + ")",
                          "Close(" + hs + ")"));
  EXPECT_THAT(vna.purges, ElementsAre(FT_PURGE_RX, FT_PURGE_TX));
  // The device sees one reset in the whole sequence, which cycles the port once.
  EXPECT_EQ(vna.resets, 1);
  const SimDriverCall& open = driver.Calls().front();
  // OpenEx receives no handle, so its log entry carries the one it gave out.
  EXPECT_EQ(open.handle, h);
  EXPECT_EQ(open.status, FT_OK);
  // The handle was closed above, and its settings went with it: the result is null. Check for that
  // before using the pointer.
  EXPECT_EQ(driver.Settings(h), nullptr);
}

TEST_F(SimDriverTest, SettingsAreKeptPerHandle) {
  FtHandle h = Open("FT240X USB FIFO", 4000);
  ASSERT_EQ(driver.SetUSBParameters(h, 512, 512), FT_OK);
  ASSERT_EQ(driver.SetLatencyTimer(h, 1), FT_OK);
  ASSERT_EQ(driver.SetFlowControl(h, FT_FLOW_RTS_CTS, 0x11, 0x13), FT_OK);
  ASSERT_EQ(driver.SetBaudRate(h, 31250), FT_OK);
  const SimPortSettings* s = driver.Settings(h);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->readTimeoutMs, 4000u);
  EXPECT_EQ(s->inSize, 512u);
  EXPECT_EQ(s->latencyMs, 1);
  EXPECT_EQ(s->flowMode, FT_FLOW_RTS_CTS);
  EXPECT_EQ(s->xon, 0x11);
  EXPECT_EQ(s->xoff, 0x13);
  EXPECT_EQ(s->baud, 31250u);
  ASSERT_EQ(Send(h, "Q"), FT_OK);
  EXPECT_EQ(Recv(h, 1), "E");
  EXPECT_EQ(vna.received, "") << "each handle reaches its own device";
}

TEST_F(SimDriverTest, DetachedDeviceLeavesDeadHandles) {
  FtHandle h = Open("VornVNA Series Analyzer");
  // Detaching acts on open handles as unplugging does: calls fail, the name is no longer found,
  // and Close still works.
  driver.Detach(vna);
  EXPECT_EQ(Send(h, "Q"), FT_IO_ERROR);
  FtHandle h2 = 0;
  EXPECT_EQ(driver.OpenEx("VornVNA Series Analyzer", FT_OPEN_BY_DESCRIPTION, &h2), FT_DEVICE_NOT_FOUND);
  EXPECT_EQ(driver.Close(h), FT_OK);
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// A limited log keeps the newest calls, in order, and never more than twice its limit.
TEST_F(SimDriverTest, ALimitedCallLogStaysBoundedAndKeepsTheNewestCalls) {
  // The limit is set before any call. Open then logs 2 calls and the loop 2000, far more than may
  // be kept.
  driver.LimitCallLog(10);
  FtHandle h = Open("VornVNA Series Analyzer");
  size_t most = 0;
  for (int k = 0; k < 1000; ++k) {
    ASSERT_EQ(Send(h, "Q"), FT_OK);
    ASSERT_EQ(Recv(h, 1), "R");
    // The size is taken in every round because it may rise and fall as old calls are dropped; the
    // final size alone could miss a peak above 20.
    most = std::max(most, driver.Calls().size());
  }
  EXPECT_LE(most, 20u);
  ASSERT_GE(driver.Calls().size(), 10u);
  const std::vector<std::string> calls = driver.CallStrings();
  const std::string hs = std::to_string(h);
  // Each round ends with a write and then a read, so these must be the last two entries if the
  // newest calls are kept in order.
  EXPECT_EQ(calls.back(), "Read(" + hs + ", 1, 1)");
  EXPECT_EQ(calls[calls.size() - 2], "Write(" + hs + ", \"Q\", 1)");
}

}  // namespace
}  // namespace vorn
