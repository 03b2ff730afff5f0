// LibFtdiDriver against a stand-in of the libftdi1 calls: device matching, the
// read-ahead buffer, read deadlines on the manual clock, purges and port cycles.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <map>

#include "platform/clock.h"
#include "platform/usb/libftdi_driver.h"

namespace vorn {
namespace {

using ::testing::ElementsAre;

// Bytes the device sends from a given time on.
struct Arrival {
  uint32_t atMs;
  std::string bytes;
};

// One FTDI device on the stand-in bus.
struct FakeDevice {
  FtdiDeviceEntry entry;
  // When false, List leaves the device out, Open does not match it, and calls on its open sessions
  // fail, except Close.
  bool present = true;
  // The device stays listed but Open refuses it, unlike one that is not present.
  bool openFails = false;
  std::vector<Arrival> arrivals;  // not yet in the chip's buffer
  std::deque<uint8_t> chip;       // in the chip, ready for a bulk read
  // Kept with the device, so it outlives the session that wrote it.
  std::string written;
};

// What one open session has been told. Reopening a device makes a fresh one, so a setting found
// there after a port cycle must have been sent again. The -1 values lie outside what the calls can
// pass and mean "not set".
struct FakeSession {
  // An index into FakeBus::devices, because Add may move the vector's elements.
  size_t device;
  uint32_t writeTimeout = 0, readChunk = 4096, writeChunk = 4096, baud = 9600;
  int latency = 16, flow = -1, xon = -1, xoff = -1;
};

// The shared state of the stand-in, owned by the test.
struct FakeBus {
  explicit FakeBus(Clock& c) : clock(c) {}
  Clock& clock;
  std::vector<FakeDevice> devices;
  std::map<int, FakeSession> sessions;
  // Counts up without reuse, so a closed session's number does not reach a later session.
  int nextSession = 1;
  bool listFails = false;
  // The key is the bare call name without its argument, "SetBaudRate" and not "SetBaudRate 9600".
  // An entry stays in force until the test removes it.
  std::map<std::string, int> failing;  // call name -> result while set
  std::vector<std::string> log;        // every call but ReadData
  int readCalls = 0;

  size_t Add(const std::string& desc, const std::string& serial, uint8_t addr) {
    FakeDevice d;
    d.entry = FtdiDeviceEntry{desc, serial, 0x6015, 1, addr};
    devices.push_back(d);
    return devices.size() - 1;
  }
  void Send(size_t dev, const std::string& bytes) { SendAt(dev, bytes, clock.NowMs()); }
  void SendAt(size_t dev, const std::string& bytes, uint32_t atMs) {
    devices[dev].arrivals.push_back({atMs, bytes});
  }
  // Moves the arrivals that are due into the chip, in the order they were queued. It runs at each
  // ReadData, so time moved by the driver's own waiting makes later bytes appear.
  void Settle(FakeDevice& d) {
    for (auto it = d.arrivals.begin(); it != d.arrivals.end();) {
      // The unsigned difference tells past from future across the clock's wrap: an arrival due now
      // gives 0, one due in 1000 ms gives 0xFFFFFC18, which is above the half range and stays
      // queued.
      if (ElapsedMs(it->atMs, clock.NowMs()) < 0x80000000u) {
        d.chip.insert(d.chip.end(), it->bytes.begin(), it->bytes.end());
        it = d.arrivals.erase(it);
      } else {
        ++it;
      }
    }
  }
};

// Carries out the driver's calls on the FakeBus. The driver owns this object, so the state lives
// in the bus, where the test can still script and inspect it.
class FakeFtdi final : public FtdiCalls {
public:
  explicit FakeFtdi(FakeBus& bus) : b_(bus) {}

