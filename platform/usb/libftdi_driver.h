#pragma once
// FtDriver for real FTDI devices through libftdi1.
//
// A device is found among the FTDI devices on the bus (vendor id 0x0403) by its USB
// description string (FT_OPEN_BY_DESCRIPTION) or its serial number
// (FT_OPEN_BY_SERIAL_NUMBER), compared exactly as the D2XX driver does; a device this
// driver already holds open is skipped.
//
// libftdi1 has no queue query, so each handle keeps a read-ahead buffer: the queue
// status polls the device once and counts the buffer, and a read is served from the
// buffer, polling the device (up to one transfer size per poll) only when it ran dry.
// The read time-out is a deadline on the Clock: a read that has not got all its bytes
// when the deadline passes returns what it has with FT_OK. A read time-out of 0 polls
// once and returns.
//
// The port cycle resets the chip, closes the device and opens it again (the same
// serial number, else the same open argument) with the settings the handle had; the
// handle stays the same. If the device cannot be found again, calls on the handle fail
// with FT_IO_ERROR until it is closed.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/usb/ft_driver.h"
#include "platform/usb/ftdi_calls.h"

namespace vorn {

class LibFtdiDriver final : public FtDriver {
public:
  // The real libftdi1 calls.
  explicit LibFtdiDriver(Clock& clock);
  LibFtdiDriver(Clock& clock, std::unique_ptr<FtdiCalls> calls);
  ~LibFtdiDriver() override;

  FtStatus OpenEx(const std::string& arg, uint32_t flags, FtHandle* handle) override;
  FtStatus Close(FtHandle h) override;
  FtStatus Read(FtHandle h, uint8_t* buf, uint32_t n, uint32_t* got) override;
  FtStatus Write(FtHandle h, const uint8_t* buf, uint32_t n, uint32_t* written) override;
  FtStatus GetQueueStatus(FtHandle h, uint32_t* rxBytes) override;
  FtStatus Purge(FtHandle h, uint32_t mask) override;
  FtStatus SetTimeouts(FtHandle h, uint32_t readMs, uint32_t writeMs) override;
  FtStatus SetUSBParameters(FtHandle h, uint32_t inSize, uint32_t outSize) override;
  FtStatus SetLatencyTimer(FtHandle h, uint8_t ms) override;
  FtStatus SetFlowControl(FtHandle h, uint16_t mode, uint8_t xon, uint8_t xoff) override;
  FtStatus SetBaudRate(FtHandle h, uint32_t baud) override;
  FtStatus CyclePort(FtHandle h) override;
  FtStatus GetSerialNumber(FtHandle h, std::string* serial) override;

  // Bytes held in a handle's read-ahead buffer (0 for an unknown handle).
  size_t BufferedBytes(FtHandle h) const;

private:
  struct Port {
    int session = -1;  // < 0: the device was lost in a port cycle
    FtdiDeviceEntry device;
    std::string openArg;
    uint32_t openFlags = 0;
    std::vector<uint8_t> ahead;  // read-ahead buffer, oldest byte first
    size_t aheadPos = 0;         // first unread byte of `ahead`
    uint32_t readTimeoutMs = 0;
    uint32_t writeTimeoutMs = 0;
    uint32_t inSize = 4096;
    uint32_t outSize = 4096;
    // Settings made through the driver, replayed after a port cycle.
    bool hasWriteTimeout = false, hasUsbParams = false, hasLatency = false,
         hasFlow = false, hasBaud = false;
    uint8_t latencyMs = 16;
    uint16_t flowMode = FT_FLOW_NONE;
    uint8_t xon = 0x11, xoff = 0x13;
    uint32_t baud = 9600;
  };

  Port* Find(FtHandle h);
  // The port of an open handle whose device is present; sets *status otherwise.
  Port* Live(FtHandle h, FtStatus* status);
  // Opens the first listed device the predicate accepts that is not held already.
  FtStatus OpenMatching(const std::string& arg, uint32_t flags, int* session,
                        FtdiDeviceEntry* device);
  // One poll of the device into the read-ahead buffer: < 0 on failure, else bytes got.
  int Poll(Port& p);
  bool Replay(Port& p);

  Clock& clock_;
  std::unique_ptr<FtdiCalls> calls_;
  std::map<FtHandle, Port> ports_;
  FtHandle nextHandle_ = 1;
};

}  // namespace vorn