  int List(std::vector<FtdiDeviceEntry>* out) override {
    b_.log.push_back("List");
    out->clear();
    if (b_.listFails) return -5;
    for (const FakeDevice& d : b_.devices)
      if (d.present) out->push_back(d.entry);
    return static_cast<int>(out->size());
  }
  // Logs the attempt before matching, so refused opens show in the log too. A second session on
  // the same device is not refused here; the driver has to prevent that itself.
  int Open(const FtdiDeviceEntry& e) override {
    b_.log.push_back("Open " + std::to_string(e.address));
    for (size_t i = 0; i < b_.devices.size(); ++i) {
      FakeDevice& d = b_.devices[i];
      if (d.present && d.entry.bus == e.bus && d.entry.address == e.address) {
        if (d.openFails) return -8;
        int s = b_.nextSession++;
        b_.sessions[s] = FakeSession{i};
        return s;
      }
    }
    return -3;
  }
  int Close(int s) override {
    b_.log.push_back("Close");
    // The session is erased before the scripted result is looked up, so a Close that reports an
    // error has still released it. Presence is not checked.
    return b_.sessions.erase(s) ? Fail("Close") : -1;
  }
  // Counted in readCalls instead of logged, so that polling does not disturb the tests that
  // compare the whole log. The session's readChunk is not applied: the size of a transfer is what
  // the driver asks for.
  int ReadData(int s, uint8_t* buf, int size) override {
    ++b_.readCalls;
    FakeDevice* d = Dev(s);
    if (d == nullptr || !d->present) return -4;
    b_.Settle(*d);
    int n = 0;
    while (n < size && !d->chip.empty()) {
      buf[n++] = d->chip.front();
      d->chip.pop_front();
    }
    return n;
  }
  int WriteData(int s, const uint8_t* buf, int size) override {
    b_.log.push_back("Write");
    FakeDevice* d = Dev(s);
    if (d == nullptr || !d->present) return -1;
    // A scripted failure returns before the append, so nothing of that write reaches the device.
    if (int f = Fail("Write")) return f;
    d->written.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(size));
    return size;
  }
  int SetWriteTimeout(int s, uint32_t ms) override {
    return Set(s, "SetWriteTimeout " + std::to_string(ms), [&](FakeSession& x) { x.writeTimeout = ms; });
  }
  int SetReadChunkSize(int s, uint32_t size) override {
    return Set(s, "SetReadChunkSize " + std::to_string(size), [&](FakeSession& x) { x.readChunk = size; });
  }
  int SetWriteChunkSize(int s, uint32_t size) override {
    return Set(s, "SetWriteChunkSize " + std::to_string(size), [&](FakeSession& x) { x.writeChunk = size; });
  }
  int SetLatencyTimer(int s, uint8_t ms) override {
    return Set(s, "SetLatencyTimer " + std::to_string(ms), [&](FakeSession& x) { x.latency = ms; });
  }
  int SetFlowControl(int s, uint16_t mode, uint8_t xon, uint8_t xoff) override {
    return Set(s, "SetFlowControl " + std::to_string(mode), [&](FakeSession& x) {
      x.flow = mode;
      x.xon = xon;
      x.xoff = xoff;
    });
  }
  int SetBaudRate(int s, uint32_t baud) override {
    return Set(s, "SetBaudRate " + std::to_string(baud), [&](FakeSession& x) { x.baud = baud; });
  }
  int PurgeRx(int s) override {
    // Drops what Settle has already moved into the chip; queued arrivals stay and can still be
    // delivered.
    return Set(s, "PurgeRx", [&](FakeSession& x) { b_.devices[x.device].chip.clear(); });
  }
  int PurgeTx(int s) override { return Set(s, "PurgeTx", [](FakeSession&) {}); }
  int Reset(int s) override {
    return Set(s, "Reset", [&](FakeSession& x) { b_.devices[x.device].chip.clear(); });
  }

private:
  // Null for a session that is not open. A pulled device is still returned, so callers check
  // present themselves.
  FakeDevice* Dev(int s) {
    auto it = b_.sessions.find(s);
    return it == b_.sessions.end() ? nullptr : &b_.devices[it->second.device];
  }
  int Fail(const std::string& name) {
    auto it = b_.failing.find(name);
    return it == b_.failing.end() ? 0 : it->second;
  }
  // The common path of the setting, purge and reset calls: log, check session and presence, look
  // for a scripted failure, then apply. A failing call is therefore logged but leaves the session
  // as it was.
  template <class F>
  int Set(int s, const std::string& what, F apply) {
    b_.log.push_back(what);
    auto it = b_.sessions.find(s);
    if (it == b_.sessions.end() || !b_.devices[it->second.device].present) return -1;
    // Cuts the argument off: "SetLatencyTimer 1" is looked up as "SetLatencyTimer". A name without
    // a blank, such as "PurgeRx", is used whole.
    if (int f = Fail(what.substr(0, what.find(' ')))) return f;
    apply(it->second);
    return 0;
  }
  FakeBus& b_;
};

class LibFtdiDriverTest : public ::testing::Test {
protected:
  // The start value lies 0x400 = 1024 ms before the 32-bit wrap, so a 4 s time-out in a test runs
  // across it.
  LibFtdiDriverTest()
      : clock(0xFFFFFC00u),  // one second before the clock wraps
        bus(clock),
        driver(clock, std::make_unique<FakeFtdi>(bus)) {
    fifo = bus.Add("FT240X USB FIFO", "FT0001", 3);
    vna = bus.Add("VornVNA Series Analyzer", "VN0506", 4);
  }

  // Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value; after a
  // failed open the caller goes on with handle 0.
  FtHandle OpenVna() {
    FtHandle h = 0;
    EXPECT_EQ(driver.OpenEx("VornVNA Series Analyzer", FT_OPEN_BY_DESCRIPTION, &h), FT_OK);
    return h;
  }
  // Look the session up again after a port cycle: the old one is erased then, and a reference to
  // it dangles.
  FakeSession& SessionOf(size_t dev) {
    for (auto& [id, s] : bus.sessions)
      if (s.device == dev) return s;
    throw std::runtime_error("device not open");
  }
  // Cuts the result to the count the driver reports, so a short read shows as a shorter string.
  std::string ReadBytes(FtHandle h, uint32_t n, FtStatus* st = nullptr) {
    std::string buf(n, '\0');
    uint32_t got = 0;
    FtStatus s = driver.Read(h, reinterpret_cast<uint8_t*>(buf.data()), n, &got);
    if (st) *st = s;
    buf.resize(got);
    return buf;
  }

  // The order of these three members matters: bus refers to clock, and driver uses both. They are
  // destroyed in reverse, so the driver goes while what its FakeFtdi refers to still exists.
  ManualClock clock;
  FakeBus bus;
  LibFtdiDriver driver;
  size_t fifo = 0, vna = 0;
};

TEST_F(LibFtdiDriverTest, OpensTheDeviceWhoseDescriptionOrSerialMatchesExactly) {
  FtHandle h = 0;
  ASSERT_EQ(driver.OpenEx("FT240X USB FIFO", FT_OPEN_BY_DESCRIPTION, &h), FT_OK);
  EXPECT_NE(h, 0u);
  // The address in the log shows which device was picked, which the handle alone does not tell.
  EXPECT_EQ(bus.log.back(), "Open 3");

  FtHandle h2 = 0;
  ASSERT_EQ(driver.OpenEx("VN0506", FT_OPEN_BY_SERIAL_NUMBER, &h2), FT_OK);
  EXPECT_NE(h2, h);
  EXPECT_EQ(bus.log.back(), "Open 4");
  // Each handle tells the serial number of its device.
  std::string serial;
  EXPECT_EQ(driver.GetSerialNumber(h, &serial), FT_OK);
  EXPECT_EQ(serial, "FT0001");
  EXPECT_EQ(driver.GetSerialNumber(h2, &serial), FT_OK);
  EXPECT_EQ(serial, "VN0506");
  // No open gave out this number. The string still holds "VN0506" from the call before, so finding
  // it empty shows that the failure cleared it.
  EXPECT_EQ(driver.GetSerialNumber(h2 + 100, &serial), FT_INVALID_HANDLE);
  EXPECT_EQ(serial, "");

  struct Case {
    const char* arg;
    uint32_t flags;
    FtStatus want;
  };
  const Case cases[] = {
      {"VornVNA 506", FT_OPEN_BY_DESCRIPTION, FT_DEVICE_NOT_FOUND},    // no such description
      {"VornVNA Series", FT_OPEN_BY_DESCRIPTION, FT_DEVICE_NOT_FOUND}, // no prefix match
      {"VN0506", FT_OPEN_BY_DESCRIPTION, FT_DEVICE_NOT_FOUND},         // serial is not a description
      {"", FT_OPEN_BY_SERIAL_NUMBER, FT_DEVICE_NOT_FOUND},
      {"VornVNA Series Analyzer", FT_OPEN_BY_DESCRIPTION, FT_DEVICE_NOT_OPENED},  // already held
      {"FT240X USB FIFO", 4, FT_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    // A start value unlike 0, so that a handle zeroed on failure would be noticed as well.
    FtHandle out = 77;
    EXPECT_EQ(driver.OpenEx(c.arg, c.flags, &out), c.want) << c.arg;
    EXPECT_EQ(out, 77u) << "handle untouched on failure: " << c.arg;
  }
}

TEST_F(LibFtdiDriverTest, OpenFailuresAreReportedWithoutThrowing) {
  FtHandle h = 0;
  bus.listFails = true;  // no USB access at all
  EXPECT_EQ(driver.OpenEx("FT240X USB FIFO", FT_OPEN_BY_DESCRIPTION, &h), FT_DEVICE_NOT_FOUND);
  bus.listFails = false;
  bus.devices[fifo].openFails = true;  // e.g. no permission
  EXPECT_EQ(driver.OpenEx("FT240X USB FIFO", FT_OPEN_BY_DESCRIPTION, &h), FT_DEVICE_NOT_OPENED);
  // A second device with the same description is taken when the first cannot be opened.
  bus.Add("FT240X USB FIFO", "FT0002", 9);
  EXPECT_EQ(driver.OpenEx("FT240X USB FIFO", FT_OPEN_BY_DESCRIPTION, &h), FT_OK);
  // The first device still refuses, so the driver has to go on to address 9 after a failed attempt
  // at address 3.
  EXPECT_EQ(bus.log.back(), "Open 9");
}

TEST(LibFtdiDriverRealTest, NoMatchingDeviceIsNotFound) {
  // The real libftdi1 calls: there is no device by this name on any machine.
  ManualClock clock;
  LibFtdiDriver driver(clock);
  FtHandle h = 0;
  // A machine where libftdi1 cannot list devices should pass too, as a failed listing gives the
  // same status in the test above.
  EXPECT_EQ(driver.OpenEx("VornVNA no such device 7f3a", FT_OPEN_BY_DESCRIPTION, &h),
            FT_DEVICE_NOT_FOUND);
  EXPECT_EQ(h, 0u);
  uint32_t q = 5;
  EXPECT_EQ(driver.GetQueueStatus(1, &q), FT_INVALID_HANDLE);
}

TEST_F(LibFtdiDriverTest, ConfigurationReachesTheChip) {
  FtHandle h = OpenVna();
  EXPECT_EQ(driver.SetTimeouts(h, 4000, 4000), FT_OK);
  EXPECT_EQ(driver.SetUSBParameters(h, 512, 512), FT_OK);
  EXPECT_EQ(driver.SetLatencyTimer(h, 1), FT_OK);
  EXPECT_EQ(driver.SetFlowControl(h, FT_FLOW_RTS_CTS, 0x11, 0x13), FT_OK);
  EXPECT_EQ(driver.SetBaudRate(h, 31250), FT_OK);
  FakeSession& s = SessionOf(vna);
  EXPECT_EQ(s.writeTimeout, 4000u);
  EXPECT_EQ(s.readChunk, 512u);
  EXPECT_EQ(s.writeChunk, 512u);
  EXPECT_EQ(s.latency, 1);
  // The same value appears in decimal, as "SetFlowControl 256", in the log of the port-cycle test.
  EXPECT_EQ(s.flow, 0x0100);
  EXPECT_EQ(s.xon, 0x11);
  EXPECT_EQ(s.xoff, 0x13);
  EXPECT_EQ(s.baud, 31250u);

  // Refused values and failing calls.
  EXPECT_EQ(driver.SetLatencyTimer(h, 0), FT_INVALID_PARAMETER);
  // FakeFtdi would accept this mode, as well as the zero latency, chunk size and baud rate, so
  // these refusals come from the driver's own checks.
  EXPECT_EQ(driver.SetFlowControl(h, 0x0300, 0, 0), FT_INVALID_PARAMETER);
  EXPECT_EQ(driver.SetUSBParameters(h, 0, 512), FT_INVALID_PARAMETER);
  EXPECT_EQ(driver.SetBaudRate(h, 0), FT_INVALID_BAUD_RATE);
  // The driver tells two failures of this call apart: -1 means the rate is refused, while -2 is
  // reported as an I/O error.
  bus.failing["SetBaudRate"] = -1;
  EXPECT_EQ(driver.SetBaudRate(h, 12345678), FT_INVALID_BAUD_RATE);
  bus.failing["SetBaudRate"] = -2;
  EXPECT_EQ(driver.SetBaudRate(h, 9600), FT_IO_ERROR);
  bus.failing["SetLatencyTimer"] = -3;
  EXPECT_EQ(driver.SetLatencyTimer(h, 2), FT_IO_ERROR);
  EXPECT_EQ(driver.SetTimeouts(99, 1, 1), FT_INVALID_HANDLE);
}

TEST_F(LibFtdiDriverTest, QueueStatusFillsTheReadAheadBufferAndByteReadsCostNoTransfer) {
  FtHandle h = OpenVna();
  ASSERT_EQ(driver.SetUSBParameters(h, 512, 512), FT_OK);
  std::string reply;
  // 300 bytes run past 255 and start again at 0x00, so zero bytes must pass through the buffer
  // like other data.
  for (int i = 0; i < 300; ++i) reply += static_cast<char>(i & 0xFF);  // 0x00..0xFF all
  bus.Send(vna, reply);

  uint32_t q = 0;
  ASSERT_EQ(driver.GetQueueStatus(h, &q), FT_OK);
  EXPECT_EQ(q, 300u);
  // 300 bytes fit in one 512-byte transfer, so a single ReadData fetches the whole reply.
  EXPECT_EQ(bus.readCalls, 1);

  std::string got;
  for (int i = 0; i < 300; ++i) got += ReadBytes(h, 1);
  EXPECT_EQ(got, reply);
  EXPECT_EQ(bus.readCalls, 1) << "one-byte reads are served from the buffer";
  EXPECT_EQ(driver.BufferedBytes(h), 0u);
  // The bytes were there already, so no read had to wait.
  EXPECT_EQ(clock.TotalSleptMs(), 0u);
}

TEST_F(LibFtdiDriverTest, PollsTakeOneTransferSizeAtATime) {
  FtHandle h = OpenVna();
  ASSERT_EQ(driver.SetUSBParameters(h, 512, 512), FT_OK);
  bus.Send(vna, std::string(1300, 'x'));
  uint32_t q = 0;
  ASSERT_EQ(driver.GetQueueStatus(h, &q), FT_OK);
  // Two polls buffer 512 and then 1024 bytes, as the count covers what earlier polls left. The
  // read below takes those and fetches the remaining 276 from the chip.
  EXPECT_EQ(q, 512u);
  ASSERT_EQ(driver.GetQueueStatus(h, &q), FT_OK);
  EXPECT_EQ(q, 1024u);
  EXPECT_EQ(ReadBytes(h, 1300).size(), 1300u);
  EXPECT_EQ(clock.TotalSleptMs(), 0u);
}

TEST_F(LibFtdiDriverTest, ReadTimeOutIsADeadlineOnTheClock) {
  FtHandle h = OpenVna();
  ASSERT_EQ(driver.SetTimeouts(h, 4000, 4000), FT_OK);

  // 5 of 11 bytes: the read returns them after its 4 s, with FT_OK, across the wrap.
  bus.Send(vna, "ABCDE");
  uint32_t start = clock.NowMs();
  // Starts as an error, so the FT_OK checked below must have been set by the read.
  FtStatus st = FT_OTHER_ERROR;
  EXPECT_EQ(ReadBytes(h, 11, &st), "ABCDE");
  EXPECT_EQ(st, FT_OK);
  // From 0xFFFFFC00, 4000 ms later the clock shows 4000 - 1024 = 2976, which is why the time is
  // measured with ElapsedMs and not by comparing clock values.
  EXPECT_EQ(ElapsedMs(start, clock.NowMs()), 4000u);
  EXPECT_LT(clock.NowMs(), start) << "the test crossed the clock's wrap";

  // The deadline runs from the start of the call, not from the last byte.
  start = clock.NowMs();
  bus.SendAt(vna, "12", start + 1000);
  bus.SendAt(vna, "3", start + 2500);
  EXPECT_EQ(ReadBytes(h, 3), "123");
  // The read ends when its third byte arrives at 2500 ms and does not use up the 4000 ms.
  EXPECT_EQ(ElapsedMs(start, clock.NowMs()), 2500u);

  // The next read after a time-out again waits for all its bytes.
  start = clock.NowMs();
  // One millisecond before the deadline, so the bytes must still count.
  bus.SendAt(vna, "xyz", start + 3999);
  EXPECT_EQ(ReadBytes(h, 3), "xyz");

  // Read time-out 0: one poll and back.
  ASSERT_EQ(driver.SetTimeouts(h, 0, 4000), FT_OK);
  start = clock.NowMs();
  EXPECT_EQ(ReadBytes(h, 1), "");
  // The manual clock stands still, which shows that the empty poll was not followed by a wait.
  EXPECT_EQ(clock.NowMs(), start);
}

TEST_F(LibFtdiDriverTest, PurgeClearsTheReadAheadBufferAndBothDirectionsInOrder) {
  FtHandle h = OpenVna();
  bus.Send(vna, "stale");
  uint32_t q = 0;
  // This poll moves "stale" from the chip into the driver's buffer, where a purge of the chip
  // alone would not reach it.
  ASSERT_EQ(driver.GetQueueStatus(h, &q), FT_OK);
  ASSERT_EQ(q, 5u);
  // Removes the entries of the open, so that the comparison sees just the purge calls.
  bus.log.clear();
  ASSERT_EQ(driver.Purge(h, FT_PURGE_RX | FT_PURGE_TX), FT_OK);
  EXPECT_THAT(bus.log, ElementsAre("PurgeRx", "PurgeTx"));
  EXPECT_EQ(driver.BufferedBytes(h), 0u);
  ASSERT_EQ(driver.GetQueueStatus(h, &q), FT_OK);
  EXPECT_EQ(q, 0u);

  bus.log.clear();
  ASSERT_EQ(driver.Purge(h, FT_PURGE_TX), FT_OK);
  // A transmit purge must not send PurgeRx, which would throw away received data.
  EXPECT_THAT(bus.log, ElementsAre("PurgeTx"));
  bus.failing["PurgeRx"] = -1;
  EXPECT_EQ(driver.Purge(h, FT_PURGE_RX), FT_IO_ERROR);
}

TEST_F(LibFtdiDriverTest, WriteAndDeviceFailures) {
  FtHandle h = OpenVna();
  const uint8_t cmd[] = {'P', 11, 0, 0};
  uint32_t written = 0;
  ASSERT_EQ(driver.Write(h, cmd, 4, &written), FT_OK);
  EXPECT_EQ(written, 4u);
  // The command contains zero bytes, so the expected string needs its explicit length of 4; \x0b
  // is the 11.
  EXPECT_EQ(bus.devices[vna].written, std::string("P\x0b\0\0", 4));
  bus.failing["Write"] = -1;
  EXPECT_EQ(driver.Write(h, cmd, 1, &written), FT_IO_ERROR);
  EXPECT_EQ(written, 0u);
  // Without this the scripted write failure would hide whether the pulled device itself makes the
  // write fail.
  bus.failing.clear();

  // The device is pulled: every call fails with FT_IO_ERROR, close still releases it.
  bus.devices[vna].present = false;
  FtStatus st;
  EXPECT_EQ(ReadBytes(h, 1, &st), "");
  EXPECT_EQ(st, FT_IO_ERROR);
  uint32_t q = 0;
  EXPECT_EQ(driver.GetQueueStatus(h, &q), FT_IO_ERROR);
  EXPECT_EQ(driver.Write(h, cmd, 1, &written), FT_IO_ERROR);
  // Must succeed on a missing device, or the handle could not be given back; the second Close then
  // finds the handle gone.
  EXPECT_EQ(driver.Close(h), FT_OK);
  EXPECT_EQ(driver.Close(h), FT_INVALID_HANDLE);
  EXPECT_TRUE(bus.sessions.empty());
}

TEST_F(LibFtdiDriverTest, CyclePortResetsReopensAndKeepsTheSettings) {
  FtHandle h = OpenVna();
  ASSERT_EQ(driver.SetTimeouts(h, 4000, 4000), FT_OK);
  ASSERT_EQ(driver.SetUSBParameters(h, 512, 512), FT_OK);
  ASSERT_EQ(driver.SetLatencyTimer(h, 1), FT_OK);
  ASSERT_EQ(driver.SetFlowControl(h, FT_FLOW_RTS_CTS, 0x11, 0x13), FT_OK);
  bus.Send(vna, "old");
  uint32_t q = 0;
  // Brings "old" into the read-ahead buffer, so the cycle has something to discard there.
  ASSERT_EQ(driver.GetQueueStatus(h, &q), FT_OK);

  bus.log.clear();
  ASSERT_EQ(driver.CyclePort(h), FT_OK);
  // The device is looked up afresh with List before the open, and the stored settings are sent
  // again to the new session. No SetBaudRate appears, and this test has not set a rate.
  EXPECT_THAT(bus.log, ElementsAre("Reset", "Close", "List", "Open 4", "SetWriteTimeout 4000",
                                   "SetReadChunkSize 512", "SetWriteChunkSize 512",
                                   "SetLatencyTimer 1", "SetFlowControl 256"));
  EXPECT_EQ(driver.BufferedBytes(h), 0u);
  // A new session starts with a latency of 16, so 1 proves that the setting was sent again.
  EXPECT_EQ(SessionOf(vna).latency, 1);
  bus.Send(vna, "new");
  EXPECT_EQ(ReadBytes(h, 3), "new") << "the same handle works after the cycle";

  // The device does not come back: the handle is dead until closed.
  bus.devices[vna].present = false;
  EXPECT_EQ(driver.CyclePort(h), FT_DEVICE_NOT_FOUND);
  // The device is back on the bus, yet the handle must not come alive by itself. It answers with
  // an I/O error and not as an invalid handle, because it still has to be closed.
  bus.devices[vna].present = true;
  EXPECT_EQ(driver.SetLatencyTimer(h, 1), FT_IO_ERROR);
  EXPECT_EQ(driver.Close(h), FT_OK);
  // Closing the dead handle frees the device for a new open.
  EXPECT_NE(OpenVna(), 0u);
}

TEST(FtdiStrings, ADeviceWithoutSerialKeepsItsDescription) {
  auto gives = [](const char* text) {
    return [text](char* buf, int size) {
      if (text == nullptr) return -9;  // the string descriptor is missing
      std::snprintf(buf, static_cast<size_t>(size), "%s", text);
      return 0;
    };
  };
  const struct {
    const char *product, *serial;
    std::string description, serialText;
  } cases[] = {{"VornVNA Series Analyzer", "VN0506", "VornVNA Series Analyzer", "VN0506"},
               {"VornVNA Series Analyzer", nullptr, "VornVNA Series Analyzer", ""},
               {nullptr, "VN0506", "", "VN0506"},
               {nullptr, nullptr, "", ""}};
  for (const auto& c : cases) {
    // The "old" texts must give way even when a string is missing: with a null serial the result
    // is "" and not "old", and the description is still filled in.
    FtdiDeviceEntry e{"old", "old", 0x6015, 1, 4};
    FillDeviceStrings(e, gives(c.product), gives(c.serial));
    EXPECT_EQ(e.description, c.description);
    EXPECT_EQ(e.serial, c.serialText);
  }
}

TEST_F(LibFtdiDriverTest, ADeviceWithoutSerialOpensByDescription) {
  // Removes the fixture's devices, one of which has the same description and would otherwise match
  // as well.
  bus.devices.clear();
  bus.Add("VornVNA Series Analyzer", "", 7);
  FtHandle h = 0;
  EXPECT_EQ(driver.OpenEx("VornVNA Series Analyzer", FT_OPEN_BY_DESCRIPTION, &h), FT_OK);
  EXPECT_EQ(driver.Close(h), FT_OK);
}

TEST(FtdiPackets, TheModemStatusBytesOfEachPacketAreStripped) {
  // Packets of 8 bytes for the table (64 on the FT240X): two status bytes each.
  const struct {
    std::vector<int> in;
    int packet;
    std::vector<int> out;
  } cases[] = {
      {{}, 8, {}},
      {{0x31, 0x60}, 8, {}},                                       // status only: no data
      {{0x31, 0x60, 1, 2, 3}, 8, {1, 2, 3}},                       // one short packet
      {{0x31, 0x60, 1, 2, 3, 4, 5, 6, 0x31, 0x60, 7}, 8, {1, 2, 3, 4, 5, 6, 7}},
      {{0x31, 0x60, 1, 2, 3, 4, 5, 6, 0x31, 0x60}, 8, {1, 2, 3, 4, 5, 6}},
      {{0x31, 0x60, 1, 2, 3, 4, 5, 6, 0x31}, 8, {1, 2, 3, 4, 5, 6}},  // a lone status byte
      {{0x31, 0x60, 9}, 2, {}},                                    // no room for data
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> buf(c.in.begin(), c.in.end());
    // The data bytes are moved together at the front of the same buffer and their count is
    // returned. With packets of 8, the 11 bytes of the fourth case hold 6 + 1 data bytes, so n is
    // 7.
    const int n = StripModemStatus(buf.data(), static_cast<int>(buf.size()), c.packet);
    EXPECT_EQ(std::vector<int>(buf.begin(), buf.begin() + n), c.out);
  }
  std::vector<uint8_t> full(64 * 8);
  // Fills eight 64-byte packets: the two status places get 0xEE, and the other places hold the low
  // byte of their own index, so a byte tells where it came from.
  for (size_t k = 0; k < full.size(); ++k) full[k] = k % 64 < 2 ? 0xEE : static_cast<uint8_t>(k);
  const int n = StripModemStatus(full.data(), 512, 64);
  ASSERT_EQ(n, 8 * 62);
  // Output byte k comes from packet k / 62, place 2 + k % 62. For k = 62 that is index 64 + 2 =
  // 66, the first data byte of the second packet.
  for (int k = 0; k < n; ++k) ASSERT_EQ(full[k], static_cast<uint8_t>(64 * (k / 62) + 2 + k % 62));
}

TEST_F(LibFtdiDriverTest, CloseOfAPulledDeviceSucceedsAndFreesTheHandle) {
  FtHandle h = OpenVna();
  bus.devices[vna].present = false;
  bus.failing["Close"] = -1;  // releasing the interface of a removed device fails
  EXPECT_EQ(driver.Close(h), FT_OK);
  // FakeFtdi erases the session although it reports -1, and the driver turns that result into
  // FT_OK and retires the handle.
  EXPECT_TRUE(bus.sessions.empty());
  EXPECT_EQ(driver.Close(h), FT_INVALID_HANDLE);
  uint32_t q = 0;
  EXPECT_EQ(driver.GetQueueStatus(h, &q), FT_INVALID_HANDLE);
}

TEST_F(LibFtdiDriverTest, ATimedOutWriteReportsNothingWrittenAndTheNextWriteGoesThrough) {
  // libftdi gives -1 for a write that timed out, whatever part of it went out.
  FtHandle h = OpenVna();
  const uint8_t cmd[] = {'Q'};
  // Starts at 99, so the 0 below must have been stored by the failing call.
  uint32_t written = 99;
  bus.failing["Write"] = -1;
  EXPECT_EQ(driver.Write(h, cmd, 1, &written), FT_IO_ERROR);
  EXPECT_EQ(written, 0u);
  bus.failing.clear();
  EXPECT_EQ(driver.Write(h, cmd, 1, &written), FT_OK);
  EXPECT_EQ(written, 1u);
  // One "Q" and not two: the failed write left nothing behind, and the driver did not send it
  // again.
  EXPECT_EQ(bus.devices[vna].written, "Q");
}

}  // namespace
}  // namespace vorn
